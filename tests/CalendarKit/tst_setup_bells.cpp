// The bell schedules section, the bell schedule editor and the lunch wave editor: each action is
// checked in data.json right after it.
#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Setup/BellSection.h"
#include "CalendarKit/Setup/DestructiveButton.h"
#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/LunchWaveEditor.h"
#include "CalendarKit/Setup/ScheduleEditor.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolButton.h"
#include "tst_setup_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace CalendarKit;
using namespace SetupFixture;

namespace {
// Keeps the stored order, so a comparison with an expected list checks the order as well as the
// names.
QStringList names(const QList<Period> &periods) {
    QStringList list;
    for (const Period &p : periods)
        list.append(p.name);
    return list;
}

// The check mark of a chosen weekday is part of the text, as in "✓ Wednesday", so one list
// comparison tells both the days and which are on.
QStringList actionTexts(const ScheduleEditor &editor) {
    QStringList texts;
    for (const QAction *a : editor.weekdayActions())
        texts.append(a->text());
    return texts;
}

// The file as plain JSON, for what the typed set-up cannot tell: whether a key is missing or
// merely holds an empty value.
QJsonObject setupJson(const Folder &folder) {
    return folder.json().value("setup").toObject();
}

// An index past the end gives an empty object and no error. A check that a key is missing
// therefore also needs the number of sets or blocks checked.
QJsonObject periodJson(const Folder &folder, int schedule, int period) {
    return setupJson(folder)
        .value("schedules")
        .toArray()
        .at(schedule)
        .toObject()
        .value("periods")
        .toArray()
        .at(period)
        .toObject();
}

// Puts the blocks into the set at index 2, the one with lateID, and leaves the other two sets of
// the test school as they are.
SchoolSetup withPeriods(const QList<Period> &periods) {
    SchoolSetup s = school();
    s.schedules[2].periods = periods;
    return s;
}
} // namespace

// A test puts a school into a Folder, builds a CalendarStore and then a section or an editor on
// it, acts through the widgets, and reads the file back at once with no wait. The test school has
// three sets in this order: regular at index 0, short at 1, late at 2. Several editors may share
// one store, and a change made through one must show in the others.
class TstSetupBells : public QObject {
    Q_OBJECT

private slots:
    // ---- Bell schedules section

    void groupsShowNameRolesWeekdaysAndBlockCount() {
        Folder folder;
        CalendarStore store;
        BellSection section(store);
        QCOMPARE(section.section()->header(), QString("Bell times"));
        QCOMPARE(
            section.section()->footer(),
            QString("Add a set for short days, and another for any weekday with different times (like a "
                    "late-start Wednesday). Name class periods the same in every set (like “Period 3”) so "
                    "your classes show up in all of them."));
        // The groups follow the order of the stored sets, so an index here is also the index in
        // schedules.
        QCOMPARE(section.groups().size(), 3);
        QCOMPARE(section.groups().at(0).group->title(), QString("Regular"));
        QCOMPARE(section.groups().at(0).tags, QStringList{"Regular days"});
        // Counts every block, Lunch included: three class periods and one break make 4.
        QCOMPARE(section.groups().at(0).count->fullText(), QString("4 blocks"));
        QCOMPARE(section.groups().at(1).tags, QStringList{"Short days"});
        QCOMPARE(section.groups().at(2).tags, QStringList{"Every Wednesday"});
        QCOMPARE(section.groups().at(2).count->fullText(), QString("1 blocks"));
        QCOMPARE(section.addButton()->text(), QString("Add another set of bell times"));
        for (const auto &g : section.groups())
            QVERIFY(!g.group->isExpanded());
    }

