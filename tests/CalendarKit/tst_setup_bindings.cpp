// The setup bindings: reads and writes of set-up fields, days and wall-clock bell times (run on
// both New York clock-change days), and typing key by key into every setup text field while the
// store saves each keystroke.
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Setup/BellSection.h"
#include "CalendarKit/Setup/LunchWaveEditor.h"
#include "CalendarKit/Setup/RotationSection.h"
#include "CalendarKit/Setup/ScheduleEditor.h"
#include "CalendarKit/Setup/SchoolSection.h"
#include "CalendarKit/Setup/SetupBinder.h"
#include "CalendarKit/Setup/SetupBindings.h"
#include "servers/Deadline.h"
#include "tst_setup_fixture.h"

#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace CalendarKit;
using namespace SetupFixture;

// Each test builds a fixture folder and then a CalendarStore, except those for timeBinding and at,
// which need neither. Writes go in through a binding or a real widget, and the result is read back
// from the folder's saved setup, so a value that only reaches the screen or memory fails. Changes
// made straight on the store check the other direction, that an existing binding or picker follows
// it. The folder is declared before the store, so it is there when the store is constructed and
// outlives it.
class TstSetupBindings : public QObject {
    Q_OBJECT

private slots:
    void bindReadsAndWritesThroughTheStore() {
        Folder folder;
        CalendarStore store;
        // The fallback differs from the fixture's name, so reading "Test School" proves the value
        // came from the store.
        const Binding<QString> name = bind(store, &SchoolSetup::schoolName, QString("none"));
        QCOMPARE(name.get(), QString("Test School"));
        name.set("Elm High");
        QCOMPARE(folder.saved().schoolName, QString("Elm High"));
        const Binding<int> first = bind(store, &SchoolSetup::firstRotation, 0);
        first.set(1);
        QCOMPARE(folder.saved().firstRotation, 1);
        QCOMPARE(first.get(), 1);
    }

    void bindWithoutSetupReadsTheFallbackAndWritesNothing() {
        Folder folder(std::nullopt);
        // The variable is in the environment only while the store is constructed; left set, it
        // would still be there for later tests in this process.
        qputenv("BQ_BLANK", "1");
        CalendarStore store;
        qunsetenv("BQ_BLANK");
        QVERIFY(!store.data().setup);
        const Binding<QString> name = bind(store, &SchoolSetup::schoolName, QString("fallback"));
        QCOMPARE(name.get(), QString("fallback"));
        name.set("Elm High");
        QVERIFY(!store.data().setup);
        // A write with no setup must neither create one in memory nor leave a file behind.
        QVERIFY(!QFile::exists(folder.file()));
    }

    void dateBindingShowsNoonAndWritesTheLocalDay() {
        Folder folder;
        CalendarStore store;
        const Binding<QDateTime> first = dateBinding(bind(store, &SchoolSetup::firstDay, Day::today()));
        QCOMPARE(first.get(), QDateTime(QDate(2026, 9, 1), QTime(12, 0)));
        // This change bypasses the binding, so the next read passes only if get() looks at the
        // store again instead of keeping the day it saw first.
        store.update([](SchoolSetup &s) { s.firstDay = Day("2026-08-25"); });
        QCOMPARE(first.get().date(), QDate(2026, 8, 25));
        // Any time of the day writes the day; the clock-change days included.
        for (const QDateTime &picked :
             {QDateTime(QDate(2027, 6, 12), QTime(0, 0)), QDateTime(QDate(2027, 6, 12), QTime(23, 59)),
              QDateTime(QDate(2026, 11, 1), QTime(1, 30)), QDateTime(QDate(2027, 3, 14), QTime(3, 30))}) {
            // The list covers both ends of a day, 1:30 on the day when that time occurs twice, and
            // 3:30 just after the skipped hour. A conversion that shifted the time across midnight
            // would save a neighbouring day.
            first.set(picked);
            QCOMPARE(folder.saved().firstDay, Day(picked.date()));
        }
    }

