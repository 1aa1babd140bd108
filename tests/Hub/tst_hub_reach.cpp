// A new user's way around the whole app under X (Xvfb), with the three real tools: every page
// from the Ctrl+number keys and from the sidebar, every tool from the tray menu and from the
// pop-up, and notification responses from a real notification server routed to the tool that owns
// them, the screen tool's also after it was switched on late. Input is real X input (xdotool).
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/InkwrenTool.h"
#include "Hub/AppData.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationRequest.h"
#include "Platform/Notifications.h"
#include "Platform/NotifyServerProcess.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Core/Assistant.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeKit/HVNFooterBar.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/Switch.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubMenuView.h"
#include "main/Hub/HubRouter.h"
#include "main/Hub/HubWindow.h"
#include "main/Hub/SettingsPage.h"
#include "main/Main/ScreenToolWiring.h"
#include "servers/Deadline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoroTask>
#include <QCursor>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;
namespace Bellquill = CalendarKit::BellquillTool;
namespace Inkwren = EmailKit::InkwrenTool;
namespace Glintara = ScreenKit::GlintaraTool;

namespace {

using Pointer::moveTo;
using Pointer::xdotool;

const QString todoId = QStringLiteral("7D444840-9DC0-11D1-B245-5FFDCE74FAD2");

// Whether a mouse press reached the widget (or a child of it).
class PressWatch : public QObject {
public:
    explicit PressWatch(QWidget *target)
        : m_target(target) {
        qApp->installEventFilter(this);
    }
    ~PressWatch() override { qApp->removeEventFilter(this); }
    std::optional<bool> hit; // unset until a press arrives anywhere

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && !hit) {
            auto *w = static_cast<QWidget *>(watched);
            hit = m_target && (w == m_target || m_target->isAncestorOf(w));
        }
        return false;
    }

private:
    QPointer<QWidget> m_target;
};

// A click of the real pointer in the middle of a widget on screen, once the widget is really
// there under the pointer and has stayed in place over two round trips to the display (a pop-up
// still settling its place and height moves it). True once the press reached the widget.
bool click(QWidget *w) {
    QPointer<QWidget> target(w);
    const QDeadlineTimer deadline(HvnTest::deadlineMs());
    int steady = 0;
    while (target && target->isVisible() && !deadline.hasExpired()) {
        const QPoint at = target->mapToGlobal(target->rect().center());
        if (!moveTo(at)) return false;
        QTest::qWait(30);
        if (!target) return false;
        QWidget *under = QApplication::widgetAt(at);
        const bool there = under && (under == target || target->isAncestorOf(under)) &&
                           target->mapToGlobal(target->rect().center()) == at;
        steady = there ? steady + 1 : 0;
        if (steady < 2) continue;
        // A second click at the same place within the double-click time reaches the widget as a
        // double click, not a press: leave the gap a person's two separate clicks have.
        static QElapsedTimer lastClick;
        const int gap = QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50;
        if (lastClick.isValid()) QTest::qWaitFor([&] { return lastClick.elapsed() > gap; }, gap + 100);
        PressWatch watch(target);
        if (!xdotool({"click", "1"})) return false;
        lastClick.start();
        if (!QTest::qWaitFor([&] { return watch.hit.has_value(); }, HvnTest::deadlineMs())) {
            qWarning("click: no press arrived");
            return false;
        }
        if (!*watch.hit) qWarning("click: the press went elsewhere");
        return *watch.hit;
    }
    if (target) {
        const QPoint at = target->mapToGlobal(target->rect().center());
        QWidget *under = QApplication::widgetAt(at);
        qWarning("click: %s not under the pointer at %d,%d (visible %d): %s in %s",
                 target->metaObject()->className(), at.x(), at.y(), target->isVisible(),
                 under ? under->metaObject()->className() : "nothing",
                 under ? under->window()->metaObject()->className() : "-");
    }
    return false;
}

QAbstractButton *button(QWidget *root, const QString &text) {
    if (!root) return nullptr;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (b->isVisible() && (b->text() == text || b->accessibleName() == text)) return b;
    return nullptr;
}