    // The three inputs are the set for regular days, the set for short days and the weekdays given
    // to the late set. The tags expected are those of the late set.
    void tags_data() {
        QTest::addColumn<QUuid>("regular");
        QTest::addColumn<QUuid>("shortDays");
        QTest::addColumn<QList<int>>("weekdays");
        QTest::addColumn<QStringList>("tags");
        // Weekdays count from 1 for Sunday, so 6 is Friday and 2 is Monday. They are given the
        // wrong way round to show that the tags go by the week.
        QTest::newRow("Monday before Friday")
            << regularID << shortID << QList<int>{6, 2} << QStringList{"Every Monday", "Every Friday"};
        // One set may hold both roles and then carries both tags.
        QTest::newRow("regular and short, regular first")
            << lateID << lateID << QList<int>{} << QStringList{"Regular days", "Short days"};
        // Sunday is 1 and Saturday 7, so Sunday comes first, and the role stands before both.
        QTest::newRow("roles before weekdays")
            << lateID << shortID << QList<int>{7, 1}
            << QStringList{"Regular days", "Every Sunday", "Every Saturday"};
        // Of these only 5 is a weekday, Thursday. The others are left out of the tags and do no
        // harm to the rest.
        QTest::newRow("weekday numbers outside 1…7 show nothing")
            << regularID << shortID << QList<int>{0, 8, -3, 5, 70000} << QStringList{"Every Thursday"};
    }
    void tags() {
        QFETCH(QUuid, regular);
        QFETCH(QUuid, shortDays);
        QFETCH(QList<int>, weekdays);
        QFETCH(QStringList, tags);
        SchoolSetup s = school();
        s.regularID = regular;
        s.shortID = shortDays;
        // Drops the Wednesday that the test school gives the late set, so only the weekdays of the
        // row count.
        s.weekdaySchedule.clear();
        for (int w : weekdays)
            s.weekdaySchedule.insert(w, lateID);
        Folder folder(s);
        CalendarStore store;
        BellSection section(store);
        QCOMPARE(section.groups().at(2).tags, tags);
        // The same list must come from the group and from asking by id.
        QCOMPARE(section.tags(lateID), tags);
        // Shown as capsules in that order.
        QStringList shown;
        // Every child widget of the box adds its accessible name, so the box may hold the capsules
        // and no other widget.
        for (const QWidget *w : section.groups().at(2).tagsBox->findChildren<QWidget *>())
            shown.append(w->accessibleName());
        QCOMPARE(shown, tags);
    }

    void oneSetOpenAtATime() {
        Folder folder;
        CalendarStore store;
        BellSection section(store);
        section.groups().at(0).group->toggle();
        // The open set is remembered by its id, not by its place in the list.
        QCOMPARE(section.editing(), regularID);
        QVERIFY(section.openEditor());
        QCOMPARE(section.openEditor()->id(), regularID);
        section.groups().at(2).group->toggle();
        QCOMPARE(section.editing(), lateID);
        QVERIFY(!section.groups().at(0).group->isExpanded());
        // The editor of a closed group is gone and not merely hidden, so at most one of these
        // groups has an editor at a time.
        QVERIFY(!section.groups().at(0).editor);
        QCOMPARE(section.openEditor()->id(), lateID);
        // Toggling the open group closes it without opening another, which leaves a null id.
        section.groups().at(2).group->toggle();
        QVERIFY(section.editing().isNull());
        QVERIFY(!section.openEditor());
    }

    void addingASetCopiesTheRegularTimesAndOpensIt() {
        Folder folder;
        CalendarStore store;
        BellSection section(store);
        // The short set is open beforehand. This shows that the new set closes it, and that the
        // times come from the regular set and not from the open one.
        section.setEditing(shortID);
        section.addButton()->click();
        const SchoolSetup saved = folder.saved();
        QCOMPARE(saved.schedules.size(), 4);
        const BellSchedule &added = saved.schedules.last();
        // Looked up by id. Both references point into saved, which stays unchanged until the test
        // ends, even when the button is clicked again.
        const BellSchedule &regular = *schedule(saved, regularID);
        QCOMPARE(added.name, QString("Late start"));
        QVERIFY(added.id != regularID && !added.id.isNull());
        QCOMPARE(added.periods.size(), regular.periods.size());
        // Names, times and class flags are copied, while ids are new and lunch waves are dropped.
        // Period 3 of the regular set has two waves, so the check on lunches has something to
        // catch.
        for (int i = 0; i < added.periods.size(); ++i) {
            const Period &a = added.periods.at(i), &r = regular.periods.at(i);
            QCOMPARE(a.name, r.name);
            QCOMPARE(a.start, r.start);
            QCOMPARE(a.end, r.end);
            QCOMPARE(a.isClass, r.isClass);
            QVERIFY(a.id != r.id);
            QVERIFY(!a.lunches.has_value());
        }
        // Set 3 is the new one and block 3 its Period 3: the key itself is absent from the file,
        // not stored as an empty list.
        QVERIFY(!periodJson(folder, 3, 3).contains("lunches"));
        // The new set is open, the one that was open is closed.
        QCOMPARE(section.editing(), added.id);
        QCOMPARE(section.openEditor()->id(), added.id);
        QVERIFY(!section.groups().at(1).group->isExpanded());
        QVERIFY(section.groups().last().group->isExpanded());
        QCOMPARE(section.groups().last().group->title(), QString("Late start"));

        // Twice: two sets of that name, different ids.
        section.addButton()->click();
        const SchoolSetup twice = folder.saved();
        QCOMPARE(twice.schedules.size(), 5);
        QCOMPARE(twice.schedules.at(4).name, QString("Late start"));
        QVERIFY(twice.schedules.at(4).id != twice.schedules.at(3).id);
        QCOMPARE(section.editing(), twice.schedules.at(4).id);
    }

