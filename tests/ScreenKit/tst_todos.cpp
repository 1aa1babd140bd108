// The To-dos tab: order, footer and empty state, the rows' faces and reminder menu on a pinned clock,
// and the reminders the rows set going through the app's scheduler to the test notification server
// on the private session bus: scheduled, fired, cancelled on delete and done, held again after a
// restart.
#include "NotifyServerProcess.h"
#include "Platform/NotificationScheduler.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/Notify.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ScreenKit/Screens/TodoList.h"
#include "ScreenKit/Screens/TodoRow.h"
#include "ThemeKit/SymbolButton.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using namespace ScreenKit;

Q_DECLARE_METATYPE(std::optional<QDateTime>)

namespace {

// Wednesday 14 January 2026 in New York (the test's zone).
QDateTime local(int day, int hour, int minute = 0) {
    // Year and month are fixed, so local(15, 8) is Thursday 15 January at 08:00 local time. A day
    // past 31 gives an invalid date and does not roll into February.
    return QDateTime(QDate(2026, 1, day), QTime(hour, minute));
}

// Each to-do is made on 10 January, so createdHour alone decides which is older.
Todo todo(const QString &title, int createdHour, std::optional<QDateTime> due = std::nullopt,
          bool done = false) {
    Todo t;
    t.title = title;
    t.created = local(10, createdHour);
    t.due = due;
    t.done = done;
    return t;
}

QStringList titles(const QList<Todo> &todos) {
    QStringList out;
    for (const Todo &t : todos)
        out << t.title;
    return out;
}

QStringList titles(const QList<TodoRow *> &rows) {
    QStringList out;
    for (const TodoRow *r : rows)
        out << r->todo().title;
    return out;
}

// The divider is written into the label, so comparing the lists also checks where it sits: "No
// reminder" below a divider reads "---|No reminder".
QStringList labels(const QList<TodoRow::Option> &options) {
    QStringList out;
    for (const TodoRow::Option &o : options)
        out << (o.divider ? QStringLiteral("---|") : QString()) + o.label;
    return out;
}

// Matches the whole text and gives null when no action has it. Emit aboutToShow first, so that the
// menu holds the choices for the current time.
QAction *action(QMenu *menu, const QString &text) {
    for (QAction *a : menu->actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

class TestTodos : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    NotifyServerProcess m_server;
    QDateTime m_now = local(14, 10);

    // Keeps the assistant's own data and replaces only the to-dos. The clock is set before
    // setData, so whatever that works out from the time already sees m_now.
    std::unique_ptr<Assistant> assistant(const QList<Todo> &todos = {}) {
        auto a = std::make_unique<Assistant>();
        a->setClock([this] { return m_now; });
        AppData data = a->data();
        data.todos = todos;
        a->setData(data);
        return a;
    }

private slots:
    void initTestCase() {
        // Dates and times in the rows' texts are compared letter by letter, so the locale must not
        // come from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("GT_DATA_DIR", m_data.path().toLocal8Bit());
        // If this fails, Qt Test runs none of the slots.
        QVERIFY(m_server.start());
        Platform::NotificationScheduler::shared().setClock([this] { return m_now; });
    }
    void init() {
        m_now = local(14, 10);
        // Runs before each data row too. When there is no such file, remove only returns false,
        // which is fine here.
        QFile::remove(m_data.filePath(QStringLiteral("data.json")));
    }

    void order() {
        const Todo older = todo("older, undated", 8);
        const Todo newer = todo("newer, undated", 9);
        const Todo tomorrowLate = todo("due tomorrow, made late", 12, local(15, 9));
        const Todo sameDueFirst = todo("same due, made first", 7, local(16, 9));
        const Todo sameDueSecond = todo("same due, made second", 11, local(16, 9));
        // Same due time and same creation time as sameDueSecond, so only the stored order can
        // separate them: the twin is stored later and must stay later.
        const Todo twinA = todo("twin A", 11, local(16, 9));
        const Todo doneEarliest = todo("done, due earliest", 1, local(11, 9), true);
        const Todo doneUndated = todo("done, undated", 2, std::nullopt, true);
        const QList<Todo> stored{doneEarliest, newer,       sameDueSecond, older,
                                 tomorrowLate, doneUndated, twinA,         sameDueFirst};
        // Open to-dos come before done ones, even one done with the earliest due date. Among the
        // open, dated ones come first by due time, then by creation: 15 January beats 16 January
        // although it was made at 12, and at the same due time the one made at 7 beats the one
        // made at 11. Undated ones follow, oldest first.
        QCOMPARE(
            titles(TodoList::sorted(stored)),
            (QStringList{"due tomorrow, made late", "same due, made first", "same due, made second", "twin A",
                         "older, undated", "newer, undated", "done, due earliest", "done, undated"}));

        auto a = assistant(stored);
        TodoList list(a.get());
        QCOMPARE(titles(list.rows()), titles(TodoList::sorted(stored)));
    }

    void footerClearAndEmptyState() {
        auto a = assistant({todo("read", 8, std::nullopt, true), todo("write", 9, std::nullopt, true)});
        TodoList list(a.get());
        list.resize(572, 400);
        QVERIFY(!list.emptyState());
        QCOMPARE(list.countLabel()->text(), QStringLiteral("0 to do"));
        QVERIFY(list.clearButton());
        QCOMPARE(list.clearButton()->text(), QStringLiteral("Clear 2 done"));
        list.clearButton()->click();
        // The stored list is checked as well as the widgets: the click must change the data, not
        // only the view.
        QVERIFY(a->data().todos.isEmpty());
        QVERIFY(list.emptyState());
        QVERIFY(!list.countLabel());
        QVERIFY(!list.scrollArea());
        QStringList texts;
        for (QLabel *l : list.emptyState()->findChildren<QLabel *>())
            texts << l->text();
        // value() gives an empty string when a label is missing, so the check fails instead of
        // reading past the end.
        QCOMPARE(texts.value(0), QStringLiteral("No to-dos yet"));
        QVERIFY(texts.value(1).contains(QStringLiteral("<b>Make to-dos</b>")));

        // Blanks add nothing and still empty the field; a title is added trimmed.
        list.field()->setText(QStringLiteral("   \t "));
        QTest::keyClick(list.field(), Qt::Key_Return);
        QVERIFY(a->data().todos.isEmpty());
        QVERIFY(list.field()->text().isEmpty());
        list.field()->setText(QStringLiteral("  Lab report  "));
        QTest::keyClick(list.field(), Qt::Key_Return);
        QCOMPARE(a->data().todos.size(), 1);
        QCOMPARE(a->data().todos[0].title, QStringLiteral("Lab report"));
        // An exact match is possible because the creation time comes from the pinned clock.
        QCOMPARE(a->data().todos[0].created, m_now);
        QCOMPARE(list.countLabel()->text(), QStringLiteral("1 to do"));
        QVERIFY(!list.clearButton());
    }

    void scrollHeight() {
        // The height is held between 40 and 420: 0 is raised to 40, 200 passes through, 5000 is
        // cut to 420.
        QCOMPARE(TodoList::scrollHeight(0), 40);
        QCOMPARE(TodoList::scrollHeight(200), 200);
        QCOMPARE(TodoList::scrollHeight(5000), 420);
        QList<Todo> many;
        for (int i = 0; i < 30; ++i)
            many << todo(QStringLiteral("to-do %1").arg(i), 8);
        auto a = assistant(many);
        TodoList list(a.get());
        // Taller than 420, so the height found below is the cap and not a lack of room.
        list.resize(572, 900);
        list.show();
        QCOMPARE(list.scrollArea()->height(), 420);
        // The list already on screen has to follow the new data by itself; it is not built again
        // here.
        a->setData([&] {
            AppData d = a->data();
            d.todos = {todo("one", 8)};
            return d;
        }());
        QVERIFY(list.scrollArea()->height() >= 40);
        QVERIFY(list.scrollArea()->height() < 80);
    }

    void rowFaces() {
        // The title carries Markdown and HTML marks on purpose: the row must show them as typed,
        // which is why the label has to be plain text.
        Todo done = todo("Read **chapter** 7 <b>now</b>", 8, local(15, 9), true);
        // Still ahead of the pinned time, yet a done to-do shows neither a bell button nor a
        // reminder detail.
        done.remindAt = local(15, 7);
        done.from = QStringLiteral("Safari");
        Todo plain = todo("Plain", 8);
        Todo pastReminder = todo("Past reminder", 8);
        // One hour before the pinned 10:00. A past reminder gives no detail line, but the bell
        // stays filled and fully visible and the menu still offers to remove it.
        pastReminder.remindAt = local(14, 9);
        auto a = assistant({done, plain, pastReminder});

        TodoRow doneRow(a.get(), done);
        QCOMPARE(doneRow.checkButton()->name(), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(doneRow.checkButton()->toolTip(), QStringLiteral("Mark not done"));
        QVERIFY(doneRow.titleLabel()->font().strikeOut());
        QCOMPARE(doneRow.titleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(doneRow.titleLabel()->text(), done.title);
        QVERIFY(!doneRow.bellButton());
        QCOMPARE(TodoRow::details(done, m_now),
                 (QList<TodoRow::Detail>{{"calendar", "Due tomorrow"}, {"macwindow", "From Safari"}}));

        TodoRow plainRow(a.get(), plain);
        QCOMPARE(plainRow.checkButton()->name(), QStringLiteral("circle"));
        QCOMPARE(plainRow.checkButton()->toolTip(), QStringLiteral("Mark done"));
        QVERIFY(!plainRow.titleLabel()->font().strikeOut());
        QVERIFY(TodoRow::details(plain, m_now).isEmpty());
        QVERIFY(plainRow.findChildren<QLabel *>(QStringLiteral("detail")).isEmpty());
        QCOMPARE(plainRow.bellButton()->name(), QStringLiteral("bell"));
        QCOMPARE(plainRow.bellButton()->toolTip(), QStringLiteral("Remind me"));
        QCOMPARE(plainRow.bellOpacity(), 0.3);
        QCOMPARE(plainRow.deleteOpacity(), 0.0);
        // Set directly, so the check needs no real pointer over the row.
        plainRow.setHover(true);
        QCOMPARE(plainRow.bellOpacity(), 1.0);
        QCOMPARE(plainRow.deleteOpacity(), 1.0);

        TodoRow pastRow(a.get(), pastReminder);
        QVERIFY(TodoRow::details(pastReminder, m_now).isEmpty());
        QCOMPARE(pastRow.bellButton()->name(), QStringLiteral("bell.fill"));
        QCOMPARE(pastRow.bellOpacity(), 1.0);
        // Runs what the menu does on opening without putting it on the screen.
        emit pastRow.reminderMenu()->aboutToShow();
        QVERIFY(action(pastRow.reminderMenu(), QStringLiteral("No reminder")));

        Todo future = plain;
        future.remindAt = local(15, 8);
        // The character before AM is a narrow no-break space, so an ordinary space in the expected
        // text would not match.
        QCOMPARE(TodoRow::details(future, m_now),
                 (QList<TodoRow::Detail>{{"bell", QStringLiteral("Tomorrow 8:00\u202FAM")}}));
    }

    void remindOptions_data() {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<std::optional<QDateTime>>("due");
        QTest::addColumn<bool>("reminded");
        QTest::addColumn<QStringList>("expected");
        const QStringList base{"In 30 minutes", "In 1 hour"};
        QTest::newRow("morning, nothing set")
            << local(14, 10) << std::optional<QDateTime>() << false
            << base + QStringList{"This evening (7 PM)", "Tomorrow morning (8 AM)"};
        // At 19:30 the 19:00 choice already lies in the past and is left out.
        QTest::newRow("after seven: no evening") << local(14, 19, 30) << std::optional<QDateTime>() << false
                                                 << base + QStringList{"Tomorrow morning (8 AM)"};
        // Both morning choices mean 15 January at 8:00 here, and both are still listed.
        QTest::newRow("due tomorrow") << local(14, 10) << std::optional<QDateTime>(local(15, 17)) << false
                                      << base + QStringList{"This evening (7 PM)", "Tomorrow morning (8 AM)",
                                                            "The morning it\u2019s due (8 AM)"};
        // Due at 17:00 today, but 8:00 has passed by 10:00, so the due-morning choice is missing.
        // The next row has the same due time at 6:00, when 8:00 is still ahead.
        QTest::newRow("due today after eight")
            << local(14, 10) << std::optional<QDateTime>(local(14, 17)) << false
            << base + QStringList{"This evening (7 PM)", "Tomorrow morning (8 AM)"};
        QTest::newRow("due today before eight")
            << local(14, 6) << std::optional<QDateTime>(local(14, 17)) << false
            << base + QStringList{"This evening (7 PM)", "Tomorrow morning (8 AM)",
                                  "The morning it\u2019s due (8 AM)"};
        QTest::newRow("due on a past day")
            << local(14, 10) << std::optional<QDateTime>(local(12, 9)) << false
            << base + QStringList{"This evening (7 PM)", "Tomorrow morning (8 AM)"};
        QTest::newRow("with a reminder") << local(14, 22) << std::optional<QDateTime>() << true
                                         << base + QStringList{"Tomorrow morning (8 AM)", "---|No reminder"};
    }

    void remindOptions() {
        QFETCH(QDateTime, now);
        QFETCH(std::optional<QDateTime>, due);
        QFETCH(bool, reminded);
        QFETCH(QStringList, expected);
        Todo t = todo("t", 8, due);
        // A day before now, so the row also shows that a reminder already past can still be
        // removed.
        if (reminded) t.remindAt = now.addDays(-1);
        const QList<TodoRow::Option> options = TodoRow::remindOptions(t, now);
        QCOMPARE(labels(options), expected);
        // Indexing is safe after the label check, which leaves the slot on a mismatch.
        QCOMPARE(options[0].at, now.addSecs(1800));
        QCOMPARE(options[1].at, now.addSecs(3600));
        for (const TodoRow::Option &o : options) {
            // The fixed dates hold because each data row has its now on 14 January; a row on
            // another day would need other values.
            if (o.label.startsWith(QLatin1String("This evening"))) QCOMPARE(o.at, local(14, 19));
            if (o.label.startsWith(QLatin1String("Tomorrow"))) QCOMPARE(o.at, local(15, 8));
            // Only the time is compared, as the day follows the due date: the 14th in one data
            // row, the 15th in another.
            if (o.label.startsWith(QLatin1String("The morning"))) QCOMPARE(o.at->time(), QTime(8, 0));
            // An empty time is how this choice says that the reminder is to be removed.
            if (o.label == QLatin1String("No reminder")) QVERIFY(!o.at);
        }
    }

    void remindersThroughTheNotificationServer() {
        Platform::NotificationScheduler &scheduler = Platform::NotificationScheduler::shared();
        auto a = assistant({todo("Essay", 8, local(15, 17)), todo("Quiz", 9)});
        const QUuid essay = a->data().todos[0].id;
        const QUuid quiz = a->data().todos[1].id;
        TodoList list(a.get());

        // The menu's choices are taken when it opens, not when the row was drawn.
        TodoRow *row = list.rows().at(0);
        // The rows were drawn at 10:00. Moving to 12:00 before the menu opens makes "In 30
        // minutes" mean 12:30; a time fixed at drawing would give 10:30.
        m_now = local(14, 12);
        emit row->reminderMenu()->aboutToShow();
        action(row->reminderMenu(), QStringLiteral("In 30 minutes"))->trigger();
        QCOMPARE(a->data().todos[0].remindAt, local(14, 12, 30));
        QCOMPARE(scheduler.pending().size(), 1);
        QCOMPARE(scheduler.pending()[0].identifier, Notify::identifier(essay));

        // Asked for again after the change, since the list may have made new rows. Quiz has no due
        // date, so it stands second, after Essay.
        row = list.rows().at(1);
        emit row->reminderMenu()->aboutToShow();
        action(row->reminderMenu(), QStringLiteral("Tomorrow morning (8 AM)"))->trigger();
        QCOMPARE(scheduler.pending().size(), 2);

        // The reminder fires at its time as a "To-do" notification with the title.
        m_now = local(14, 12, 31);
        // The clock is moved by hand, so the scheduler has to be told to look again: 12:30 is now
        // a minute past.
        scheduler.recheck();
        // The notification travels over the session bus, so its arrival is polled for up to five
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(m_server.calls().size(), 1, 5000);
        const QJsonObject shown = m_server.calls().at(0).toObject();
        QCOMPARE(shown.value("summary").toString(), QStringLiteral("To-do"));
        QCOMPARE(shown.value("body").toString(), QStringLiteral("Essay"));
        // What is left is Quiz, set for 8:00 tomorrow.
        QCOMPARE(scheduler.pending().size(), 1);

        // A restart holds the open to-do's reminder again.
        a.reset();
        // The shared scheduler outlives the assistant, so its last entry is taken out by hand to
        // leave it as empty as after a start.
        scheduler.remove({Notify::identifier(quiz)});
        QVERIFY(scheduler.pending().isEmpty());
        auto again = std::make_unique<Assistant>();
        again->setClock([this] { return m_now; });
        // This assistant was given no to-dos, so they come from what the first one saved. Only
        // Quiz is held again, because Essay's 12:30 is past at 12:31.
        again->scheduleReminders();
        QCOMPARE(scheduler.pending().size(), 1);
        QCOMPARE(scheduler.pending()[0].identifier, Notify::identifier(quiz));

        // Done cancels it; open again holds it again; delete cancels it for good.
        TodoList relaunched(again.get());
        // Found by id, so this does not depend on which place the row has.
        TodoRow *quizRow =
            relaunched.rows().at(0)->todo().id == quiz ? relaunched.rows().at(0) : relaunched.rows().at(1);
        quizRow->checkButton()->click();
        QVERIFY(scheduler.pending().isEmpty());
        // Done to-dos sort last, so the last row is now Quiz, and a second click opens it again.
        relaunched.rows().last()->checkButton()->click();
        QCOMPARE(scheduler.pending().size(), 1);
        for (TodoRow *r : relaunched.rows())
            if (r->todo().id == quiz) {
                // The loop must end right here, since deleting the to-do changes the rows it is
                // walking through.
                r->deleteButton()->click();
                break;
            }
        QVERIFY(scheduler.pending().isEmpty());

        // "No reminder" removes the pending one and the stored time.
        TodoRow *essayRow = relaunched.rows().at(0);
        QCOMPARE(essayRow->todo().id, essay);
        emit essayRow->reminderMenu()->aboutToShow();
        // Counted from 12:31, this sets 13:31, so there is a pending reminder to remove below.
        action(essayRow->reminderMenu(), QStringLiteral("In 1 hour"))->trigger();
        QCOMPARE(scheduler.pending().size(), 1);
        essayRow = relaunched.rows().at(0);
        emit essayRow->reminderMenu()->aboutToShow();
        action(essayRow->reminderMenu(), QStringLiteral("No reminder"))->trigger();
        QVERIFY(scheduler.pending().isEmpty());
        // Both places matter: a time left in the data could be scheduled again at the next start.
        QVERIFY(!again->data().todos[0].remindAt);
    }
};

QTEST_MAIN(TestTodos)
#include "tst_todos.moc"
