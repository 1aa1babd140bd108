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
#include "ThemeKit/Dropdown/HVNDropdown.h"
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
        // Right after an outside click closed it, a click on the item only ends that click.
        const bool shown = QTest::qWaitFor(
            [&] {
                TrayHost::call(m_host, service, StatusNotifierItem::itemPath,
                               QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"),
                               {600, 0}, HvnTest::deadlineMs());
                return dropdown()->isShown();
            },
            HvnTest::deadlineMs());
        QWidget *view = shown ? dropdown()->viewForTest() : nullptr;
        if (!view || !QTest::qWaitForWindowActive(view->window(), HvnTest::deadlineMs())) return nullptr;
        // Fitted to its content and opaque: where the content is drawn, clicks land.
        const bool fitted = QTest::qWaitFor(
            [&] { return view->window()->windowOpacity() == 1 && view->window()->height() > 1; },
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
        QTRY_COMPARE(inputFocus(), card);
        QTRY_VERIFY(shell->panel()->isActiveWindow());
        shell->panel()->hide();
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

        QComboBox *classes = quick->classPicker();
        const int choice = classes->findText(QStringLiteral("World History"));
        QVERIFY(choice > 0);
        QVERIFY(clickAt(middleOf(classes)));
        QAbstractItemView *list = classes->view();
        QTRY_VERIFY(list->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(list->window(), HvnTest::deadlineMs()));
        const QRect item = list->visualRect(classes->model()->index(choice, 0));
        QVERIFY(clickAt(list->viewport()->mapToGlobal(item.center())));
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(classes->currentIndex(), choice);
        QVERIFY(dropdown()->isShown());

        ThemeKit::DatePicker *due = quick->duePicker();
        const QDate shown = due->date();
        const QDate chosen(shown.year(), shown.month(), shown.day() == 18 ? 19 : 18);
        QVERIFY(clickAt(calendarArrow(due)));
        QCalendarWidget *calendar = due->calendarWidget();
        QTRY_VERIFY(calendar && calendar->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(calendar->window(), HvnTest::deadlineMs()));
        const std::optional<QPoint> cell = dayCell(calendar, chosen.day());
        QVERIFY(cell);
        QVERIFY(clickAt(*cell));
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(due->date(), chosen);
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
        QCOMPARE(added->due, CalendarKit::Day(chosen));
        QVERIFY(dropdown()->isShown());
    }
};

QTEST_MAIN(TstHubPopup)
#include "tst_hub_popup.moc"