QAction *entry(QMenu *menu, const QString &text) {
    for (QAction *a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

bool panelShown() {
    ScreenKit::AppDelegate *tool = Glintara::notifications();
    return tool && tool->panel() && tool->panel()->isVisible();
}

} // namespace

class TstHubReach : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    NotifyServerProcess m_server;
    HubDelegate *m_delegate = nullptr;

    HubWindow *window() const { return m_delegate->window(); }
    HubMenuBar *bar() const { return m_delegate->menuBar(); }
    QWidget *popup() const { return bar()->dropdown()->viewForTest(); }
    HubMenuView *menuView() const {
        QWidget *shown = popup();
        if (auto *view = qobject_cast<HubMenuView *>(shown)) return view;
        return shown ? shown->findChild<HubMenuView *>() : nullptr;
    }

    QAbstractButton *sidebarRow(HubPage page) const {
        // The sidebar's row, not the settings page's switch of the same name.
        for (QAbstractButton *b : window()->findChildren<QAbstractButton *>())
            if (b->text() == title(page) && b->isVisible() && b->mapTo(window(), QPoint()).x() < 200)
                return b;
        return nullptr;
    }
    void openPopup() {
        // Where a tray in a top bar would be: no tray here tells the item's place, so the pop-up
        // opens at the pointer.
        QVERIFY(moveTo(QPoint(1000, 4)));
        if (!bar()->dropdown()->isShown()) bar()->togglePopup();
        QTRY_VERIFY(popup() && popup()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(popup()->window(), HvnTest::deadlineMs()));
        // Shown at once, fully opaque once it took the height its content asked for.
        QTRY_COMPARE(popup()->window()->windowOpacity(), 1.0);
    }
    void hidePanel() {
        if (panelShown()) Glintara::notifications()->panel()->hide();
        QTRY_VERIFY(!panelShown());
    }
    uint notify(const QString &identifier) {
        Platform::NotificationRequest request;
        request.identifier = identifier;
        request.title = QStringLiteral("Reminder");
        return QCoro::waitFor(Platform::Notifications::shared().show(request));
    }
    QString routedTo(QSignalSpy &routed, const QString &identifier) {
        for (const QList<QVariant> &args : routed)
            if (args.at(0).toString() == identifier) return args.at(1).toString();
        return QStringLiteral("?");
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The screen tool knows the user already (no first-run look) and holds one to-do.
        QVERIFY(AppData::prepare(
            m_data, QStringLiteral(R"({"settings":{"welcomed":true},"todos":[{"id":"%1","title":"Read )"
                                   R"(chapter 4","done":false,"created":"2026-10-13T12:00:00Z"}]})")
                        .arg(todoId)
                        .toUtf8()));
        // Everything as a new user has it, but the screen tool switched off: it starts late.
        Platform::Defaults::setValue(QStringLiteral("hubOn-screen"), false);
        QVERIFY(m_server.start());
        wireScreenTool();
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(window(), HvnTest::deadlineMs()));
        QVERIFY(Bellquill::isRunning());
        QVERIFY(Inkwren::shell());
        QVERIFY(!Glintara::isRunning());
    }
    void cleanupTestCase() { delete m_delegate; }

    void keysReachEveryPage_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("pageId");
        QTest::addColumn<QString>("view");
        QTest::newRow("Ctrl+2") << "ctrl+2"
                                << "calendar"
                                << "CalendarKit::CalendarScreen";
        QTest::newRow("Ctrl+3") << "ctrl+3"
                                << "email"
                                << "Halvenor::ToolPage";
        QTest::newRow("Ctrl+4") << "ctrl+4"
                                << "screen"
                                << "Halvenor::ToolPage";
        QTest::newRow("Ctrl+5") << "ctrl+5"
                                << "settings"
                                << "Halvenor::SettingsPage";
        QTest::newRow("Ctrl+1") << "ctrl+1"
                                << "home"
                                << "Halvenor::HomePage";
    }
    void keysReachEveryPage() {
        QFETCH(QString, key);
        QFETCH(QString, pageId);
        const HubPage page = *hubPageFromId(pageId);
        QFETCH(QString, view);
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window(), HvnTest::deadlineMs()));
        QVERIFY(xdotool({"key", "--clearmodifiers", key}));
        QTRY_VERIFY(window()->shownPage() == page);
        QVERIFY(window()->pageWidget(page)->inherits(qPrintable(view)));
        QVERIFY(window()->pageWidget(page)->isVisible());
        // The sidebar, the top bar and the footer follow.
        QVERIFY(sidebarRow(page) && sidebarRow(page)->isChecked());
        QCOMPARE(window()->findChild<TopBarLabel *>()->text(),
                 QStringLiteral("HALVENOR / ") + title(page).toUpper());
        QCOMPARE(window()->findChild<ThemeKit::HVNFooterBar *>()->isVisible(), page != HubPage::home);
    }

    void sidebarReachesEveryPage() {
        for (HubPage page :
             {HubPage::email, HubPage::screen, HubPage::settings, HubPage::calendar, HubPage::home}) {
            QAbstractButton *row = sidebarRow(page);
            QVERIFY2(row, qPrintable(title(page)));
            QVERIFY(click(row));
            QTRY_VERIFY(window()->shownPage() == page);
            QVERIFY(row->isChecked());
        }
    }

    // Before the screen tool runs, its reminders are only completed; once the settings page turns
    // it on, a to-do's Mark Done marks it done and opens nothing, and a click opens its to-dos.
    void screenRemindersRoutedAfterLateStart() {
        QSignalSpy routed(m_delegate->router(), &HubRouter::routed);
        const uint early = notify(todoId);
        QVERIFY(early > 0);
        m_server.invoke(early, QStringLiteral("DONE"));
        QTRY_COMPARE(routedTo(routed, todoId), QString());
        QVERIFY(!Glintara::isRunning());

        m_delegate->show(HubPage::settings);
        auto *settings = qobject_cast<SettingsPage *>(window()->pageWidget(HubPage::settings));
        QVERIFY(settings);
        ThemeKit::Switch *screenSwitch = settings->toolSwitch(HubPage::screen);
        QVERIFY(!screenSwitch->isChecked());
        QVERIFY(click(screenSwitch));
        QTRY_VERIFY(Glintara::isRunning());
        QVERIFY(Hub::shared().isOn(HubPage::screen));
        QVERIFY(!panelShown());

        routed.clear();
        const uint done = notify(todoId);
        m_server.invoke(done, QStringLiteral("DONE"));
        QTRY_COMPARE(routedTo(routed, todoId), QStringLiteral("screen"));
        const auto &todos = Glintara::notifications()->a()->data().todos;
        QCOMPARE(todos.size(), 1);
        QVERIFY(todos.first().done);
        QTest::qWait(100);
        QVERIFY(!panelShown()); // done without opening anything

        routed.clear();
        const uint opened = notify(todoId);
        m_server.invoke(opened, Platform::NotificationResponse::defaultAction);
        QTRY_VERIFY(panelShown());
        QCOMPARE(routedTo(routed, todoId), QStringLiteral("screen"));
        hidePanel();

        // A homework reminder still goes to the school tool's Homework tab in the hub.
        Bellquill::store().setTab(CalendarKit::CalTab::today);
        m_delegate->show(HubPage::home);
        const QString homework = QStringLiteral("bq-hw-E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
        m_server.invoke(notify(homework), Platform::NotificationResponse::defaultAction);
        QTRY_COMPARE(routedTo(routed, homework), QStringLiteral("school"));
        QTRY_VERIFY(window()->shownPage() == HubPage::calendar);
        QVERIFY(Bellquill::store().tab() == CalendarKit::CalTab::homework);
        QVERIFY(!panelShown());
    }

    void trayMenuReachesEveryTool() {
        QMenu menu;
        bar()->buildMenu(&menu);
        for (const QString &tool : {"Bellquill", "Inkwren", "Glintara"})
            QVERIFY2(entry(&menu, tool) && entry(&menu, tool)->menu(), qPrintable(tool));

        window()->close();
        QTRY_VERIFY(!window());
        entry(&menu, QStringLiteral("Open Halvenor"))->trigger();
        QTRY_VERIFY(window() && window()->isVisible());
        QVERIFY(window()->shownPage() == HubPage::home);

        Bellquill::store().setTab(CalendarKit::CalTab::today);
        entry(entry(&menu, QStringLiteral("Bellquill"))->menu(), QStringLiteral("Homework"))->trigger();
        QTRY_VERIFY(window()->shownPage() == HubPage::calendar);
        QVERIFY(Bellquill::store().tab() == CalendarKit::CalTab::homework);

        entry(entry(&menu, QStringLiteral("Inkwren"))->menu(), QStringLiteral("Settings…"))->trigger();
        QTRY_VERIFY(Inkwren::shell()->settingsWindow() && Inkwren::shell()->settingsWindow()->isVisible());
        Inkwren::shell()->settingsWindow()->close();

        hidePanel();
        entry(entry(&menu, QStringLiteral("Glintara"))->menu(), QStringLiteral("To-dos"))->trigger();
        QTRY_VERIFY(panelShown());
        hidePanel();

        entry(&menu, QStringLiteral("Settings…"))->trigger();
        QTRY_VERIFY(window()->shownPage() == HubPage::settings);
    }

    // "Turn On" in a tab brings the tool back while the pop-up stays open: the school tool's
    // countdown returns to the tray, the mail tab shows its card in place of the note.
    void popupTurnsToolsOn_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("pageId");
        QTest::newRow("school") << "school"
                                << "calendar";
        QTest::newRow("mail") << "email"
                              << "email";
    }
    void popupTurnsToolsOn() {
        QFETCH(QString, tab);
        QFETCH(QString, pageId);
        const HubPage page = *hubPageFromId(pageId);
        if (bar()->dropdown()->isShown()) bar()->dropdown()->close();
        Hub::shared().set(page, false);
        if (page == HubPage::calendar) QTRY_COMPARE(bar()->title(), QString());
        Platform::Defaults::setValue(QLatin1String(HubMenuView::tabKey), tab);
        // The pinned clock runs on in real time: back to 08:38 sharp, so the countdown below reads
        // 12 minutes however long the run took to get here.
        CalendarKit::Clock::advancePinned(CalendarKit::Clock::now().msecsTo(*CalendarKit::Clock::fake()));
        openPopup();
        QVERIFY(click(button(menuView()->tabContent(), QStringLiteral("Turn On"))));
        QTRY_VERIFY(Hub::shared().isOn(page));
        QTRY_VERIFY(button(menuView()->tabContent(), QStringLiteral("Open in Halvenor")));
        QVERIFY(bar()->dropdown()->isShown());
        if (page == HubPage::calendar) QTRY_COMPARE(bar()->title(), QStringLiteral(" Geometry · 12m"));
        bar()->dropdown()->close();
    }

    void popupReachesEveryTool() {
        Platform::Defaults::remove(QLatin1String(HubMenuView::tabKey));
        m_delegate->show(HubPage::settings);
        // The school card's own button: the pop-up goes, the hub shows the school page.
        openPopup();
        QVERIFY(click(button(popup(), QStringLiteral("Open in Halvenor"))));
        QTRY_VERIFY(!bar()->dropdown()->isShown());
        QTRY_VERIFY(window()->shownPage() == HubPage::calendar);

        // The mail tab, remembered, and its card's way into the hub.
        openPopup();
        QVERIFY(click(button(popup(), QStringLiteral("Inkwren"))));
        QTRY_COMPARE(Platform::Defaults::value(QLatin1String(HubMenuView::tabKey)).toString(),
                     QStringLiteral("email"));
        QVERIFY(bar()->dropdown()->isShown());
        QTRY_VERIFY(button(popup(), QStringLiteral("Open in Halvenor")));
        QVERIFY(click(button(popup(), QStringLiteral("Open in Halvenor"))));
        QTRY_VERIFY(!bar()->dropdown()->isShown());
        QTRY_VERIFY(window()->shownPage() == HubPage::email);

        // The screen tool's row opens its panel.
        hidePanel();
        openPopup();
        HubMenuView *view = menuView();
        QVERIFY(view && view->screenRow());
        QCOMPARE(view->screenKey(), Glintara::shortcutLabel().value_or(QString()));
        QVERIFY(click(view->screenRow()));
        QTRY_VERIFY(!bar()->dropdown()->isShown());
        QTRY_VERIFY(panelShown());
        hidePanel();

        // The footer's Settings, then the header's Open App.
        openPopup();
        view = menuView();
        QVERIFY(click(view->footerButton(QStringLiteral("Settings"))));
        QTRY_VERIFY(window()->shownPage() == HubPage::settings);
        openPopup();
        view = menuView();
        QVERIFY(click(view->openAppButton()));
        QTRY_VERIFY(window()->shownPage() == HubPage::home);
        QTRY_VERIFY(!bar()->dropdown()->isShown());
    }
};

QTEST_MAIN(TstHubReach)
#include "tst_hub_reach.moc"
