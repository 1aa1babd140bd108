// The two ways a student types classes: the typed-classes grid (one cell per period and rotation
// day, lunch pickers, copying the first day) and, for a set-up with period numbers, one row per
// period label (minis, different on each day, the lunch choice). Every edit lands in data.json.
#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/Setup/ClassesSection.h"
#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/LunchPicker.h"
#include "CalendarKit/Setup/PeriodRow.h"
#include "CalendarKit/Setup/SlotFields.h"
#include "CalendarKit/Setup/YourClassesSection.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Label.h"
#include "servers/Deadline.h"
#include "tst_setup_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>

using namespace CalendarKit;
using namespace SetupFixture;

namespace {
// Reads what is on disk rather than what the store holds in memory, so a passing check means the
// edit was saved. A missing key gives an empty object, on which contains() is false.
QJsonObject savedSetup(const Folder &f) {
    return f.json().value("setup").toObject();
}

QStringList items(const QComboBox *box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Picks an entry as a person does: the box reports it activated.
void pick(QComboBox *box, int index) {
    // Setting the index from code doesn't emit activated(), which Qt keeps for choices made by the
    // user, so the signal is sent by hand after the index has changed.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The preset school, plus a period label "9" that no block holds.
SchoolSetup presetWithStray() {
    // Works on a copy of the preset, whose own labels run from "1" to "8". The extra label gives a
    // period that has a row but no meetings.
    SchoolSetup s = Presets::tarrowbyHigh();
    s.periodLabels.append("9");
    return s;
}
} // namespace

// Each test follows the same path: a folder holding a set-up, a store that reads it, and a section
// built on the store. The test then works the section's widgets and reads the result back from the
// file. The folder must come before the store and the store before the section, so that they are
// also destroyed in the opposite order.
class TstSetup2Classes : public QObject {
    Q_OBJECT

private slots:
    // ---- Typed classes

    void gridWritesEveryCell() {
        Folder folder;
        CalendarStore store;
        ClassesSection section(store);
        QCOMPARE(section.section()->header(), QString("Classes"));
        QCOMPARE(section.headers(), QStringList({"A", "B", "C", "D"}));
        QCOMPARE(section.rowNames(), QStringList({"Period 1", "Period 2", "Period 3"}));
        QVERIFY(section.emptyText()->isHidden());

        // The field is found by the rotation day's index, counted from 0, and the period's name.
        // The same pair makes the saved key: day 1 and "Period 2" give "1|Period 2".
        QLineEdit *cell = section.classField(1, "Period 2");
        QVERIFY(cell);
        QCOMPARE(cell->placeholderText(), QString("Class"));
        QTest::keyClicks(cell, "Art  ");
        // The trailing spaces are kept: what is stored is the text as typed, not a trimmed form of
        // it.
        QCOMPARE(savedSetup(folder).value("classes").toObject().value("1|Period 2").toString(),
                 QString("Art  "));
        cell->selectAll();
        QTest::keyClick(cell, Qt::Key_Backspace);
        // An emptied cell takes its key out of the saved classes instead of leaving an empty
        // string there.
        QVERIFY(!savedSetup(folder).value("classes").toObject().contains("1|Period 2"));
    }

    void lunchRowsOnlyWhereWavesAre() {
        SchoolSetup s = school();
        s.lunchPick.insert(SchoolSetup::classKey(0, "Period 1"), 4); // stale: Period 1 has no waves
        Folder folder(s);
        CalendarStore store;
        ClassesSection section(store);
        // The stored pick for this very cell doesn't bring up a picker; only lunch waves in the
        // period do.
        QVERIFY(!section.lunchPicker(0, "Period 1"));
        QVERIFY(!section.lunchPicker(0, "Period 2"));
        QComboBox *lunch = section.lunchPicker(2, "Period 3");
        QVERIFY(lunch);
        QCOMPARE(items(lunch), QStringList({"Pick…", "L1", "L2"}));
        QCOMPARE(lunch->currentText(), QString("Pick…"));
        // Entry 0 is the prompt, so the saved wave is the entry's index less one: entry 1 saves
        // wave 0 and entry 2 saves wave 1.
        pick(lunch, 1);
        // The default of -1 tells a missing pick from wave 0, which toInt() would otherwise both
        // give as 0.
        QCOMPARE(savedSetup(folder).value("lunchPick").toObject().value("2|Period 3").toInt(-1), 0);
        pick(lunch, 2);
        QCOMPARE(savedSetup(folder).value("lunchPick").toObject().value("2|Period 3").toInt(-1), 1);
        pick(lunch, 0);
        // Going back to the prompt removes the pick, so no stored value stands for "not chosen".
        QVERIFY(!savedSetup(folder).value("lunchPick").toObject().contains("2|Period 3"));
        // Editing one cell leaves the other picks alone, even the stale one that has no picker.
        QCOMPARE(savedSetup(folder).value("lunchPick").toObject().value("0|Period 1").toInt(), 4);
    }

    void copyFirstDayToEveryDay() {
        SchoolSetup s = school();
        // Day A has only a Period 1 class, while days C and D have classes in periods that Day A
        // leaves empty.
        s.classes = {{"0|Period 1", "Algebra"}, {"2|Period 2", "Art"}, {"3|Period 3", "Gym"}};
        s.lunchPick = {{"0|Period 3", 1}};
        Folder folder(s);
        CalendarStore store;
        ClassesSection section(store);
        QCOMPARE(section.copyButton()->text(), QString("Copy A’s classes to every day"));
        QVERIFY(!section.copyButton()->isHidden());
        QTest::mouseClick(section.copyButton(), Qt::LeftButton);
        const SchoolSetup saved = folder.saved();
        // Copying replaces, it doesn't merge: "Algebra" goes to each of the four days, and "Art"
        // and "Gym" disappear because Day A has nothing in those periods.
        QCOMPARE(saved.classes, (QMap<QString, QString>{{"0|Period 1", "Algebra"},
                                                        {"1|Period 1", "Algebra"},
                                                        {"2|Period 1", "Algebra"},
                                                        {"3|Period 1", "Algebra"}}));
        // Lunch picks are not part of the copy: Day A keeps its own and the other days get none.
        QCOMPARE(saved.lunchPick, (QMap<QString, int>{{"0|Period 3", 1}}));
        // The open grid has to follow the saved data, both for a cell that was filled and for one
        // that was emptied.
        QCOMPARE(section.classField(3, "Period 1")->text(), QString("Algebra"));
        QCOMPARE(section.classField(2, "Period 2")->text(), QString());
    }

    void renamingADayKeepsItsClasses() {
        SchoolSetup s = school();
        s.classes = {{"1|Period 1", "Chem"}};
        Folder folder(s);
        CalendarStore store;
        ClassesSection section(store);
        // A QPointer turns null when its field is deleted, so the comparison after the rename
        // fails if the grid was built again instead of being kept.
        QPointer<QLineEdit> cell = section.classField(1, "Period 1");
        // Classes are keyed by the day's index, not its name, so a rename changes the heading and
        // leaves "1|Period 1" pointing at the same class.
        store.update([](SchoolSetup &x) { x.rotation[1] = "Blue"; });
        QCOMPARE(section.headers().at(1), QString("Blue"));
        QCOMPARE(section.classField(1, "Period 1"), cell.data());
        QCOMPARE(cell->text(), QString("Chem"));
        // The button names the first day, so its text has to follow a rename of index 0.
        store.update([](SchoolSetup &x) { x.rotation[0] = "Red"; });
        QCOMPARE(section.copyButton()->text(), QString("Copy Red’s classes to every day"));
    }

    void gridShapes_data() {
        QTest::addColumn<QStringList>("rotation");
        QTest::addColumn<bool>("noPeriods");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<bool>("copyShown");
        // With a single rotation day the column is headed "Class" rather than with the day's name,
        // and there is no other day to copy to.
        QTest::newRow("one day") << QStringList{"Every day"} << false << QStringList{"Class"} << false;
        // Without rotation days the period rows remain but hold no cells, and the hint about class
        // periods stays away.
        QTest::newRow("no days") << QStringList{} << false << QStringList{} << false;
        QTest::newRow("no class periods") << QStringList{"A", "B"} << true << QStringList{} << false;
    }
    void gridShapes() {
        QFETCH(QStringList, rotation);
        QFETCH(bool, noPeriods);
        QFETCH(QStringList, headers);
        QFETCH(bool, copyShown);
        SchoolSetup s = school();
        s.rotation = rotation;
        // Index 0 is the only one that exists in a rotation of one day.
        s.firstRotation = 0;
        // The flag is cleared in each schedule, so no bell schedule is left that could supply a
        // class period.
        if (noPeriods)
            for (BellSchedule &b : s.schedules)
                for (Period &p : b.periods)
                    p.isClass = false;
        Folder folder(s);
        CalendarStore store;
        ClassesSection section(store);
        // isVisible() is only true once the parents are shown as well, so the section has to be
        // shown before the hint is checked. isHidden() would not need this.
        section.show();
        QCOMPARE(!section.copyButton()->isHidden(), copyShown);
        QCOMPARE(section.emptyText()->isVisible(), noPeriods);
        // The hint's wording is there in each row of the data; only its visibility changes.
        QCOMPARE(section.emptyText()->fullText(), QString("Add class periods under Bell times first."));
        if (!noPeriods) {
            QCOMPARE(section.headers(), headers);
            QCOMPARE(section.rowNames(), QStringList({"Period 1", "Period 2", "Period 3"}));
            // classField() gives null for a cell that doesn't exist, as when there are no rotation
            // days.
            QCOMPARE(section.classField(0, "Period 1") != nullptr, !rotation.isEmpty());
        }
    }

    // ---- Classes by period

    void rowsPerLabelWithMeetings() {
        Folder folder(Presets::tarrowbyHigh());
        CalendarStore store;
        YourClassesSection section(store);
        QCOMPARE(section.section()->header(), QString("Your classes"));
        QStringList titles;
        for (PeriodRow *r : section.rows())
            titles.append(r->titleLabel()->fullText());
        QCOMPARE(titles, QStringList({"Period 1", "Period 2", "Period 3", "Period 4", "Period 5", "Period 6",
                                      "Period 7", "Period 8"}));
        // The meetings are listed by rotation day, each with the block the period falls in that
        // day. Period 1 meets twice in the four-day rotation.
        QCOMPARE(section.row("1")->meetsLabel()->fullText(),
                 QString("Meets Day A First Block, Day C Second Block"));
        QCOMPARE(section.row("8")->meetsLabel()->fullText(),
                 QString("Meets Day B Fourth Block, Day D Third Block"));
        QCOMPARE(section.row("1")->everyDayFields()->firstField()->placeholderText(), QString("Class name"));
        QCOMPARE(section.row("1")->differentBox()->text(), QString("Different on each day"));
        // Lunch choices only where a meeting is a block with lunch waves.
        QVERIFY(!section.row("1")->lunchPicker());
        QVERIFY(section.row("5")->lunchPicker());
        const QStringList footer = section.footerTexts();
        QCOMPARE(footer.size(), 4);
        QVERIFY(footer.at(0).startsWith("Type each class once, next to its period number"));
        // The last footer line is the school's own lunch note, taken from the set-up. The note is
        // optional, and the preset has to have one for this comparison to work.
        QCOMPARE(footer.at(3), *store.data().setup->lunchNote);
    }

    // Typed key by key: the field keeps focus and cursor while the entry comes and goes.
    void typingKeepsFocusAndCursor() {
        Folder folder(Presets::tarrowbyHigh());
        CalendarStore store;
        QWidget window;
        auto *section = new YourClassesSection(store, &window);
        window.resize(800, 900);
        window.show();
        // Keyboard focus needs a real window on the screen, unlike in the tests that only send
        // keys to a widget, so the test waits until the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&window, HvnTest::deadlineMs()));
        QLineEdit *field = section->row("3")->everyDayFields()->firstField();
        field->setFocus();
        // The window system may grant the focus a little later, so this is retried instead of
        // checked once.
        QTRY_VERIFY(field->hasFocus());
        const QString text = "Chem";
        // Each key saves the set-up, and the change comes back to the section. The field must come
        // through that unharmed: the same object, still focused, with the cursor after the new
        // letter. After the second key, for example, the file holds "Ch" and the cursor is at 2.
        for (int i = 0; i < text.size(); ++i) {
            QTest::keyClick(field, text.at(i).toLatin1());
            QVERIFY(field->hasFocus());
            QCOMPARE(field->cursorPosition(), i + 1);
            QCOMPARE(section->row("3")->everyDayFields()->firstField(), field);
            QCOMPARE(savedSetup(folder)
                         .value("myClasses")
                         .toObject()
                         .value("3")
                         .toObject()
                         .value("name")
                         .toString(),
                     text.left(i + 1));
        }
        // Back to the middle and type there: the cursor stays where the key went.
        QTest::keyClick(field, Qt::Key_Left);
        // Two steps left from position 4 put the cursor at 2, so the X lands between "Ch" and "em"
        // and the cursor ends at 3. Setting the field's text again after the save would send the
        // cursor to the end, at 5, which typing at the end can't reveal.
        QTest::keyClick(field, Qt::Key_Left);
        QTest::keyClick(field, 'X');
        QCOMPARE(field->text(), QString("ChXem"));
        QCOMPARE(field->cursorPosition(), 3);
        // Backspace deletes to the left of the cursor, so it first goes to the end; five presses
        // then clear the five letters of "ChXem".
        QTest::keyClick(field, Qt::Key_End);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(field->hasFocus());
        QCOMPARE(field->text(), QString());
        // A class with nothing left in it is removed from the file, while its row and field stay
        // in place for further typing.
        QVERIFY(!savedSetup(folder).value("myClasses").toObject().contains("3"));
        QCOMPARE(section->row("3")->everyDayFields()->firstField(), field);
    }

    void minisShowTwoFields() {
        Folder folder(Presets::tarrowbyHigh());
        CalendarStore store;
        YourClassesSection section(store);
        SlotFields *fields = section.row("2")->everyDayFields();
        QTest::keyClicks(fields->firstField(), "Bio Mini");
        QVERIFY(fields->secondField()->isHidden());
        // Turning minis on gives the first field a new meaning and keeps its text, so "Bio Mini"
        // becomes the first of the two classes.
        QTest::mouseClick(fields->minisBox(), Qt::LeftButton);
        QCOMPARE(fields->firstField()->placeholderText(), QString("First mini (X)"));
        QVERIFY(!fields->secondField()->isHidden());
        QCOMPARE(fields->secondField()->placeholderText(), QString("Second mini (Y)"));
        QCOMPARE(fields->minisBox()->toolTip(), QString("Two half-block classes"));
        QTest::keyClicks(fields->secondField(), "Speech");
        MyClass saved = folder.saved().myClasses.value("2");
        QCOMPARE(saved.name, QString("Bio Mini"));
        QVERIFY(saved.minis);
        QCOMPARE(saved.secondMini, QString("Speech"));
        // Turning minis off only hides the second field. Its text stays in the file, so "Speech"
        // is not lost if the box is ticked again.
        QTest::mouseClick(fields->minisBox(), Qt::LeftButton);
        QCOMPARE(fields->firstField()->placeholderText(), QString("Class name"));
        QCOMPARE(fields->firstField()->text(), QString("Bio Mini"));
        QVERIFY(fields->secondField()->isHidden());
        saved = folder.saved().myClasses.value("2");
        QVERIFY(!saved.minis);
        QCOMPARE(saved.secondMini, QString("Speech"));
    }

    void differentOnEachDay() {
        Folder folder(Presets::tarrowbyHigh());
        CalendarStore store;
        YourClassesSection section(store);
        PeriodRow *row = section.row("1");
        QTest::keyClicks(row->everyDayFields()->firstField(), "Bio");
        // Ticking the box gives each meeting a slot of its own that starts as a copy of the class,
        // so the student changes only the days that differ.
        QTest::mouseClick(row->differentBox(), Qt::LeftButton);
        MyClass saved = folder.saved().myClasses.value("1");
        // The slots are optional, so that they exist is checked before they are read.
        QVERIFY(saved.days);
        // The keys are rotation day indexes as text: "0" for Day A and "2" for Day C, the two days
        // on which Period 1 meets.
        QCOMPARE(saved.days->keys(), QStringList({"0", "2"}));
        QCOMPARE(saved.days->value("0").name, QString("Bio"));
        QCOMPARE(saved.days->value("2").name, QString("Bio"));
        QVERIFY(row->everyDayFields()->isHidden());
        QVERIFY(!row->differentText()->isHidden());
        QVERIFY(row->meetsLabel()->isHidden());
        QCOMPARE(row->dayTitles(), QStringList({"Day A · First Block", "Day C · Second Block"}));
        // The fields come in the same order as the titles, so index 1 is Day C.
        QCOMPARE(row->dayFields().size(), 2);
        QCOMPARE(row->dayFields().at(1)->firstField()->text(), QString("Bio"));
        QLineEdit *second = row->dayFields().at(1)->firstField();
        second->selectAll();
        QTest::keyClicks(second, "Chem");
        saved = folder.saved().myClasses.value("1");
        QCOMPARE(saved.days->value("0").name, QString("Bio"));
        QCOMPARE(saved.days->value("2").name, QString("Chem"));
        // Editing one day's slot leaves the other day alone and must not build the fields again,
        // so the pointer taken before typing still names the field.
        QCOMPARE(row->dayFields().at(1)->firstField(), second);
        // Off again: the first meeting's slot becomes the class.
        QTest::mouseClick(row->differentBox(), Qt::LeftButton);
        saved = folder.saved().myClasses.value("1");
        // The slots are dropped as a whole: Day A's "Bio" becomes the class again, and Day C's
        // "Chem" is gone with them.
        QVERIFY(!saved.days);
        QCOMPARE(saved.name, QString("Bio"));
        QVERIFY(!row->everyDayFields()->isHidden());
        QCOMPARE(row->everyDayFields()->firstField()->text(), QString("Bio"));
        QVERIFY(row->dayFields().isEmpty());
    }

    void labelThatMeetsNowhere() {
        Folder folder(presetWithStray());
        CalendarStore store;
        YourClassesSection section(store);
        PeriodRow *row = section.row("9");
        QVERIFY(row);
        // The list of meetings is empty, so only the leading word and its space remain.
        QCOMPARE(row->meetsLabel()->fullText(), QString("Meets "));
        QVERIFY(!row->lunchPicker());
        QTest::keyClicks(row->everyDayFields()->firstField(), "Study hall");
        QTest::mouseClick(row->differentBox(), Qt::LeftButton);
        MyClass saved = folder.saved().myClasses.value("9");
        QVERIFY(saved.days);
        // An empty set of slots is not the same as none: the box is on, but there is no day to
        // show a field for. That is why the class field is hidden while no day fields appear.
        QVERIFY(saved.days->isEmpty());
        QVERIFY(row->everyDayFields()->isHidden());
        QVERIFY(!row->differentText()->isHidden());
        QVERIFY(row->dayFields().isEmpty());
        // Off without a meeting to take the class from: the class keeps its own name.
        QTest::mouseClick(row->differentBox(), Qt::LeftButton);
        saved = folder.saved().myClasses.value("9");
        QVERIFY(!saved.days);
        QCOMPARE(saved.name, QString("Study hall"));
        QVERIFY(!row->everyDayFields()->isHidden());
    }

    void lunchChoice() {
        SchoolSetup s = Presets::tarrowbyHigh();
        // The lunch value 9 lies past the end of the block's waves and stands for a stored choice
        // that no longer fits.
        s.myClasses.insert(
            "6", MyClass{.name = "Theater", .minis = false, .secondMini = {}, .lunch = 9, .days = {}});
        Folder folder(s);
        CalendarStore store;
        YourClassesSection section(store);
        // Period 5's first meeting gives the block whose waves the picker is expected to list.
        const auto meetings = s.meetings("5");
        const QString block = meetings.at(0).block;
        const QList<LunchWave> waves = s.lunchWaves(block);
        // Entry 2 is picked below, which needs at least two waves after the prompt.
        QVERIFY(waves.size() >= 2);

        QComboBox *plain = section.row("5")->lunchPicker()->picker();
        QStringList expected{"Pick your lunch…"};
        for (const LunchWave &w : waves)
            expected.append(w.name + " · " + Period::time(w.start));
        QCOMPARE(items(plain), expected);
        QCOMPARE(plain->currentIndex(), 0);
        QCOMPARE(plain->toolTip(), QString("Pick the lunch wave on your schedule"));
        pick(plain, 2);
        // As in the grid, the prompt takes entry 0, so entry 2 saves wave 1.
        QCOMPARE(folder.saved().myClasses.value("5").lunch, std::optional<int>(1));
        pick(plain, 0);
        // The pick was the only thing stored for this period, so taking it back removes the whole
        // entry, not just its lunch value.
        QVERIFY(!folder.saved().myClasses.contains("5"));

        // A stored choice that is no wave selects nothing; the department suggests one.
        QComboBox *theater = section.row("6")->lunchPicker()->picker();
        // An index of -1 means that nothing is selected, which is different from the prompt at
        // entry 0, selected when no choice is stored.
        QCOMPARE(theater->currentIndex(), -1);
        // The suggestion takes the place of the prompt in entry 0 and is not a choice: the student
        // still has to pick a wave.
        QCOMPARE(theater->itemText(0), waves.at(0).name + " (suggested)");
        QCOMPARE(theater->toolTip(), QString("Suggested because of the class’s department: Science, Music, "
                                             "Theater, Tech, Family and Consumer Science"));
        // Typing the class away drops the suggestion.
        QLineEdit *name = section.row("6")->everyDayFields()->firstField();
        name->selectAll();
        // "Free" fits none of the departments, so the prompt comes back. The same picker object is
        // read again, which shows that it is updated in place while the name is typed.
        QTest::keyClicks(name, "Free");
        QCOMPARE(theater->itemText(0), QString("Pick your lunch…"));
    }

    void suggestionOutsideTheWaves() {
        SchoolSetup s = Presets::tarrowbyHigh();
        // Points each lunch rule at a wave far beyond those a block has, so a matching rule has no
        // wave to name.
        for (LunchRule &r : s.lunchRules)
            r.wave = 40;
        s.myClasses.insert(
            "5", MyClass{.name = "Biology", .minis = false, .secondMini = {}, .lunch = {}, .days = {}});
        Folder folder(s);
        CalendarStore store;
        YourClassesSection section(store);
        QComboBox *picker = section.row("5")->lunchPicker()->picker();
        // Without a wave to name, entry 0 falls back to the prompt. The tool tip still gives the
        // department as the reason, because the class does match a rule.
        QCOMPARE(picker->itemText(0), QString("Pick your lunch…"));
        QVERIFY(picker->toolTip().startsWith("Suggested because of the class’s department: "));
    }
};

HVN_SETUP_TEST_MAIN(TstSetup2Classes)
#include "tst_setup2_classes.moc"
