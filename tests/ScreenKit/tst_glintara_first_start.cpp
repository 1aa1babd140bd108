// The screen tool's first start on a desktop whose window manager owns Alt+Space (openbox with its
// stock bindings), with a window of the app shown right after the tool starts, as the hub's is at
// launch: the welcome panel gets the keyboard with focus in its field, says the shortcut is not
// available, Esc closes it, the other window then takes clicks, and the tray's entry opens it again.
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"
#include "Platform/Sandbox.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/Storage.h"
#include "ScreenKit/Screens/Footer.h"
#include "ScreenKit/Screens/InputBar.h"
#include "ScreenKit/Screens/PanelView.h"
#include "ScreenKit/Screens/QuestionField.h"
#include "ScreenKit/Screens/WelcomeCard.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/Theme.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace ScreenKit;

namespace {

using Pointer::xdotool;

QString activeWindow() {
    return Pointer::output({"xdotool", "getactivewindow"});
}

} // namespace

class TstGlintaraFirstStart : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        Platform::Sandbox::setOn(true);
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
        qputenv("GT_DATA_DIR", (m_home.path() + "/data").toLocal8Bit());
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey,
                                     QStringLiteral("http://127.0.0.1:9"));
        ThemeKit::Theme::shared().apply();
    }

    void welcomePanelTakesTheKeyboardBesideTheHub() {
        AppData data; // a first start with the default shortcut, Alt Space
        data.settings.look = LookMode::off;
        Storage::save(data);

        GlintaraTool::start();
        // The hub's window, shown and activated after the tools started.
        QMainWindow hub;
        hub.setWindowTitle(QStringLiteral("Halvenor"));
        auto *button = new QPushButton(QStringLiteral("Home"), &hub);
        hub.setCentralWidget(button);
        hub.resize(900, 600);
        hub.show();
        hub.raise();
        hub.activateWindow();
        QSignalSpy clicked(button, &QPushButton::clicked);

        AppDelegate *d = GlintaraTool::notifications();
        KeyPanel *panel = d->panel();
        QVERIFY(panel && panel->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(panel, HvnTest::deadlineMs()));
        QVERIFY(QTest::qWaitForWindowExposed(&hub, HvnTest::deadlineMs()));

        // The window manager's binding wins: the grab failed and nothing offers the keys.
        QCOMPARE(d->a()->shortcutProblem(),
                 std::optional<QString>(
                     QStringLiteral("Another app already uses Alt Space. Pick a different shortcut.")));
        const QString unavailable = QStringLiteral("Alt Space isn’t available. Change it in Settings.");
        QCOMPARE(d->view()->footer()->hint(), unavailable);
        bool said = false;
        for (QLabel *l : d->view()->welcomeCard()->findChildren<QLabel *>())
            said = said ||
                   l->text().startsWith(unavailable +
                                        QStringLiteral(" Click the Halvenor tray icon, then Glintara and"));
        QVERIFY(said);

        // The panel is key, with the question field focused, once the hub's activation is through.
        const QString panelId = QString::number(panel->winId());
        QTRY_COMPARE(activeWindow(), panelId);
        QTest::qWait(300); // the window manager has no later activation to hand out
        QCOMPARE(activeWindow(), panelId);
        QTRY_VERIFY(panel->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), d->view()->inputBar()->field());

        // Esc closes it as its button would; then a click reaches the hub.
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY(!panel->isVisible());
        // The window manager has taken the panel away once it hands the keyboard to the hub.
        QTRY_COMPARE(activeWindow(), QString::number(hub.winId()));
        const QPoint at = button->mapToGlobal(button->rect().center());
        QVERIFY(xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
        QTRY_COMPARE(clicked.size(), 1);

        // The tray's entry still opens the panel, key again.
        GlintaraTool::askWithoutScreen();
        QTRY_VERIFY(panel->isVisible());
        QTRY_COMPARE(activeWindow(), panelId);
        QTRY_COMPARE(QApplication::focusWidget(), d->view()->inputBar()->field());
        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY(!panel->isVisible());
    }
};

QTEST_MAIN(TstGlintaraFirstStart)
#include "tst_glintara_first_start.moc"
