#include "CalendarKit/Screens/BellquillTool.h"
#include "ThemeKit/Theme.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[]) {
    // Piped output (CI, logs) must show lines as they come.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvenor"));
    QApplication::setOrganizationName(QStringLiteral("halvenor"));
    QApplication::setDesktopFileName(QStringLiteral("com.halvenor.Halvenor"));
    QApplication::setQuitOnLastWindowClosed(false);
    ThemeKit::Theme::shared().apply();
    // A self-test mode runs alone and ends the launch; its failure is the exit status.
    if (CalendarKit::BellquillTool::runTests()) return CalendarKit::BellquillTool::testExitStatus();
    if (qEnvironmentVariableIsSet("HVN_QUIT_AFTER_START")) QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
