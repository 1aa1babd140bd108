// The tray pop-up's own controls under a desktop's window manager (openbox on Xvfb), opened as a
// StatusNotifierItem host opens it, with the real school and mail tools behind it and real X input
// (xdotool through XTEST): what the student does inside the pop-up leaves it open.
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/InkwrenTool.h"
#include "EmailKit/App/KeyPanel.h"
#include "EmailKit/MailCardFixture.h"
#include "EmailKit/Screens/EmailMini.h"
#include "Hub/AppData.h"
#include "Hub/TrayHost.h"
#include "Platform/Defaults.h"
#include "Platform/X11.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/DatePicker.h"
#include "ThemeKit/Dropdown/DropdownFrame.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Pointer.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubMenuView.h"
#include "main/Hub/StatusNotifierItem.h"
#include "servers/Deadline.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;
namespace X11 = Platform::X11;
namespace Bellquill = CalendarKit::BellquillTool;
namespace Inkwren = EmailKit::InkwrenTool;

namespace {

using Pointer::clickAt;
using Pointer::xdotool;

QPoint middleOf(const QWidget *w) {
    return w->mapToGlobal(w->rect().center());
}

// The window that has the display's keyboard, as the server has it.
quint32 inputFocus() {
    return Pointer::output({"xdotool", "getwindowfocus"}).toUInt();
}

bool isManaged(quint32 window) {
    return X11::windowList(X11::root(), "_NET_CLIENT_LIST").contains(window);
}

// Waits until the window manager has handled every request the app has made so far (a window shown,
// a window to activate): it handles a request for frame extents, sent after them on the app's own
// connection, in turn.
bool windowManagerCaughtUp() {
    QWidget probe;
    const quint32 id = quint32(probe.winId());
    X11::askWindowManager(id, "_NET_REQUEST_FRAME_EXTENTS", 0);
    return QTest::qWaitFor([&] { return !X11::cardinalList(id, "_NET_FRAME_EXTENTS").isEmpty(); },
                           HvnTest::deadlineMs());
}

// The work area the window manager keeps free of panels, as it tells it (desktop 0).
QRect workArea() {
    const QList<quint32> area = X11::cardinalList(X11::root(), "_NET_WORKAREA");
    return area.size() >= 4 ? QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3])) : QRect();
}

// A window's frame on the screen, as the server has it.
QRect frameOf(quint32 window) {
    return X11::rootGeometry(X11::topLevel(window)).value_or(QRect());
}

// The date field's arrow, where a click opens its calendar.
QPoint calendarArrow(QDateEdit *field) {
    QStyleOptionComboBox option;
    option.initFrom(field);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow =
        field->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, field);
    return field->mapToGlobal(arrow.center());
}

// A day's cell in the calendar's month as shown. Days 15 to 21 are never among the neighbouring
// months' days that the first and last rows show.
std::optional<QPoint> dayCell(QCalendarWidget *calendar, int day) {
    auto *table = calendar->findChild<QTableView *>();
    if (!table) return std::nullopt;
    const QAbstractItemModel *model = table->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (model->data(index).toString() == QString::number(day))
                return table->viewport()->mapToGlobal(table->visualRect(index).center());
        }
    return std::nullopt;
}

// Chooses a class by mouse in the picker's own list window.
bool chooseClass(QComboBox *classes, const QString &name) {
    const int choice = classes->findText(name);
    if (choice <= 0 || !clickAt(middleOf(classes))) return false;
    QAbstractItemView *list = classes->view();
    if (!QTest::qWaitFor([&] { return list->isVisible(); }, HvnTest::deadlineMs()) ||
        !QTest::qWaitForWindowExposed(list->window(), HvnTest::deadlineMs()))
        return false;
    const QRect item = list->visualRect(classes->model()->index(choice, 0));
    return clickAt(list->viewport()->mapToGlobal(item.center())) &&
           QTest::qWaitFor([&] { return !list->isVisible(); }, HvnTest::deadlineMs()) &&
           classes->currentIndex() == choice;
}

