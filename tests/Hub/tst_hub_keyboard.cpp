// The app by keyboard alone under a window manager (openbox on Xvfb), with real key presses from
// xdotool: every window of the app (the tray pop-up and sheets among them) closes on Escape and on
// Ctrl+W, except where a desktop keeps it open (the hub on Escape, a control that uses Escape
// itself); a window opens with the keyboard on a control, its default button when it has one; and
// after an item of a list is marked done the keyboard stays in that list, on the next item or,
// when the list empties, on what says so.
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Screens/DueSoon.h"
#include "CalendarKit/Screens/HomeworkLine.h"
#include "CalendarKit/Screens/HomeworkLineList.h"
#include "CalendarKit/Screens/HomeworkScreen.h"
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "EmailKit/App/InkwrenTool.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/SortView.h"
#include "EmailKit/SettingsView/AccountsTab.h"
#include "EmailKit/SettingsView/AddAccountView.h"
#include "EmailKit/SettingsView/SettingsView.h"
#include "Hub/AppData.h"
#include "Platform/NotifyServerProcess.h"
#include "Platform/X11.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "ScreenKit/Screens/TodoList.h"
#include "ScreenKit/Screens/TodoRow.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/SymbolButton.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubWindow.h"
#include "main/Main/ScreenToolWiring.h"
#include "main/Updater/UpdateView.h"
#include "main/Updater/Updater.h"
#include "servers/Deadline.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;
namespace Bellquill = CalendarKit::BellquillTool;
namespace Glintara = ScreenKit::GlintaraTool;
namespace Inkwren = EmailKit::InkwrenTool;

namespace {

bool key(const QString &keys) {
    return Pointer::xdotool({"key", "--clearmodifiers", keys});
}

// Counts key releases anywhere in the app: once the release of a key is in, so is its press.
class Releases : public QObject {
public:
    int count = 0;
    Releases() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyRelease && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow() && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
            ++count;
        return false;
    }
};

template <typename Content> QWidget *windowHolding() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<Content *>()) return w;
    return nullptr;
}

// What a student sees of the focus: the control, by its spoken name or its text.
QString described(const QWidget *w) {
    if (!w) return QStringLiteral("(nothing)");
    QString name = w->accessibleName();
    if (name.isEmpty()) {
        if (auto *b = qobject_cast<const QAbstractButton *>(w)) name = b->text();
        if (auto *l = qobject_cast<const QLabel *>(w)) name = l->text();
    }
    return QStringLiteral("%1 \"%2\" in %3")
        .arg(QString::fromLatin1(w->metaObject()->className()), name, w->window()->windowTitle());
}

} // namespace

