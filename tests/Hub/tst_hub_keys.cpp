// The hub window by keyboard alone under X (Xvfb), with real key presses from xdotool: Alt and a
// letter open each menu of the menu bar, the arrow keys walk the sidebar, its Tab stop is the page
// shown, Bellquill's tabs are reached and chosen by Tab, the arrows and Ctrl+Tab, and Hide Others
// (Ctrl+Alt+H) minimises another program's window through the window manager, and is off while
// no window manager runs.
#include "CalendarKit/Screens/CalendarScreen.h"
#include "Hub/AppData.h"
#include "Platform/Defaults.h"
#include "Platform/HideOthers.h"
#include "Platform/X11.h"
#include "ThemeKit/Pointer.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubWindow.h"
#include "servers/Deadline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;

namespace {

using Pointer::output;
using Pointer::run;

QAction *entry(QMenuBar *bar, const QString &text) {
    for (QAction *menu : bar->actions())
        for (QAction *a : menu->menu()->actions())
            if (a->text() == text) return a;
    return nullptr;
}

QAbstractButton *sidebarRow(QWidget *window, const QString &title) {
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isCheckable() && b->text() == title) return b;
    return nullptr;
}

} // namespace

class TstHubKeys : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    HubDelegate *m_delegate = nullptr;
    QProcess m_wm;
    QProcess m_other;

    HubWindow *window() const { return m_delegate->window(); }
    void activate() {
        window()->raise();
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window(), HvnTest::deadlineMs()));
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The fixture school; the other tools as on a first start.
        QVERIFY(AppData::prepare(m_data, "{}"));
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(window(), HvnTest::deadlineMs()));
        m_delegate->show(HubPage::home);
    }
    void cleanupTestCase() {
        delete m_delegate;
        if (m_other.state() != QProcess::NotRunning) {
            m_other.terminate();
            m_other.waitForFinished(5000);
        }
        m_wm.closeWriteChannel(); // openbox's command ends, and openbox with it
        if (m_wm.state() != QProcess::NotRunning && !m_wm.waitForFinished(HvnTest::deadlineMs())) m_wm.kill();
    }

    // Each menu has its own letter, and Alt with it opens that menu.
    void altAndALetterOpensEachMenu_data() {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("menu");
        QTest::newRow("app") << "a"
                             << "H&alvenor";
        QTest::newRow("edit") << "e"
                              << "&Edit";
        QTest::newRow("go") << "g"
                            << "&Go";
        QTest::newRow("window") << "w"
                                << "&Window";
        QTest::newRow("help") << "h"
                              << "&Help";
    }
    void altAndALetterOpensEachMenu() {
        QFETCH(QString, letter);
        QFETCH(QString, menu);
        QStringList keys;
        for (QAction *a : window()->menuBar()->actions()) {
            const QString key = QKeySequence::mnemonic(a->text()).toString();
            QVERIFY2(!key.isEmpty(), qPrintable(a->text()));
            QVERIFY2(!keys.contains(key), qPrintable(key));
            keys << key;
        }
        activate();
        QVERIFY(run({"xdotool", "key", "--clearmodifiers", "alt+" + letter}));
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QCOMPARE(open->title(), menu);
        QVERIFY(run({"xdotool", "key", "Escape"}));
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // Down and Up move through the sidebar's pages, the focus going along, whether the sidebar was
    // reached by Tab or a page was just picked there with the mouse.
    void arrowsWalkTheSidebar_data() {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("after Tab") << false;
        QTest::newRow("after a click") << true;
    }
    void arrowsWalkTheSidebar() {
        QFETCH(bool, byMouse);
        m_delegate->show(HubPage::settings);
        activate();
        QAbstractButton *home = sidebarRow(window(), "Home");
        QVERIFY(home);
        if (byMouse) {
            const QPoint at = home->mapToGlobal(home->rect().center());
            QVERIFY(run(
                {"xdotool", "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
            QTRY_COMPARE(window()->shownPage(), HubPage::home);
            // No ring for a click; the first key brings it.
            QTRY_VERIFY(home->hasFocus());
            const QImage clicked = home->grab().toImage();
            home->clearFocus();
            QCOMPARE(home->grab().toImage(), clicked);
            home->setFocus(Qt::MouseFocusReason);
        } else {
            m_delegate->show(HubPage::home);
            home->setFocus(Qt::TabFocusReason);
        }
        QTRY_VERIFY(home->hasFocus());
        QVERIFY(run({"xdotool", "key", "Down"}));
        QTRY_COMPARE(window()->shownPage(), HubPage::calendar);
        QTRY_VERIFY(sidebarRow(window(), "Bellquill")->hasFocus());
        QVERIFY(run({"xdotool", "key", "Down"}));
        QTRY_COMPARE(window()->shownPage(), HubPage::email);
        QVERIFY(run({"xdotool", "key", "Up", "Up"}));
        QTRY_COMPARE(window()->shownPage(), HubPage::home);
        QTRY_VERIFY(home->hasFocus());
    }

    // A page picked by its key (Ctrl+5) is the sidebar's one Tab stop, as the page picked there is.
    void sidebarStopIsTheShownPage() {
        m_delegate->show(HubPage::home);
        activate();
        QAbstractButton *home = sidebarRow(window(), "Home");
        home->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(home->hasFocus());
        QVERIFY(run({"xdotool", "key", "ctrl+5"}));
        QTRY_COMPARE(window()->shownPage(), HubPage::settings);
        // The keyboard was in the sidebar: it moves with the choice, not left on a tab not chosen.
        QTRY_VERIFY(sidebarRow(window(), "Settings")->hasFocus());
        QAbstractButton *brand = nullptr;
        for (QAbstractButton *b : window()->findChildren<QAbstractButton *>())
            if (b->accessibleName() == "Halvenor, go to Home") brand = b;
        QVERIFY(brand);
        brand->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(brand->hasFocus());
        QVERIFY(run({"xdotool", "key", "Tab"}));
        QTRY_VERIFY(sidebarRow(window(), "Settings")->hasFocus());
        QVERIFY(run({"xdotool", "key", "shift+Tab"}));
        QTRY_VERIFY(brand->hasFocus());
    }

    // Bellquill's tabs by keyboard alone, on the hub's page: Tab from the sidebar reaches the chosen
    // tab (and no other), and the arrows or Ctrl+Tab and its kin (from the tab or from inside the
    // page) choose.
    void bellquillTabsByKeys_data() {
        QTest::addColumn<bool>("inPage");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("tab");
        QTest::newRow("End") << false << "End"
                             << "Setup";
        QTest::newRow("Right, Right") << false << "Right Right"
                                      << "Homework";
        QTest::newRow("Down") << false << "Down"
                              << "Calendar";
        QTest::newRow("Left") << false << "Left"
                              << "Setup";
        QTest::newRow("Ctrl+Tab") << true << "ctrl+Tab"
                                  << "Calendar";
        QTest::newRow("Ctrl+Shift+Tab") << true << "ctrl+shift+Tab"
                                        << "Setup";
        QTest::newRow("Ctrl+PgDn") << true << "ctrl+Next"
                                   << "Calendar";
        QTest::newRow("Ctrl+PgUp") << false << "ctrl+Prior"
                                   << "Setup";
    }
    void bellquillTabsByKeys() {
        QFETCH(bool, inPage);
        QFETCH(QString, keys);
        QFETCH(QString, tab);
        m_delegate->show(HubPage::calendar);
        activate();
        QAbstractButton *today = sidebarRow(window(), "Today");
        QVERIFY(today);
        if (!today->isChecked()) today->click();
        QAbstractButton *bellquill = sidebarRow(window(), "Bellquill");
        bellquill->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(bellquill->hasFocus());
        // Tab goes on from the sidebar until the tab row: its one stop is the chosen tab.
        for (int i = 0; i < 12 && !today->hasFocus(); ++i) {
            QWidget *before = QApplication::focusWidget();
            QVERIFY(run({"xdotool", "key", "Tab"}));
            QTRY_VERIFY(QApplication::focusWidget() != before);
            for (QAbstractButton *other : {sidebarRow(window(), "Calendar"), sidebarRow(window(), "Homework"),
                                           sidebarRow(window(), "Setup")})
                QVERIFY(!other->hasFocus());
        }
        QVERIFY(today->hasFocus());
        if (inPage) {
            QVERIFY(run({"xdotool", "key", "Tab"}));
            QTRY_VERIFY(QApplication::focusWidget() != today);
            auto *screen = window()->findChild<CalendarKit::CalendarScreen *>();
            QVERIFY(screen && screen->content()->isAncestorOf(QApplication::focusWidget()));
        }
        QVERIFY(run(QStringList{"xdotool", "key"} + keys.split(' ')));
        QAbstractButton *chosen = sidebarRow(window(), tab);
        QTRY_VERIFY(chosen->isChecked());
        QTRY_VERIFY(chosen->hasFocus());
        QCOMPARE(window()->shownPage(), HubPage::calendar);
    }

    // No window manager: nothing could bring the windows back, so the entry is off. With one and
    // another program's window up, Ctrl+Alt+H minimises that window and leaves the hub's.
    void hideOthers() {
        QAction *others = entry(window()->menuBar(), "Hide Others");
        QVERIFY(others);
        QCOMPARE(others->shortcut(), QKeySequence("Ctrl+Alt+H"));
        QVERIFY(!Platform::HideOthers::available());
        QMenu *app = window()->menuBar()->actions().first()->menu();
        emit app->aboutToShow();
        QVERIFY(!others->isEnabled());

        // openbox with its stock settings, none of the user's, started the one way tests start it: it
        // runs while its command (reading what this test never writes) does.
        m_wm.start(QStringLiteral(HVN_OPENBOX_RUN), {QStringLiteral("cat")});
        QTRY_VERIFY_WITH_TIMEOUT(Platform::HideOthers::available(), 10000);
        m_other.start("xmessage", {"-geometry", "300x100+20+20", "Another program"});
        quint32 xmessage = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (quint32 w : Platform::HideOthers::targets())
                    if (Platform::X11::className(w) == "Xmessage") xmessage = w;
                return xmessage != 0;
            }(),
            10000);
        QTRY_VERIFY(output({"xprop", "-id", QString::number(xmessage), "WM_STATE"}).contains("Normal"));
        emit app->aboutToShow();
        QVERIFY(others->isEnabled());
        // Our own windows are never among them.
        const quint32 ours = quint32(window()->winId());
        QVERIFY(!Platform::HideOthers::targets().contains(ours));

        activate();
        QVERIFY(run({"xdotool", "key", "--clearmodifiers", "ctrl+alt+h"}));
        QTRY_VERIFY_WITH_TIMEOUT(
            output({"xprop", "-id", QString::number(xmessage), "WM_STATE"}).contains("Iconic"), 10000);
        QVERIFY(!Platform::HideOthers::targets().contains(xmessage));
        QVERIFY(window()->isVisible());
        QVERIFY(!window()->isMinimized());
        QVERIFY(output({"xprop", "-id", QString::number(ours), "WM_STATE"}).contains("Normal"));
    }
};

QTEST_MAIN(TstHubKeys)
#include "tst_hub_keys.moc"