// Chooses a day other than the one shown by mouse in the date field's calendar; the day chosen.
std::optional<QDate> chooseDay(ThemeKit::DatePicker *due) {
    const QDate shown = due->date();
    const QDate chosen(shown.year(), shown.month(), shown.day() == 18 ? 19 : 18);
    if (!clickAt(calendarArrow(due))) return std::nullopt;
    QCalendarWidget *calendar = due->calendarWidget();
    if (!QTest::qWaitFor([&] { return calendar && calendar->isVisible(); }, HvnTest::deadlineMs()) ||
        !QTest::qWaitForWindowExposed(calendar->window(), HvnTest::deadlineMs()))
        return std::nullopt;
    const std::optional<QPoint> cell = dayCell(calendar, chosen.day());
    if (!cell || !clickAt(*cell) ||
        !QTest::qWaitFor([&] { return !calendar->isVisible(); }, HvnTest::deadlineMs()))
        return std::nullopt;
    return due->date() == chosen ? std::optional<QDate>(chosen) : std::nullopt;
}

// The heights the pop-up's tab row is painted at, whichever body of the view holds it.
class TabRowPaints : public QObject {
public:
    explicit TabRowPaints(HubMenuView *menu)
        : m_menu(menu) {
        qApp->installEventFilter(this);
    }
    ~TabRowPaints() override { qApp->removeEventFilter(this); }
    QList<int> heights;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint || !m_menu) return false;
        QAbstractButton *tab = m_menu->tabButton(HubMenuView::MenuTab::school);
        if (tab && watched == tab->parentWidget()) heights << tab->parentWidget()->height();
        return false;
    }

private:
    QPointer<HubMenuView> m_menu;
};

} // namespace

