// Where the student switches reminders on (Bellquill's reminder setting, a Glintara to-do's bell),
// a desktop without a notification service is said once, with why, and the note goes when a
// service takes the name on the private session bus. Real widgets on Xvfb, real clicks.
#include "CalendarKit/Setup/PrefsSection.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "NotifyServerProcess.h"
#include "Platform/NotificationScheduler.h"
#include "Platform/Notifications.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/Notice.h"
#include "ScreenKit/Screens/TodoList.h"
#include "ScreenKit/Screens/TodoRow.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/SymbolButton.h"

#include <QMenu>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Drives the real widgets of two tools against a notification server that the tests start and stop
// themselves. Each test turns a reminder on, waits for a note with exactly this text, starts the
// server and waits for the note to go, then stops it and waits for the note to return. The
// scheduler is shared by the whole process, so the fixed clock set before the tests also decides
// which reminders are still pending at the end of the to-do test.
const QString problem = QStringLiteral(
    "Reminders can’t be shown on this desktop: no notification service is running. Halvenor shows them as "
    "soon as a notification service starts.");

const QDateTime morning(QDate(2026, 1, 14), QTime(10, 0));

// Clicks the menu's item as the student does, once the menu is up.
bool choose(QMenu *menu, const QString &text) {
    // The menu may come up only after the click on the bell has returned, so its visibility is
    // polled; if it never shows, the result is false and nothing is clicked.
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, HvnTest::deadlineMs())) return false;
    for (QAction *a : menu->actions())
        if (a->text() == text) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return true;
        }
    return false;
}

} // namespace

class TstReminderNotes : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    NotifyServerProcess m_server;

private slots:
    void initTestCase() {
        // Both folders are set before a test creates a store, so the tools load and save under the
        // temporary folder.
        qputenv("BQ_DATA_DIR", m_data.filePath(QStringLiteral("Bellquill")).toLocal8Bit());
        qputenv("GT_DATA_DIR", m_data.filePath(QStringLiteral("Glintara")).toLocal8Bit());
        qunsetenv("BQ_BLANK");
        Platform::NotificationScheduler::shared().setClock([] { return morning; });
        // A service already running would keep the notes from appearing, so this stops the run
        // early with a clear cause.
        QVERIFY(!Platform::Notifications::shared().serviceRunning());
    }
    // Runs after a failed test too, so a server left running by an early return cannot hide the
    // next test's note.
    void cleanup() { m_server.stop(); }

    void bellquillReminderSwitch() {
        CalendarKit::CalendarStore store;
        // Starts from a known "off", so that the single click below switches reminders on.
        store.edit([](CalendarKit::AppData &d) { d.settings.remind = false; });
        CalendarKit::PrefsSection prefs(store);
        prefs.resize(520, prefs.sizeHint().height());
        prefs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prefs));
        QVERIFY(prefs.remindNote()->isHidden());

        QTest::mouseClick(prefs.remindSwitch(), Qt::LeftButton);
        QVERIFY(store.data().settings.remind);
        QTRY_VERIFY(prefs.remindNote()->isVisible());
        QCOMPARE(prefs.remindNote()->fullText(), problem);

        QVERIFY(m_server.start());
        QTRY_VERIFY(prefs.remindNote()->isHidden());

        m_server.stop();
        QTRY_VERIFY(prefs.remindNote()->isVisible());
        // Off, there is nothing to say.
        QTest::mouseClick(prefs.remindSwitch(), Qt::LeftButton);
        QVERIFY(!store.data().settings.remind);
        // Checked without waiting: the note must be gone by the time the click returns.
        QVERIFY(prefs.remindNote()->isHidden());
    }

    void glintaraTodoReminder() {
        ScreenKit::Assistant a;
        // The same 10:00 as the scheduler's clock, so "In 1 hour" means 11:00 for both and the
        // reminders stay pending.
        a.setClock([] { return morning; });
        a.addTodo(QStringLiteral("Read chapter 4"));
        a.addTodo(QStringLiteral("Lab report"));
        ScreenKit::TodoList list(&a);
        list.resize(380, 420);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Without a reminder there is no note object at all, so later checks test the pointer
        // before asking whether it is visible.
        QVERIFY(!list.reminderNote());

        // Two reminders, one note.
        for (const QString title : {QStringLiteral("Read chapter 4"), QStringLiteral("Lab report")}) {
            ScreenKit::TodoRow *row = nullptr;
            // Rows are looked up afresh by title in each pass, so no row pointer is kept across
            // the change made by the previous reminder.
            for (ScreenKit::TodoRow *r : list.rows())
                if (r->todo().title == title) row = r;
            QVERIFY(row);
            QTest::mouseClick(row->bellButton(), Qt::LeftButton);
            QVERIFY(choose(row->reminderMenu(), QStringLiteral("In 1 hour")));
            QTRY_VERIFY(
                std::any_of(a.data().todos.begin(), a.data().todos.end(),
                            [&](const ScreenKit::Todo &t) { return t.title == title && t.remindAt; }));
            QTRY_VERIFY(list.reminderNote() && list.reminderNote()->isVisible());
            QCOMPARE(list.reminderNote()->text(), problem);
            // Still one on the second pass: the second reminder must not add another notice.
            QCOMPARE(list.findChildren<ScreenKit::Notice *>().size(), 1);
        }
        // Held all the same, to be shown when they come due.
        QCOMPARE(Platform::NotificationScheduler::shared().pending().size(), 2);

        QVERIFY(m_server.start());
        QTRY_VERIFY(!list.reminderNote());
        m_server.stop();
        QTRY_VERIFY(list.reminderNote() && list.reminderNote()->isVisible());
    }
};

QTEST_MAIN(TstReminderNotes)
#include "tst_reminder_notes.moc"
