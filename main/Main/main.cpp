#include "Platform/Sandbox.h"
#include "main/Hub/HubDelegate.h"
#include "main/Main/ScreenToolWiring.h"
#include "main/Updater/Updater.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[]) {
    // Piped output (CI, logs) must show lines as they come.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // This program never checks for or installs updates by itself.
    Halvenor::Updater::manualOnly = true;
    // Test and snapshot modes never touch the user's keyring, notifications or login item.
    Platform::Sandbox::enableForTestModes();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Halvenor"));
    QApplication::setOrganizationName(QStringLiteral("halvenor"));
    QApplication::setDesktopFileName(QStringLiteral("com.halvenor.Halvenor"));
    QApplication::setQuitOnLastWindowClosed(false);

    Halvenor::wireScreenTool();
    Halvenor::HubDelegate delegate;
    if (const auto status = delegate.launch()) return *status;
    if (qEnvironmentVariableIsSet("HVN_QUIT_AFTER_START")) QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