class TstHubPopup : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    QDBusConnection m_host =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("host"));
    TrayHost::Watcher m_watcher;
    HubDelegate *m_delegate = nullptr;

    ThemeKit::HVNDropdown *dropdown() const { return m_delegate->menuBar()->dropdown(); }

    // Opens the pop-up on a tab as a host's click does, and waits until it has the keyboard.
    HubMenuView *openPopup(HubMenuView::MenuTab tab) {
        Platform::Defaults::setValue(QLatin1String(HubMenuView::tabKey), HubMenuView::raw(tab));
        if (dropdown()->isShown()) dropdown()->close();
        const QString service = m_delegate->menuBar()->statusNotifierItem()->serviceName();
        // A tray in the panel band along the bottom, when the desktop keeps one, near its right end;
        // else in a bar along the top.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect area = workArea();
        const QPoint at = area.isValid() && area.bottom() < screen.bottom()
                              ? QPoint(screen.right() - 200, (area.bottom() + 1 + screen.bottom()) / 2)
                              : QPoint(600, 0);
        // Right after an outside click closed it, a click on the item only ends that click.
        const bool shown = QTest::qWaitFor(
            [&] {
                TrayHost::call(m_host, service, StatusNotifierItem::itemPath,
                               QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"),
                               {at.x(), at.y()}, HvnTest::deadlineMs());
                return dropdown()->isShown();
            },
            HvnTest::deadlineMs());
        QWidget *view = shown ? dropdown()->viewForTest() : nullptr;
        if (!view || !QTest::qWaitForWindowActive(view->window(), HvnTest::deadlineMs())) return nullptr;
        // Fitted to its content and opaque: where the content is drawn, clicks land. And where Qt has
        // it, the server has it too: until Qt has read where the pop-up went, its controls' places on
        // the screen (a click's target) are those of before.
        const quint32 id = quint32(view->window()->winId());
        const bool fitted = QTest::qWaitFor(
            [&] {
                return view->window()->windowOpacity() == 1 && view->window()->height() > 1 &&
                       X11::rootGeometry(id) == view->window()->geometry();
            },
            HvnTest::deadlineMs());
        return fitted ? view->findChild<HubMenuView *>() : nullptr;
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(!X11::windowList(X11::root(), "_NET_SUPPORTING_WM_CHECK").isEmpty());
        // The fixture school; the other tools as on a first start.
        QVERIFY(AppData::prepare(m_data, "{}"));
        Hub::setAiToolsWorkForTest(true);

        QVERIFY(m_watcher.serveOn(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"))));

        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(m_delegate->menuBar()->statusNotifierItem());
        Hub::shared().set(HubPage::calendar, true);
        Hub::shared().set(HubPage::email, true);
        Inkwren::start();
        QVERIFY(Inkwren::shell());
    }
    void cleanupTestCase() { delete m_delegate; }
    void cleanup() {
        if (m_delegate) dropdown()->close();
    }

    // "Check Now" shows the card's summary side and runs a check; the card floats beside the
    // pop-up, which keeps the keyboard, shows the check's progress, and still closes on Escape.
    void checkNowKeepsThePopup_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("busyShows");
        // No keyring on this bus: the run starts, and fails on the account's password.
        QTest::newRow("a personal account that can't be read") << "sam.student@example.com" << true;
        // No run at all: the card says what is missing.
        QTest::newRow("a school address only") << "sam@students.k12.example.us" << false;
    }
    void checkNowKeepsThePopup() {
        QFETCH(QString, email);
        QFETCH(bool, busyShows);
        EmailKit::AppDelegate *shell = Inkwren::shell();
        EmailKit::AppData data = MailCardFixture::fixtureData();
        data.accounts[0].email = email;
        shell->room().setData(data);
        shell->screen().setTab(EmailKit::ScreenHelper::Tab::Screen);
        // The card off the screen, so that the check brings it up anew.
        if (shell->panel()) {
            shell->panel()->hide();
            const quint32 card = quint32(shell->panel()->winId());
            QTRY_VERIFY(!isManaged(card));
        }

        HubMenuView *menu = openPopup(HubMenuView::MenuTab::email);
        QVERIFY(menu);
        QPointer<EmailKit::EmailMini> mini = menu->findChild<EmailKit::EmailMini *>();
        QVERIFY(mini);
        const quint32 popup = quint32(mini->window()->winId());
        QStringList statusShown;
        const QMetaObject::Connection watch =
            connect(&shell->room(), &EmailKit::Mailroom::busyChanged, mini, [&] {
                if (mini) statusShown << mini->statusLabel()->text();
            });

        QVERIFY(clickAt(middleOf(mini->checkNowButton())));
        QTRY_VERIFY(shell->panel() && shell->panel()->isVisible());
        QCOMPARE(shell->screen().tab(), EmailKit::ScreenHelper::Tab::Inbox);
        const quint32 card = quint32(shell->panel()->winId());
        QTRY_VERIFY(X11::isViewable(card));
        // The run's end shows the card again.
        QTRY_VERIFY(shell->room().problem().has_value());
        QTRY_VERIFY(!shell->room().busy());
        QVERIFY(windowManagerCaughtUp());
        QCOMPARE(inputFocus(), popup);
        QVERIFY(dropdown()->isShown());
        QVERIFY(mini);
        QVERIFY(mini->window()->isActiveWindow());
        disconnect(watch);
        if (busyShows)
            QVERIFY2(statusShown.contains(EmailKit::Mailroom::checkingText),
                     qPrintable(statusShown.join('|')));

        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY(!dropdown()->isShown());
        QVERIFY(shell->panel()->isVisible());

        // Asked for again with the pop-up gone (the tray menu's entry), the card takes the keyboard.
        shell->panel()->hide();
        QTRY_VERIFY(!X11::isViewable(card));
        Inkwren::showSummary();
        QTRY_COMPARE(X11::windowList(X11::root(), "_NET_ACTIVE_WINDOW").value(0), card);
        QTRY_VERIFY(shell->panel()->isActiveWindow());
        shell->panel()->hide();
    }

    // A pop-up taller than the work area scrolls with its bar beside the content, never over it,
    // and stays inside the work area.
    void popupScrollsBesideItsContent() {
        // A week with homework due, as the school tab lists it.
        CalendarKit::CalendarStore &store = Bellquill::store();
        const QDate today(2026, 10, 14);
        for (int i = int(store.openHomework().size()); i < 3; ++i)
            store.addHomework(QStringLiteral("Reading log %1").arg(i + 1), QString(),
                              CalendarKit::Day(today.addDays(i + 1)));
        HubMenuView *menu = openPopup(HubMenuView::MenuTab::school);
        QVERIFY(menu);
        auto *frame = qobject_cast<ThemeKit::DropdownFrame *>(dropdown()->viewForTest());
        QVERIFY(frame);
        const bool scrolls = frame->contentHeight() > frame->maxHeight();
        // The laptop screens with a panel band are too short for the school tab.
        if (qEnvironmentVariableIsSet("HVN_TEST_POPUP_SCROLLS"))
            QVERIFY2(scrolls, qPrintable(QStringLiteral("%1 px of content, room for %2")
                                             .arg(frame->contentHeight())
                                             .arg(frame->maxHeight())));
        QVERIFY(windowManagerCaughtUp());
        const QRect panel = frameOf(quint32(frame->window()->winId()));
        QVERIFY2(workArea().contains(panel), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                            .arg(panel.x())
                                                            .arg(panel.y())
                                                            .arg(panel.width())
                                                            .arg(panel.height())));
        QCOMPARE(menu->width(), 380);
        const QRect content(menu->mapTo(frame, QPoint()), menu->size());
        if (!scrolls) {
            QCOMPARE(panel.width(), 380);
            QCOMPARE(content.left(), 0);
            return;
        }
        QScrollBar *bar = frame->scrollArea()->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        const QRect barRect(bar->mapTo(frame, QPoint()), bar->size());
        QVERIFY2(content.right() < barRect.left(),
                 qPrintable(QStringLiteral("the content reaches x %1, the bar starts at %2")
                                .arg(content.right())
                                .arg(barRect.left())));
        QVERIFY(frame->rect().contains(barRect));
        QCOMPARE(panel.width(), 380 + bar->width());
        // Its last row is reached by scrolling, in full.
        bar->setValue(bar->maximum());
        QAbstractButton *quit = menu->footerButton(QStringLiteral("Quit"));
        QVERIFY(quit);
        const QRect quitRect(quit->mapTo(frame, QPoint()), quit->size());
        QVERIFY(QRect(QPoint(), QSize(barRect.left(), frame->height())).contains(quitRect));
    }

    // Check Now brings the card up beside the pop-up, which keeps the keyboard: from wherever the
    // student left it (closed, minimised, on another desktop), and clear of the pop-up also once
    // the pop-up has changed its size on the other tab.
    void cardComesUpBesideThePopup_data() {
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed") << false << false << true;
        QTest::newRow("minimised") << true << false << false;
        QTest::newRow("on another desktop") << false << true << false;
        QTest::newRow("minimised on another desktop") << true << true << false;
    }
    void cardComesUpBesideThePopup() {
        QFETCH(bool, minimised);
        QFETCH(bool, elsewhere);
        QFETCH(bool, closed);
        EmailKit::AppDelegate *shell = Inkwren::shell();
        EmailKit::AppData data = MailCardFixture::fixtureData();
        // No run: the card says what is missing.
        data.accounts[0].email = QStringLiteral("sam@students.k12.example.us");
        shell->room().setData(data);
        if (dropdown()->isShown()) dropdown()->close();
        Inkwren::showSummary();
        QTRY_VERIFY(shell->panel() && shell->panel()->isVisible());
        const quint32 card = quint32(shell->panel()->winId());
        // Up with the keyboard, and Qt has seen it so: an activation it still owes would undo what
        // comes next.
        QTRY_COMPARE(X11::windowList(X11::root(), "_NET_ACTIVE_WINDOW").value(0), card);
        QTRY_VERIFY(shell->panel()->isActiveWindow());
        QVERIFY(windowManagerCaughtUp());
        if (closed) {
            shell->panel()->hide();
            QTRY_VERIFY(!isManaged(card));
        }
        if (minimised) {
            QVERIFY(xdotool({"windowminimize", QString::number(card)}));
            QTRY_VERIFY(X11::isIconic(card));
        }
        if (elsewhere) {
            X11::askWindowManager(card, "_NET_WM_DESKTOP", 1, 1);
            QTRY_COMPARE(X11::cardinal(card, "_NET_WM_DESKTOP"), std::optional<quint32>(1));
            QTRY_VERIFY(!X11::isViewable(card));
        }

        HubMenuView *menu = openPopup(HubMenuView::MenuTab::email);
        QVERIFY(menu);
        QPointer<EmailKit::EmailMini> mini = menu->findChild<EmailKit::EmailMini *>();
        QVERIFY(mini);
        const quint32 popup = quint32(mini->window()->winId());
        QVERIFY(clickAt(middleOf(mini->checkNowButton())));
        // The window manager maps it before it writes its state.
        QTRY_VERIFY(X11::isViewable(card) && !X11::isIconic(card));
        const std::optional<quint32> desktop = X11::cardinal(card, "_NET_WM_DESKTOP");
        QVERIFY(desktop == X11::allDesktops || desktop == X11::cardinal(X11::root(), "_NET_CURRENT_DESKTOP"));
        QVERIFY(windowManagerCaughtUp());
        QCOMPARE(inputFocus(), popup);
        QVERIFY(dropdown()->isShown());

        const QRect area = workArea();
        const auto apart = [&](QString *why) {
            const QRect p = frameOf(popup), c = frameOf(card);
            *why = QStringLiteral("pop-up %1,%2 %3x%4, card %5,%6 %7x%8")
                       .arg(p.x())
                       .arg(p.y())
                       .arg(p.width())
                       .arg(p.height())
                       .arg(c.x())
                       .arg(c.y())
                       .arg(c.width())
                       .arg(c.height());
            return p.isValid() && c.isValid() && !p.intersects(c) && area.contains(p) && area.contains(c);
        };
        QString why;
        QVERIFY2(QTest::qWaitFor([&] { return apart(&why); }, HvnTest::deadlineMs()), qPrintable(why));

        // The school tab is a pop-up of another size: the card is still clear of it.
        const int before = frameOf(popup).height();
        QVERIFY(clickAt(middleOf(menu->tabButton(HubMenuView::MenuTab::school))));
        QTRY_COMPARE(menu->tab(), HubMenuView::MenuTab::school);
        QTRY_VERIFY(frameOf(popup).height() != before);
        QVERIFY(windowManagerCaughtUp());
        QVERIFY2(QTest::qWaitFor([&] { return apart(&why); }, HvnTest::deadlineMs()), qPrintable(why));
        QVERIFY(dropdown()->isShown());
        QCOMPARE(inputFocus(), popup);

        QVERIFY(xdotool({"key", "Escape"}));
        QTRY_VERIFY(!dropdown()->isShown());
        shell->panel()->hide();
    }

    // Opened by a click on the tray icon, the pop-up gives "Open App" the keyboard without a ring
    // around it: no key was pressed. A key shows the ring; Ctrl+W closes the pop-up as Escape does.
    void clickedOpenShowsNoRing() {
        HubMenuView *menu = openPopup(HubMenuView::MenuTab::school);
        QVERIFY(menu);
        QAbstractButton *open = menu->openAppButton();
        QTRY_VERIFY(open->hasFocus());
        // The ring is a line of the text's colour along the button's edge; the text keeps off it.
        const QColor ring = ThemeKit::HVN::highlight().resolve(open);
        const auto ringShown = [open, ring] {
            const QImage shot = open->grab().toImage();
            const QColor edge = shot.pixelColor(shot.width() / 2, 0);
            return std::abs(edge.red() - ring.red()) + std::abs(edge.green() - ring.green()) +
                       std::abs(edge.blue() - ring.blue()) <
                   24;
        };
        QVERIFY(!ringShown());

        QVERIFY(xdotool({"key", "Tab"}));
        QTRY_VERIFY(!open->hasFocus());
        QVERIFY(xdotool({"key", "shift+Tab"}));
        QTRY_VERIFY(open->hasFocus());
        QVERIFY(ringShown());

        QVERIFY(xdotool({"key", "ctrl+w"}));
        QTRY_VERIFY(!dropdown()->isShown());
    }

    // A homework item with its class and due day chosen by mouse in the controls' own pop-up
    // windows (the class list, the calendar): the pop-up stays open with what was typed until Add.
    void homeworkChosenByMouse() {
        HubMenuView *menu = openPopup(HubMenuView::MenuTab::school);
        QVERIFY(menu);
        QPointer<CalendarKit::QuickAdd> quick = menu->findChild<CalendarKit::QuickAdd *>();
        QVERIFY(quick);
        QVERIFY(clickAt(middleOf(quick->field())));
        QTRY_VERIFY(quick->field()->hasFocus());
        QVERIFY(xdotool({"type", "bio worksheet"}));
        QTRY_COMPARE(quick->field()->text(), QStringLiteral("bio worksheet"));
        QTRY_VERIFY(quick->classPicker()->isVisible());

        QVERIFY(chooseClass(quick->classPicker(), QStringLiteral("World History")));
        QVERIFY(dropdown()->isShown());
        const std::optional<QDate> chosen = chooseDay(quick->duePicker());
        QVERIFY(chosen);
        QVERIFY(dropdown()->isShown());
        QCOMPARE(quick->field()->text(), QStringLiteral("bio worksheet"));

        CalendarKit::CalendarStore &store = Bellquill::store();
        const qsizetype before = store.data().homework.size();
        QVERIFY(clickAt(middleOf(quick->addButton())));
        QTRY_COMPARE(store.data().homework.size(), before + 1);
        const QList<CalendarKit::Homework> &all = store.data().homework;
        const auto added = std::find_if(all.cbegin(), all.cend(), [](const CalendarKit::Homework &h) {
            return h.title == QStringLiteral("bio worksheet");
        });
        QVERIFY(added != all.cend());
        QCOMPARE(added->className, QStringLiteral("World History"));
        QCOMPARE(added->due, CalendarKit::Day(*chosen));
        QVERIFY(dropdown()->isShown());
    }

    // What the student typed and chose in the homework row outlives a visit to the mail tab, by
    // clicks on the tabs and by Ctrl+Tab, and is what Add stores; the tab row is never painted
    // taller than it is while the tab's content changes under it.
    void homeworkKeptAcrossTabs_data() {
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("tabs clicked") << false;
        QTest::newRow("Ctrl+Tab") << true;
    }
    void homeworkKeptAcrossTabs() {
        QFETCH(bool, byKeys);
        HubMenuView *menu = openPopup(HubMenuView::MenuTab::school);
        QVERIFY(menu);
        QPointer<CalendarKit::QuickAdd> quick = menu->findChild<CalendarKit::QuickAdd *>();
        QVERIFY(quick);
        QVERIFY(clickAt(middleOf(quick->field())));
        QTRY_VERIFY(quick->field()->hasFocus());
        QVERIFY(xdotool({"type", "keep me"}));
        QTRY_COMPARE(quick->field()->text(), QStringLiteral("keep me"));
        QTRY_VERIFY(quick->classPicker()->isVisible());
        QVERIFY(chooseClass(quick->classPicker(), QStringLiteral("World History")));
        const std::optional<QDate> chosen = chooseDay(quick->duePicker());
        QVERIFY(chosen);

        const int rowHeight = menu->tabButton(HubMenuView::MenuTab::school)->parentWidget()->height();
        TabRowPaints paints(menu);
        const auto visit = [&](HubMenuView::MenuTab tab, const char *keys) {
            if (byKeys) return xdotool({"key", keys});
            QAbstractButton *button = menu->tabButton(tab);
            return button && clickAt(middleOf(button));
        };
        QVERIFY(visit(HubMenuView::MenuTab::email, "ctrl+Tab"));
        QTRY_COMPARE(menu->tab(), HubMenuView::MenuTab::email);
        QTRY_VERIFY(menu->findChild<EmailKit::EmailMini *>() &&
                    menu->findChild<EmailKit::EmailMini *>()->isVisible());
        QVERIFY(visit(HubMenuView::MenuTab::school, "ctrl+shift+Tab"));
        QTRY_COMPARE(menu->tab(), HubMenuView::MenuTab::school);
        QVERIFY(dropdown()->isShown());

        QTRY_VERIFY(quick && quick->isVisible());
        QCOMPARE(quick->field()->text(), QStringLiteral("keep me"));
        QCOMPARE(quick->classPicker()->currentText(), QStringLiteral("World History"));
        QCOMPARE(quick->duePicker()->date(), *chosen);
        // Painted once the mail tab showed, and only ever at its own height.
        QTRY_VERIFY(!paints.heights.isEmpty());
        for (int h : std::as_const(paints.heights))
            QVERIFY2(h == rowHeight,
                     qPrintable(
                         QStringLiteral("the tab row was painted %1 px tall, not %2").arg(h).arg(rowHeight)));

        CalendarKit::CalendarStore &store = Bellquill::store();
        const auto stored = [&] {
            const QList<CalendarKit::Homework> &all = store.data().homework;
            return std::count_if(all.cbegin(), all.cend(), [&](const CalendarKit::Homework &h) {
                return h.title == QStringLiteral("keep me") &&
                       h.className == QStringLiteral("World History") && h.due == CalendarKit::Day(*chosen);
            });
        };
        const qsizetype before = stored();
        QVERIFY(clickAt(middleOf(quick->addButton())));
        QTRY_COMPARE(stored(), before + 1);
        QVERIFY(dropdown()->isShown());
    }
};

QTEST_MAIN(TstHubPopup)
#include "tst_hub_popup.moc"