    void addingWithoutAnySetsMakesAnEmptyOne() {
        SchoolSetup s = school();
        // The role for regular days now points to a set that does not exist, so there are no times
        // to copy.
        s.schedules.clear();
        Folder folder(s);
        CalendarStore store;
        BellSection section(store);
        QVERIFY(section.groups().isEmpty());
        section.addButton()->click();
        // The new set is still made, only without blocks.
        QCOMPARE(folder.saved().schedules.size(), 1);
        QCOMPARE(folder.saved().schedules.at(0).name, QString("Late start"));
        QVERIFY(folder.saved().schedules.at(0).periods.isEmpty());
        QCOMPARE(section.groups().at(0).count->fullText(), QString("0 blocks"));
    }

    void deletingTheOpenSetClosesEverything() {
        Folder folder;
        CalendarStore store;
        BellSection section(store);
        section.setEditing(lateID);
        section.openEditor()->deleteButton()->click();
        QCOMPARE(folder.saved().schedules.size(), 2);
        QCOMPARE(section.groups().size(), 2);
        // No neighbour is opened in place of the deleted set.
        QVERIFY(!section.openEditor());
        for (const auto &g : section.groups())
            QVERIFY(!g.group->isExpanded());
    }

    // ---- Bell schedule editor

    void rolesMoveAndCannotBeSwitchedOff() {
        Folder folder;
        CalendarStore store;
        // Two editors on one store, so that a role taken by one can be seen leaving the other.
        ScheduleEditor regular(store, regularID);
        ScheduleEditor late(store, lateID);
        QVERIFY(regular.regularBox()->isChecked());
        // The box is locked while checked: the role can be moved by checking it on another set,
        // but never left without a set.
        QVERIFY(!regular.regularBox()->isEnabled());
        QVERIFY(!regular.shortBox()->isChecked());
        // A set that holds a role cannot be deleted, so its button is hidden. The late set holds
        // none and shows it.
        QVERIFY(regular.deleteButton()->isHidden());
        QVERIFY(!late.deleteButton()->isHidden());

        // Moving the role turns everything round: the late set gets the locked box and loses its
        // delete button, and the regular set gets the reverse.
        late.regularBox()->click();
        QCOMPARE(folder.saved().regularID, lateID);
        QVERIFY(late.regularBox()->isChecked());
        QVERIFY(!late.regularBox()->isEnabled());
        QVERIFY(!regular.regularBox()->isChecked());
        QVERIFY(regular.regularBox()->isEnabled());
        QVERIFY(late.deleteButton()->isHidden());
        QVERIFY(!regular.deleteButton()->isHidden());

        late.shortBox()->click();
        QCOMPARE(folder.saved().shortID, lateID);
        // Both roles on one set leaves the short set free to delete.
        ScheduleEditor shortSet(store, shortID);
        QVERIFY(!shortSet.deleteButton()->isHidden());
        // A write of "off" through the role's binding does nothing.
        emit late.regularBox()->clicked(false);
        // The signal was sent by hand because the box is disabled by now, and click() does nothing
        // on a disabled button.
        QCOMPARE(folder.saved().regularID, lateID);
    }