    // Runs under TZ=America/New_York pinned to 2026-11-01 (clocks go back at 2:00) and to
    // 2027-03-14 (clocks go forward at 2:00): a stored time is a wall-clock time on both.
    void timePickerShowsAndWritesWallClockTimes_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QTime>("shown");
        QTest::newRow("midnight") << 0 << QTime(0, 0);
        QTest::newRow("1:30 (twice on the fall-back day)") << 90 << QTime(1, 30);
        QTest::newRow("2:00") << 120 << QTime(2, 0);
        QTest::newRow("2:30 (skipped on the spring day)") << 150 << QTime(2, 30);
        QTest::newRow("3:00") << 180 << QTime(3, 0);
        QTest::newRow("13:05") << 785 << QTime(13, 5);
        QTest::newRow("last minute") << 1439 << QTime(23, 59);
        // 1440 is one past the last minute of the day, 1439, so it wraps to 0:00.
        QTest::newRow("past midnight") << 1440 << QTime(0, 0);
    }
    void timePickerShowsAndWritesWallClockTimes() {
        QFETCH(int, minutes);
        QFETCH(QTime, shown);
        Folder folder;
        CalendarStore store;
        ScheduleEditor editor(store, regularID);
        QTimeEdit *start = editor.rows().at(0).start;
        // The id is taken before any write, to show later that the period was changed in place and
        // not replaced.
        const QUuid periodID = store.data().setup->schedules.at(0).periods.at(0).id;
        // The editor already exists here, so the picker has to follow a change that did not come
        // from it.
        store.update([&](SchoolSetup &s) { s.schedules[0].periods[0].start = minutes; });
        QCOMPARE(start->time(), shown);
        // Picking the time shown writes the count back unchanged (1440 comes back as midnight).
        start->setTime(QTime(23, 0));
        // QTimeEdit signals only real changes. The detour to 23:00, a time no row uses, makes this
        // call a change that gets written.
        start->setTime(shown);
        QCOMPARE(schedule(folder.saved(), regularID)->periods.at(0).start, minutes % 1440);
        QCOMPARE(schedule(folder.saved(), regularID)->periods.at(0).id, periodID);
    }

    void timeBindingWritesHourAndMinuteOnly() {
        int stored = -1;
        // A plain int stands behind the binding, so only the conversion between minutes and QTime
        // is tested.
        const Binding<QTime> time =
            timeBinding(Binding<int>{[&] { return stored; }, [&](int m) { stored = m; }});
        time.set(QTime(13, 5, 42));
        // 13 * 60 + 5 = 785; the 42 seconds are dropped.
        QCOMPARE(stored, 785);
        // A default QTime is invalid, and writing it must leave the stored minutes alone.
        time.set(QTime());
        QCOMPARE(stored, 785);
        stored = -30;
        // Negative minutes wrap back from midnight: -30 + 1440 = 1410, which is 23:30.
        QCOMPARE(time.get(), QTime(23, 30));
    }

    void atGivesNothingOutsideTheList() {
        const QStringList list{"A", "B"};
        QCOMPARE(at(list, 0), std::optional<QString>("A"));
        QCOMPARE(at(list, 1), std::optional<QString>("B"));
        // Index 2 equals the list's size, the first one out of range.
        QCOMPARE(at(list, 2), std::nullopt);
        QCOMPARE(at(list, -1), std::nullopt);
    }

    void typingKeepsFocusAndCursor_data() {
        QTest::addColumn<QString>("field");
        for (const char *f :
             {"school name", "rotation day name", "schedule name", "block name", "lunch wave name"})
            QTest::newRow(f) << QString(f);
    }
    void typingKeepsFocusAndCursor() {
        QFETCH(QString, field);
        Folder folder;
        CalendarStore store;
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        auto *school = new SchoolSection(store, &window);
        auto *rotation = new RotationSection(store, &window);
        auto *bells = new BellSection(store, &window);
        col->addWidget(school);
        col->addWidget(rotation);
        col->addWidget(bells);
        // The editor is fetched only after a schedule has been chosen for editing, and the check
        // below stops the test before a null editor is used.
        bells->setEditing(regularID);
        ScheduleEditor *editor = bells->openEditor();
        QVERIFY(editor);
        LunchWaveEditor *waves = editor->rows().at(3).lunches;
        // Expanded so that the wave fields are shown, since a hidden widget cannot hold the focus.
        waves->group()->setExpanded(true);

        // The pointer is fetched once and used for every key, so a section that rebuilt its fields
        // on save would fail the test. The function reads the same field back from a saved setup,
        // and its indexes must match those of the widget.
        QLineEdit *edit = nullptr;
        std::function<QString(const SchoolSetup &)> saved;
        if (field == "school name") {
            edit = school->nameField();
            saved = [](const SchoolSetup &s) { return s.schoolName; };
        } else if (field == "rotation day name") {
            edit = rotation->nameFields().at(1);
            saved = [](const SchoolSetup &s) { return s.rotation.at(1); };
        } else if (field == "schedule name") {
            edit = editor->nameField();
            saved = [](const SchoolSetup &s) { return schedule(s, regularID)->name; };
        } else if (field == "block name") {
            edit = editor->rows().at(2).name;
            saved = [](const SchoolSetup &s) { return schedule(s, regularID)->periods.at(2).name; };
        } else {
            edit = waves->rows().at(1).name;
            saved = [](const SchoolSetup &s) {
                return schedule(s, regularID)->periods.at(3).lunches->at(1).name;
            };
        }
        window.show();
        // hasFocus() is true only in the active window, so typing has to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        edit->setFocus();
        // Moves to the end without selecting, so the first key appends to the existing text
        // instead of replacing it.
        edit->end(false);
        const QString before = edit->text();
        const QString word = QStringLiteral("Maple é");
        for (int i = 0; i < word.size(); ++i) {
            const QChar key = word.at(i);
            // keyClick takes a plain char, which cannot carry é as one character; that key is sent
            // as an event with its own text.
            if (key.unicode() < 128)
                QTest::keyClick(edit, char(key.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(key), Qt::NoModifier);
            const QString expected = before + word.left(i + 1);
            QVERIFY2(edit->hasFocus(), qPrintable(QString("focus lost after key %1").arg(i)));
            QCOMPARE(edit->text(), expected);
            QCOMPARE(edit->cursorPosition(), expected.size());
            // Compared straight after the key with no waiting, so the save must be complete when
            // the key event returns.
            QCOMPARE(saved(folder.saved()), expected);
        }
        // Back in the middle of the word: the cursor stays there while the store saves.
        QTest::keyClick(edit, Qt::Key_Left);
        // At the end of the text a cursor check proves little, because QLineEdit::setText also
        // leaves the cursor there. Two steps left put it between "e" and the space, where a
        // needless rewrite of the field would show.
        QTest::keyClick(edit, Qt::Key_Left);
        QTest::keyClick(edit, Qt::Key_Backspace);
        const QString expected = before + QStringLiteral("Mapl é");
        QCOMPARE(saved(folder.saved()), expected);
        QCOMPARE(edit->text(), expected);
        // The cursor stood 5 characters into the word, and Backspace removed the "e", leaving it
        // at 4, after "Mapl".
        QCOMPARE(edit->cursorPosition(), before.size() + 4);
        QVERIFY(edit->hasFocus());
    }
};

// The class is declared in a .cpp file, so its moc output is included below to define what
// Q_OBJECT declares.
HVN_SETUP_TEST_MAIN(TstSetupBindings)
#include "tst_setup_bindings.moc"