class TstHubKeyboard : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    NotifyServerProcess m_server;
    HubDelegate *m_delegate = nullptr;

    // Opens the window a row names the way the app does, and waits until it has the keyboard.
    QWidget *open(const QString &window) {
        QPointer<QWidget> w;
        if (window == "hub") {
            m_delegate->show(HubPage::home);
            w = m_delegate->window();
        } else if (window == "Glintara Settings") {
            Glintara::openSettings();
            w = windowHolding<ScreenKit::SettingsView>();
        } else if (window == "Inkwren Settings") {
            Inkwren::openSettings();
            if (!QTest::qWaitFor([&] { return bool(w = windowHolding<EmailKit::SettingsView>()); }))
                return nullptr;
        } else if (window == "Sort & Clean Inbox") {
            Inkwren::openSort();
            w = windowHolding<EmailKit::SortView>();
        } else if (window == "Inkwren card") {
            Inkwren::showSummary();
            w = windowHolding<EmailKit::CardView>();
        } else if (window == "add-account sheet") {
            Inkwren::openSettings();
            EmailKit::SettingsView *settings = nullptr;
            if (!QTest::qWaitFor([&] {
                    QWidget *held = windowHolding<EmailKit::SettingsView>();
                    settings = held ? held->findChild<EmailKit::SettingsView *>() : nullptr;
                    return settings && held->isActiveWindow();
                }))
                return nullptr;
            settings->accountsTab()->addButton()->click();
            w = settings->accountsTab()->addSheet();
        } else if (window == "tray pop-up") {
            m_delegate->menuBar()->popupAt(QRectF(600, 0, 1, 1));
            QWidget *view = m_delegate->menuBar()->dropdown()->viewForTest();
            w = view ? view->window() : nullptr;
        } else if (window == "update") {
            Updater::shared().setState(UpdateState::upToDate());
            Updater::shared().showWindow();
            w = windowHolding<UpdateView>();
        }
        if (!QTest::qWaitFor([&] { return w && w->isActiveWindow(); }, HvnTest::deadlineMs())) return nullptr;
        return w;
    }

    void resetHomework(const QStringList &titles) {
        CalendarKit::CalendarStore &store = Bellquill::store();
        CalendarKit::AppData data = store.data();
        data.homework.clear();
        store.setData(data);
        // The one due sooner last, so that it shows first and its row is the newest.
        for (qsizetype i = titles.size() - 1; i >= 0; --i)
            store.addHomework(titles[i], QString(), CalendarKit::Day::today().adding(int(i) + 1));
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(!Platform::X11::windowList(Platform::X11::root(), "_NET_SUPPORTING_WM_CHECK").isEmpty());
        QVERIFY(AppData::prepare(
            m_data, R"({"settings":{"welcomed":true,"look":"off","shortcut":"off"},"todos":[]})"));
        QVERIFY(m_server.start());
        wireScreenTool();
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(m_delegate->window(), HvnTest::deadlineMs()));
    }
    void cleanupTestCase() { delete m_delegate; }
    void cleanup() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != m_delegate->window() && !w->inherits("ThemeKit::DropdownPanel"))
                w->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // A closed tool window is let go one turn later (a 0 ms timer, then a deferred delete): gone
        // before the next row asks for a new one.
        for (int turn = 0; turn < 2; ++turn) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Escape and Ctrl+W close the window that has the keyboard, whatever control has it in there.
    void closeKeys_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("closes");
        for (const char *window : {"Glintara Settings", "Inkwren Settings", "Sort & Clean Inbox",
                                   "Inkwren card", "update", "add-account sheet", "tray pop-up"}) {
            QTest::addRow("%s, Escape", window) << window << "Escape" << true;
            QTest::addRow("%s, Ctrl+W", window) << window << "ctrl+w" << true;
        }
        // The main window is no dialog: only the menu's Close (Ctrl+W) closes it.
        QTest::newRow("hub, Escape") << "hub"
                                     << "Escape" << false;
        QTest::newRow("hub, Ctrl+W") << "hub"
                                     << "ctrl+w" << true;
    }
    void closeKeys() {
        QFETCH(QString, window);
        QFETCH(QString, keys);
        QFETCH(bool, closes);
        QPointer<QWidget> w = open(window);
        QVERIFY2(w, qPrintable(window + " did not come up with the keyboard"));
        Releases released;
        QVERIFY(key(keys));
        QTRY_VERIFY(released.count > 0);
        QCOMPARE(!w || !w->isVisible(), closes);
    }

    // A control that uses Escape itself gets it first: an open list closes, its window stays.
    void escapeClosesAnOpenListFirst() {
        QPointer<QWidget> w = open("Glintara Settings");
        QVERIFY(w);
        auto *combo = w->findChild<QComboBox *>();
        QVERIFY(combo);
        combo->setFocus(Qt::TabFocusReason);
        QVERIFY(key("alt+Down"));
        QTRY_VERIFY(combo->view()->isVisible());
        Releases released;
        QVERIFY(key("Escape"));
        QTRY_VERIFY(released.count > 0);
        QTRY_VERIFY(!combo->view()->isVisible());
        QVERIFY(w && w->isVisible());
        QVERIFY(key("Escape"));
        QTRY_VERIFY(!w || !w->isVisible());
    }

    // A window opens with the keyboard on one of its controls; one with a default button, on that.
    // The update window may open before its buttons come (while it checks).
    void keyboardOnOpen_data() {
        QTest::addColumn<QString>("window");
        for (const char *window :
             {"Glintara Settings", "Inkwren Settings", "Sort & Clean Inbox", "Inkwren card", "update"})
            QTest::newRow(window) << window;
    }
    void keyboardOnOpen() {
        QFETCH(QString, window);
        if (window == "update") Updater::shared().setState(UpdateState::checking());
        if (window == "update") Updater::shared().showWindow();
        QWidget *w = window == "update" ? windowHolding<UpdateView>() : open(window);
        QVERIFY(w);
        QTRY_VERIFY(w->isActiveWindow());
        if (window == "update") Updater::shared().setState(UpdateState::upToDate());
        QPushButton *preferred = nullptr;
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->isDefault() && b->isEnabled() && b->isVisibleTo(w)) preferred = b;
        QTRY_VERIFY2(QApplication::focusWidget() && QApplication::focusWidget()->window() == w &&
                         QApplication::focusWidget() != w,
                     qPrintable(described(QApplication::focusWidget())));
        if (preferred) QTRY_COMPARE(QApplication::focusWidget(), preferred);
    }

    // Closed with the keyboard left elsewhere and opened again, a window starts where its first
    // opening did, never where it was left; the second time as the first.
    void reopenedOnItsFirstControl_data() {
        QTest::addColumn<QString>("window");
        for (const char *window :
             {"hub", "Glintara Settings", "Inkwren Settings", "Sort & Clean Inbox", "Inkwren card"})
            QTest::newRow(window) << window;
    }
    void reopenedOnItsFirstControl() {
        QFETCH(QString, window);
        const auto settled = [&](QWidget *w) {
            if (auto *sort = w ? w->findChild<EmailKit::SortView *>() : nullptr)
                QTRY_VERIFY_WITH_TIMEOUT(sort->isLoaded(), HvnTest::deadlineMs(30000));
            QTRY_VERIFY2(QApplication::focusWidget() && QApplication::focusWidget()->window() == w &&
                             QApplication::focusWidget() != w,
                         qPrintable(described(QApplication::focusWidget())));
        };
        QPointer<QWidget> w = open(window);
        QVERIFY(w);
        settled(w);
        const QString first = described(QApplication::focusWidget());
        for (int round = 1; round <= 2; ++round) {
            QVERIFY(key("shift+Tab"));
            QTRY_VERIFY(described(QApplication::focusWidget()) != first);
            QVERIFY(key("ctrl+w"));
            QTRY_VERIFY(!w || !w->isVisible());
            // The mail tool's windows are made anew each time: the closed one goes first.
            if (window == "Inkwren Settings" || window == "Sort & Clean Inbox") QTRY_VERIFY(!w);
            w = open(window);
            QVERIFY(w);
            settled(w);
            QCOMPARE(described(QApplication::focusWidget()), first);
        }
        QVERIFY(key("ctrl+w"));
        QTRY_VERIFY(!w || !w->isVisible());
    }

    // Space on an item's done button: the keyboard goes to the next item's, to the one before when
    // it was the last, or to the list's words when it was the only one.
    void markingDoneKeepsTheKeyboard_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QStringList>("titles"); // soonest due first
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("then"); // empty: the list's words
        for (const char *tab : {"today", "homework"}) {
            const QStringList three{"Worksheet", "Essay", "Lab report"};
            QTest::addRow("%s, first of three", tab) << tab << three << "Worksheet"
                                                     << "Essay";
            QTest::addRow("%s, last of three", tab) << tab << three << "Lab report"
                                                    << "Essay";
            QTest::addRow("%s, the only one", tab) << tab << QStringList{"Worksheet"} << "Worksheet"
                                                   << "";
        }
    }
    void markingDoneKeepsTheKeyboard() {
        QFETCH(QString, tab);
        QFETCH(QStringList, titles);
        QFETCH(QString, marked);
        QFETCH(QString, then);
        Bellquill::store().setTab(tab == "today" ? CalendarKit::CalTab::today
                                                 : CalendarKit::CalTab::homework);
        QWidget *hub = open("hub");
        QVERIFY(hub);
        m_delegate->show(HubPage::calendar);
        QWidget *list = nullptr;
        QWidget *empty = nullptr;
        if (tab == "today") {
            auto *soon = hub->findChild<CalendarKit::DueSoon *>();
            list = soon->list();
            empty = soon->emptyLabel();
        } else {
            auto *screen = hub->findChild<CalendarKit::HomeworkScreen *>();
            list = screen;
            empty = screen->emptyText();
        }
        // Added while the page shows, as a student adds them over days.
        resetHomework(titles);
        QTRY_VERIFY(list->isVisible());
        auto line = [&](const QString &title) -> CalendarKit::HomeworkLine * {
            for (auto *l : list->findChildren<CalendarKit::HomeworkLine *>())
                if (l->isVisible() && l->homework().title == title) return l;
            return nullptr;
        };
        QTRY_VERIFY(line(marked));
        line(marked)->doneButton()->setFocus(Qt::TabFocusReason);
        QVERIFY(key("space"));
        QTRY_VERIFY(!line(marked));
        QWidget *expected = empty;
        if (!then.isEmpty()) {
            QTRY_VERIFY(line(then));
            expected = line(then)->doneButton();
        }
        QTRY_VERIFY2(QApplication::focusWidget() == expected,
                     qPrintable(described(QApplication::focusWidget())));
        QVERIFY(!QAccessible::queryAccessibleInterface(expected)->text(QAccessible::Name).isEmpty());
    }

    // A button that holds the keyboard and goes with what it did hands it on within its page, not to
    // the footer, the window or nothing: Add (disabled as the title field empties) to the title field,
    // ready for the next item; "Clear done homework" (hidden with the Done section) to the item above
    // the section, so the page stays where the student was.
    void keyboardStaysInItsSection_data() {
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Add") << "Add";
        QTest::newRow("Clear done homework") << "Clear done homework";
    }
    void keyboardStaysInItsSection() {
        QFETCH(QString, pressed);
        Bellquill::store().setTab(CalendarKit::CalTab::homework);
        QWidget *hub = open("hub");
        QVERIFY(hub);
        m_delegate->show(HubPage::calendar);
        auto *screen = hub->findChild<CalendarKit::HomeworkScreen *>();
        QVERIFY(screen);
        resetHomework({"Worksheet", "Essay"});
        CalendarKit::QuickAdd *add = screen->quickAdd();
        QTRY_VERIFY(add->isVisible());
        QAbstractButton *button = add->addButton();
        if (pressed == "Add") {
            add->field()->setFocus(Qt::TabFocusReason);
            QVERIFY(Pointer::xdotool({"type", "--delay", "5", "Read chapter 5"}));
            QTRY_COMPARE(add->field()->text(), QStringLiteral("Read chapter 5"));
        } else {
            Bellquill::store().edit([](CalendarKit::AppData &data) { data.homework.first().done = true; });
            button = screen->clearButton();
            QTRY_VERIFY(screen->doneGroup()->isVisible());
            screen->doneGroup()->setExpanded(true);
            QTRY_VERIFY(button->isVisible());
        }
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        QVERIFY(key("space"));
        if (pressed == "Add")
            QTRY_VERIFY(!button->isEnabled());
        else
            QTRY_VERIFY(!button->isVisible());
        // After Add the title field, for the next item; after the clear, the item above the cleared
        // group, where the student is on the page.
        QWidget *expected = add->field();
        if (pressed != "Add")
            for (auto *line : screen->findChildren<CalendarKit::HomeworkLine *>())
                if (line->isVisible() && line->homework().title == "Worksheet") expected = line->doneButton();
        QTRY_VERIFY2(QApplication::focusWidget() == expected,
                     qPrintable(described(QApplication::focusWidget())));
    }

    // The to-do list is made anew on each change: Space on a to-do's check leaves the keyboard on the
    // next to-do, on "Clear 1 done" on the to-do before, and when nothing is left, on the list's words.
    void todoListKeepsTheKeyboard_data() {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("done");
        QTest::addColumn<QString>("pressed"); // a to-do's check, or the clear button
        QTest::addColumn<QString>("then");    // a to-do's check, or the list's words
        QTest::newRow("done, the next to-do")
            << QStringList{"Read chapter 4", "Email Ms Park"} << QStringList{} << "Read chapter 4"
            << "Email Ms Park";
        QTest::newRow("cleared, the one before")
            << QStringList{"Read chapter 4"} << QStringList{"Email Ms Park"} << "clear"
            << "Read chapter 4";
        QTest::newRow("cleared, none left") << QStringList{} << QStringList{"Email Ms Park"} << "clear"
                                            << "";
    }
    void todoListKeepsTheKeyboard() {
        QFETCH(QStringList, open);
        QFETCH(QStringList, done);
        QFETCH(QString, pressed);
        QFETCH(QString, then);
        ScreenKit::Assistant *a = Glintara::notifications()->a();
        const QList<ScreenKit::Todo> old = a->data().todos;
        for (const ScreenKit::Todo &t : old)
            a->deleteTodo(t.id);
        for (const QString &title : open + done)
            a->addTodo(title);
        for (const ScreenKit::Todo &t : a->data().todos)
            if (done.contains(t.title)) a->toggle(t.id);
        Glintara::openTodos();
        QWidget *panel = nullptr;
        QTRY_VERIFY((panel = windowHolding<ScreenKit::TodoList>()) && panel->isActiveWindow());
        auto *todos = panel->findChild<ScreenKit::TodoList *>();
        auto row = [&](const QString &title) -> ScreenKit::TodoRow * {
            for (ScreenKit::TodoRow *r : todos->rows())
                if (r->isVisible() && r->todo().title == title) return r;
            return nullptr;
        };
        QTRY_VERIFY(todos->rows().size() == open.size() + done.size() &&
                    todos->rows().constLast()->isVisible());
        const QList<ScreenKit::Todo> before = a->data().todos;
        QPointer<QWidget> start =
            pressed == "clear" ? static_cast<QWidget *>(todos->clearButton()) : row(pressed)->checkButton();
        QVERIFY(start);
        start->setFocus(Qt::TabFocusReason);
        QVERIFY(key("space"));
        // The list is made anew: the control pressed goes.
        QTRY_VERIFY(a->data().todos != before && (!start || !start->isVisible()));
        QWidget *expected = nullptr;
        QTRY_VERIFY((expected = then.isEmpty() ? todos->emptyState() : row(then)));
        if (!then.isEmpty()) expected = row(then)->checkButton();
        QTRY_VERIFY2(QApplication::focusWidget() == expected ||
                         expected->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(described(QApplication::focusWidget())));
        QVERIFY(!QAccessible::queryAccessibleInterface(QApplication::focusWidget())
                     ->text(QAccessible::Name)
                     .isEmpty());
    }
};

QTEST_MAIN(TstHubKeyboard)
#include "tst_hub_keyboard.moc"