    void everyWeekdayMovesAndToggles() {
        Folder folder;
        CalendarStore store;
        ScheduleEditor regular(store, regularID);
        ScheduleEditor late(store, lateID);
        // Only Monday to Friday are offered. Index 0 is Monday, weekday number 2, so index i
        // stands for weekday i + 2.
        QCOMPARE(actionTexts(regular), (QStringList{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday"}));
        QCOMPARE(actionTexts(late), (QStringList{"Monday", "Tuesday", "✓ Wednesday", "Thursday", "Friday"}));
        QCOMPARE(regular.everyButton()->text(), QString("Every…"));

        // Index 2 is Wednesday, stored under 4. A weekday can have one set only, so choosing it
        // here takes it from the late set, whose check mark goes.
        regular.weekdayActions().at(2)->trigger();
        QCOMPARE(folder.saved().weekdaySchedule, (QMap<int, QUuid>{{4, regularID}}));
        QCOMPARE(actionTexts(late).at(2), QString("Wednesday"));
        QCOMPARE(actionTexts(regular).at(2), QString("✓ Wednesday"));

        // Index 0 is Monday, stored under 2. One set may have several weekdays, so Wednesday
        // stays.
        regular.weekdayActions().at(0)->trigger();
        QCOMPARE(folder.saved().weekdaySchedule, (QMap<int, QUuid>{{2, regularID}, {4, regularID}}));

        // Choosing a day the set already has takes it off again. The day is then without an entry
        // and is not handed back to the late set.
        regular.weekdayActions().at(2)->trigger();
        QCOMPARE(folder.saved().weekdaySchedule, (QMap<int, QUuid>{{2, regularID}}));
        QVERIFY(!setupJson(folder).value("weekdaySchedule").toObject().contains("4"));
    }

    void deleteButtonOnlyForASpareSet() {
        SchoolSetup one = school();
        // Only the late set is left, and both roles point to ids that no set has. It holds no
        // role, yet it is the last one and so may not be deleted.
        one.schedules = {one.schedules.at(2)};
        one.regularID = QUuid::createUuid();
        one.shortID = QUuid::createUuid();
        Folder folder(one);
        CalendarStore store;
        ScheduleEditor only(store, lateID);
        // Makes sure the delete button is hidden for that reason and not because the editor found
        // no set to show.
        QVERIFY(only.showsSchedule());
        QVERIFY(only.deleteButton()->isHidden());
    }

    void deletingClearsWeekdaysAndOverrides() {
        SchoolSetup s = school();
        // With the Wednesday of the test school the late set now has weekdays 4 and 6 and one
        // date. The regular set has a weekday and the short set a date, to show that the entries
        // of others stay.
        s.weekdaySchedule.insert(6, lateID);
        s.weekdaySchedule.insert(2, regularID);
        s.scheduleOverride.insert(Day("2026-12-01"), lateID);
        s.scheduleOverride.insert(Day("2026-12-02"), shortID);
        Folder folder(s);
        CalendarStore store;
        ScheduleEditor late(store, lateID);
        QCOMPARE(late.deleteButton()->text(), QString("Delete these bell times"));
        late.deleteButton()->click();
        const SchoolSetup saved = folder.saved();
        QVERIFY(!schedule(saved, lateID));
        QCOMPARE(saved.schedules.size(), 2);
        // Entries for the deleted set are removed, so that no weekday or date points to a set that
        // is gone.
        QCOMPARE(saved.weekdaySchedule, (QMap<int, QUuid>{{2, regularID}}));
        QCOMPARE(saved.scheduleOverride, (QMap<Day, QUuid>{{Day("2026-12-02"), shortID}}));
        // The editor outlives its set here and must cope with having nothing to show.
        QVERIFY(!late.showsSchedule());
    }

    // The block proposed after the ones there, or none when the day has no room left. It always
    // starts inside the day, after the last block, and ends after it starts, by 11:59 PM.
    void nextBlock_data() {
        // Times are minutes after midnight, so 485 is 8:05 and 1439 is 11:59 PM.
        QTest::addColumn<QList<Period>>("periods");
        QTest::addColumn<QString>("name"); // empty: no block
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QList<Period> regular = Presets::tarrowbyHigh().schedules.first().periods;
        // With nothing to go by, the block runs 45 minutes from 8:05.
        QTest::newRow("none") << QList<Period>{} << "Period 1" << 485 << 530;
        // The length follows the class before, 530 - 480 = 50, and with no earlier gap to copy 5
        // minutes are left: 535 to 585.
        QTest::newRow("one block") << QList<Period>{period("A", 480, 530)} << "Period 2" << 535 << 585;
        QTest::newRow("two blocks") << QList<Period>{period("A", 480, 530), period("B", 535, 585)}
                                    << "Period 3" << 590 << 640;
        // Lunch began at 585, just when B ended, so the gap is 0 and the block starts at 615. Its
        // 50 minutes come from B, the last class, and the number counts classes only, hence Period
        // 3.
        QTest::newRow("after a lunch")
            << QList<Period>{period("A", 480, 530), period("B", 535, 585), period("Lunch", 585, 615, false)}
            << "Period 3" << 615 << 665;
        // Goes by time and not by place in the list. C ends last, at 640, and began 15 minutes
        // after B ended, so the start is 640 + 15 = 655; the 40 minutes are those of C.
        QTest::newRow("out of order")
            << QList<Period>{period("A", 480, 530), period("C", 600, 640), period("B", 535, 585)}
            << "Period 4" << 655 << 695;
        // B begins 10 minutes before A ends. A negative gap counts as 0, so the block starts right
        // at 560.
        QTest::newRow("overlap gives no gap")
            << QList<Period>{period("A", 480, 530), period("B", 520, 560)} << "Period 3" << 560 << 600;
        // A break gives no class length to copy, so 45 minutes are used, and as it is not a class
        // the numbering begins at Period 1.
        QTest::newRow("only breaks: 45 minutes")
            << QList<Period>{period("Break", 480, 490, false)} << "Period 1" << 495 << 540;
        // The list is used unchanged here and altered only afterwards; each row stores its own
        // copy.
        QTest::newRow("regular blocks") << regular << "Period 5" << 902 << 988;
        regular.first().start = 1220; // 8:20–9:46 PM
        regular.first().end = 1306;
        // The first block in the list is now the last of the day, ending at 1306. The block starts
        // there with no gap and keeps the 86 minutes of that class: 1306 to 1392.
        QTest::newRow("first block moved to the evening: no room for the gap")
            << regular << "Period 5" << 1306 << 1392;
        // The usual 5 minutes would give 1440, which is the next day, so the gap is dropped. From
        // 1435 the full 45 minutes would pass midnight, so the end is held at 1439.
        QTest::newRow("near midnight: held at 11:59 PM")
            << QList<Period>{period("A", 1390, 1435)} << "Period 2" << 1435 << 1439;
        // B counts as ending at its start, 600. The gap before it is 600 - 530 = 70, which gives
        // 670, and as its own length is of no use 45 minutes are taken: 715.
        QTest::newRow("a class that ends before it starts: 45 minutes after its start")
            << QList<Period>{period("A", 480, 530), period("B", 600, 590)} << "Period 3" << 670 << 715;
        // A start at 1439 would leave no minute before the end of the day, so no block is
        // proposed.
        QTest::newRow("last block ends at 11:59 PM: no room")
            << QList<Period>{period("A", 480, 530), period("Late", 1400, 1439)} << "" << 0 << 0;
        QTest::newRow("last block starts at 11:59 PM: no room")
            << QList<Period>{period("Late", 1439, 1439, false)} << "" << 0 << 0;
    }
    void nextBlock() {
        QFETCH(QList<Period>, periods);
        QFETCH(QString, name);
        QFETCH(int, start);
        QFETCH(int, end);
        const std::optional<Period> next = ScheduleEditor::nextBlock(periods);
        QCOMPARE(next.has_value(), !name.isEmpty());
        if (!next) return;
        QCOMPARE(next->name, name);
        QCOMPARE(next->start, start);
        QCOMPARE(next->end, end);
        QVERIFY(next->isClass);
        QVERIFY(!next->lunches.has_value());
        // The proposed block needs an id of its own, because blocks are edited and removed by id.
        for (const Period &p : periods)
            QVERIFY(p.id != next->id);
    }

    // "Add a block" stores what it shows; where the day is full it adds nothing and says why.
    void addABlock_data() {
        QTest::addColumn<QList<Period>>("periods");
        QTest::addColumn<QString>("name"); // empty: nothing added
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("empty set: 8:05 to 8:50") << QList<Period>{} << "Period 1" << 485 << 530;
        QTest::newRow("after 23:10–23:55: 23:55 to 23:59")
            << QList<Period>{period("Period 1", 1390, 1435)} << "Period 2" << 1435 << 1439;
        QTest::newRow("after a block that ends at 23:59: none")
            << QList<Period>{period("Period 1", 1390, 1439)} << "" << 0 << 0;
    }
    void addABlock() {
        QFETCH(QList<Period>, periods);
        QFETCH(QString, name);
        QFETCH(int, start);
        QFETCH(int, end);
        Folder folder(withPeriods(periods));
        CalendarStore store;
        ScheduleEditor late(store, lateID);
        // Shown because isVisible is true only for a widget whose parents are on screen too.
        late.show();
        const bool room = !name.isEmpty();
        // The note depends on the stored blocks alone and is there before the button is pressed.
        QCOMPARE(late.noRoomNote()->isVisible(), !room);
        late.addButton()->click();
        const QList<Period> saved = schedule(folder.saved(), lateID)->periods;
        // In the full case the click is made as well, and the number of blocks must stay the same.
        QCOMPARE(saved.size(), periods.size() + (room ? 1 : 0));
        QCOMPARE(late.rows().size(), saved.size());
        if (!room) {
            QCOMPARE(late.noRoomNote()->fullText(),
                     QString("There’s no room for another block: the last one runs to the end of the day."));
            // The reason is tied to the button itself, so a screen reader that reaches the button
            // can tell it.
            QCOMPARE(late.addButton()->accessibleDescription(), late.noRoomNote()->fullText());
            return;
        }
        const Period added = saved.last();
        QCOMPARE(added.name, name);
        QCOMPARE(added.start, start);
        QCOMPARE(added.end, end);
        QVERIFY(added.isClass);
        // Minutes become a time of day by way of seconds: 1435 * 60 seconds after midnight is
        // 23:55.
        QCOMPARE(late.rows().last().start->time(), QTime(0, 0).addSecs(start * 60));
        QCOMPARE(late.rows().last().end->time(), QTime(0, 0).addSecs(end * 60));
        QCOMPARE(late.rows().last().name->text(), added.name);
        // The added block reaches 23:59: the next one has no room.
        QCOMPARE(late.noRoomNote()->isVisible(), end == 1439);
    }

    void sortByTimeIsStableAndKeepsTheRows() {
        // B and C both start at 600. C ends sooner but stands later in the list, so it must stay
        // behind B: the start alone decides, and ties keep their order. D, which is no class, is
        // sorted along with the rest.
        Folder folder(withPeriods({period("B", 600, 640), period("A", 480, 530), period("C", 600, 620),
                                   period("D", 500, 510, false)}));
        CalendarStore store;
        ScheduleEditor late(store, lateID);
        // The name field of C, kept to see whether the row itself moves.
        QLineEdit *c = late.rows().at(2).name;
        QCOMPARE(late.sortButton()->text(), QString("Sort by time"));
        late.sortButton()->click();
        QCOMPARE(names(schedule(folder.saved(), lateID)->periods), (QStringList{"A", "D", "B", "C"}));
        QStringList shown;
        for (const auto &row : late.rows())
            shown.append(row.name->text());
        QCOMPARE(shown, (QStringList{"A", "D", "B", "C"}));
        // C went from index 2 to 3 and still has the same field, so the rows were put in a new
        // order and not built again.
        QCOMPARE(late.rows().at(3).name, c);
    }

    void blockRowsEditRemoveAndFlag() {
        Folder folder;
        CalendarStore store;
        ScheduleEditor regular(store, regularID);
        QCOMPARE(regular.rows().size(), 4);
        // A copy of the row, whose pointers stay usable through the edits below because the row's
        // widgets are kept.
        const auto row = regular.rows().at(1);
        QCOMPARE(row.name->text(), QString("Period 2"));
        QCOMPARE(row.start->time(), QTime(8, 55));
        QCOMPARE(row.end->time(), QTime(9, 45));
        QVERIFY(row.isClass->isChecked());
        QCOMPARE(row.isClass->toolTip(), QString("Turn off for things like Lunch that aren’t a class"));
        QCOMPARE(row.remove->toolTip(), QString("Remove"));
        // Lunch waves under class periods only.
        QVERIFY(!row.lunches->isHidden());
        QVERIFY(regular.rows().at(2).lunches->isHidden());

        row.end->setTime(QTime(13, 5));
        // 13:05 is 13 * 60 + 5 = 785 minutes after midnight.
        QCOMPARE(schedule(folder.saved(), regularID)->periods.at(1).end, 785);

        // Turning the class flag off hides the waves and keeps them stored.
        const auto third = regular.rows().at(3);
        third.isClass->click();
        QVERIFY(!schedule(folder.saved(), regularID)->periods.at(3).isClass);
        QVERIFY(third.lunches->isHidden());
        // The waves outlast the flag in the file, so checking the box again does not mean typing
        // them in anew.
        QCOMPARE(schedule(folder.saved(), regularID)->periods.at(3).lunches->size(), 2);

        // The id is noted before the block is removed, to write to it afterwards.
        const QUuid gone = schedule(folder.saved(), regularID)->periods.at(1).id;
        row.remove->click();
        QCOMPARE(names(schedule(folder.saved(), regularID)->periods),
                 (QStringList{"Period 1", "Lunch", "Period 3"}));
        QCOMPARE(regular.rows().size(), 3);

        // A write for a block that is gone is dropped.
        const SchoolSetup before = folder.saved();
        regular.periodBinding(gone, &Period::name, QString()).set("Ghost");
        regular.periodBinding(gone, &Period::start, 0).set(5);
        QCOMPARE(folder.saved(), before);
        // The last argument of the binding is what get returns once the block is gone.
        QCOMPARE(regular.periodBinding(gone, &Period::isClass, true).get(), true);
    }

    void editsFollowTheSetNotItsPosition() {
        Folder folder;
        CalendarStore store;
        ScheduleEditor late(store, lateID);
        // The set before it goes away: the late set moves from position 2 to 1.
        store.update([](SchoolSetup &s) { s.schedules.removeAt(1); });
        // The cursor goes to the end without selecting, so the typed "r" makes "Later" out of
        // "Late" and does not replace it.
        late.nameField()->setFocus();
        late.nameField()->end(false);
        QTest::keyClicks(late.nameField(), "r");
        // Three kinds of edit follow each other, the name, a new block and a time, since each has
        // to find its set by id.
        late.addButton()->click();
        late.rows().at(0).start->setTime(QTime(9, 10));
        const SchoolSetup saved = folder.saved();
        QCOMPARE(saved.schedules.at(0).name, QString("Regular"));
        QCOMPARE(saved.schedules.at(0).periods.size(), 4);
        QCOMPARE(saved.schedules.at(1).name, QString("Later"));
        QCOMPARE(saved.schedules.at(1).periods.size(), 2);
        // 9:10 is 550 minutes after midnight.
        QCOMPARE(saved.schedules.at(1).periods.at(0).start, 550);
        // The regular set, still at index 0, keeps its first start of 8:00, so none of the edits
        // went to a neighbour.
        QCOMPARE(saved.schedules.at(0).periods.at(0).start, 480);
    }

    void anEditorForAMissingSetShowsNothingAndWritesNothing() {
        Folder folder;
        CalendarStore store;
        // A fresh id that no set has, as after the set was deleted elsewhere.
        ScheduleEditor ghost(store, QUuid::createUuid());
        QVERIFY(!ghost.showsSchedule());
        const SchoolSetup before = folder.saved();
        // The methods are called directly, as there is no set on show whose buttons could be
        // pressed.
        ghost.addBlock();
        ghost.sortByTime();
        ghost.toggleWeekday(3);
        QCOMPARE(folder.saved().schedules, before.schedules);
    }

    // ---- Lunch wave editor

    void lunchWaves() {
        Folder folder;
        CalendarStore store;
        ScheduleEditor regular(store, regularID);
        // Rows 0 and 3 are class periods, one without waves and one with two. Both editors are
        // held across all edits below, so the rows must not be built again.
        LunchWaveEditor *none = regular.rows().at(0).lunches;
        LunchWaveEditor *two = regular.rows().at(3).lunches;
        QCOMPARE(none->title(), QString("Lunch waves: none"));
        QCOMPARE(two->title(), QString("Lunch waves: 2"));
        QVERIFY(!none->group()->isExpanded());
        QCOMPARE(two->rows().size(), 2);
        QCOMPARE(two->rows().at(0).name->text(), QString("L1"));
        QCOMPARE(two->rows().at(0).name->placeholderText(), QString("Name"));
        QCOMPARE(two->rows().at(1).start->time(), QTime(10, 45));

        // First wave: 11:00 to 11:30.
        none->addButton()->click();
        const Period p1 = schedule(folder.saved(), regularID)->periods.at(0);
        QCOMPARE(p1.lunches->size(), 1);
        QCOMPARE(p1.lunches->at(0).name, QString("Lunch 1"));
        // 660 is 11:00 and 690 is 11:30, the fixed times of a first wave.
        QCOMPARE(p1.lunches->at(0).start, 660);
        QCOMPARE(p1.lunches->at(0).end, 690);
        QCOMPARE(none->title(), QString("Lunch waves: 1"));

        // After a wave ending 12:10, named after the count even when the name is taken.
        two->rows().at(0).name->setText("Lunch 3");
        // Qt sends textEdited only for typing and not for setText, so the signal is sent by hand
        // to have the new name stored.
        emit two->rows().at(0).name->textEdited("Lunch 3");
        two->rows().at(1).end->setTime(QTime(12, 10));
        two->addButton()->click();
        // Copied into a list of its own, because the set-up read from the file is a temporary that
        // ends with this line.
        const QList<LunchWave> waves = *schedule(folder.saved(), regularID)->periods.at(3).lunches;
        QCOMPARE(waves.size(), 3);
        QCOMPARE(waves.at(0).name, QString("Lunch 3"));
        QCOMPARE(waves.at(1).end, 730);
        QCOMPARE(waves.at(2).name, QString("Lunch 3"));
        // Begins where the last wave ends, at 12:10 or 730, and lasts 30 minutes.
        QCOMPARE(waves.at(2).start, 730);
        QCOMPARE(waves.at(2).end, 760);
        QCOMPARE(two->rows().size(), 3);
        QCOMPARE(two->rows().at(2).start->time(), QTime(12, 10));

        // Deleting the middle one keeps the others in order.
        two->rows().at(1).remove->click();
        QCOMPARE(schedule(folder.saved(), regularID)->periods.at(3).lunches->size(), 2);
        // The wave that was third is now second, which its start at 730 shows.
        QCOMPARE(schedule(folder.saved(), regularID)->periods.at(3).lunches->at(1).start, 730);

        // Deleting the only wave leaves no list at all.
        none->rows().at(0).remove->click();
        QVERIFY(!schedule(folder.saved(), regularID)->periods.at(0).lunches.has_value());
        QVERIFY(!periodJson(folder, 0, 0).contains("lunches"));
        QCOMPARE(none->title(), QString("Lunch waves: none"));
        QVERIFY(none->rows().isEmpty());
    }

    void anEmptyStoredListCountsAsNone() {
        SchoolSetup s = school();
        // A list that is present but empty, unlike the missing one of a block that never had
        // waves.
        s.schedules[2].periods[0].lunches = QList<LunchWave>{};
        Folder folder(s);
        CalendarStore store;
        // A lunch wave editor also works without a schedule editor around it; it needs the ids of
        // the set and of the block.
        LunchWaveEditor editor(store, lateID, s.schedules[2].periods[0].id);
        QCOMPARE(editor.title(), QString("Lunch waves: none"));
        editor.addWave();
        QCOMPARE(schedule(folder.saved(), lateID)->periods.at(0).lunches->size(), 1);
        editor.removeWave(0);
        // Removing the last wave leaves no list at all, not the empty one the test began with.
        QVERIFY(!schedule(folder.saved(), lateID)->periods.at(0).lunches.has_value());
    }

    void aLunchEditorWhoseSetOrPeriodIsGoneIgnoresEdits_data() {
        QTest::addColumn<bool>("setGone");
        QTest::newRow("set gone") << true;
        QTest::newRow("period gone") << false;
    }
    void aLunchEditorWhoseSetOrPeriodIsGoneIgnoresEdits() {
        QFETCH(bool, setGone);
        Folder folder;
        CalendarStore store;
        LunchWaveEditor editor(store, regularID, period3ID);
        // Unfolded before the rows are taken, so the editor is in use when its block goes away.
        editor.group()->setExpanded(true);
        QCOMPARE(editor.rows().size(), 2);
        // Kept from before the removal, to play a keystroke that reaches a field of a wave that is
        // gone.
        QLineEdit *name = editor.rows().at(0).name;
        // Either way Period 3 cannot be found any more: the regular set at index 0 goes as a
        // whole, or only its last block does.
        store.update([&](SchoolSetup &s) {
            if (setGone)
                s.schedules.removeFirst();
            else
                s.schedules[0].periods.removeLast();
        });
        // No wait is needed: the title and the rows have followed by the time update returns.
        QCOMPARE(editor.title(), QString("Lunch waves: none"));
        QVERIFY(editor.rows().isEmpty());
        const SchoolSetup before = folder.saved();
        editor.addWave();
        editor.removeWave(0);
        // Sent with no turn of the event loop since the removal, so a field that is only marked
        // for deletion still exists.
        emit name->textEdited("Ghost");
        QCOMPARE(folder.saved(), before);
    }

    void lunchEditsFollowTheSetAfterAnotherIsDeleted() {
        Folder folder;
        CalendarStore store;
        // The id of the late set's first block, read while that set is still at index 2.
        const QUuid p1 = store.data().setup->schedules.at(2).periods.at(0).id;
        LunchWaveEditor editor(store, lateID, p1);
        // The late set moves from index 2 to 1 and the short set to 0, so an editor that had kept
        // a position would miss its set.
        store.update([](SchoolSetup &s) { s.schedules.removeAt(0); });
        editor.addWave();
        const SchoolSetup saved = folder.saved();
        QCOMPARE(schedule(saved, lateID)->periods.at(0).lunches->size(), 1);
        // The short set, the neighbour in front, must not receive the wave.
        QVERIFY(!schedule(saved, shortID)->periods.at(0).lunches.has_value());
    }
};

HVN_SETUP_TEST_MAIN(TstSetupBells)
#include "tst_setup_bells.moc"
