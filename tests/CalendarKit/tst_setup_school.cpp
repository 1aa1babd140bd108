// The school-year and rotation sections: every edit lands in data.json at once.
#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/RotationSection.h"
#include "CalendarKit/Setup/SchoolSection.h"
#include "CalendarKit/Setup/Stepper.h"
#include "ThemeKit/Label.h"
#include "tst_setup_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <memory>

using namespace CalendarKit;
using namespace SetupFixture;

namespace {
// Tests compare the whole footer text. The short one belongs to a rotation of fewer than two
// names, the long one to two or more.
const QString kShortFooter = "Same schedule every day? Leave this at 1.";
const QString kLongFooter =
    "Schools with a rotation (like Day 1–4 or A/B days) move to the next day on every school "
    "day. Days off are skipped. If the count ever gets off, pick a day on the Calendar and "
    "set its rotation day.";

// Changes only the two rotation fields of the fixture school. The index isn't checked against the
// list, so a test can store 7 as the first day of three names on purpose.
SchoolSetup withRotation(const QStringList &names, int first) {
    SchoolSetup s = school();
    s.rotation = names;
    s.firstRotation = first;
    return s;
}

// Keeps the box's order, so comparing with a plain list checks the number and order of the choices
// as well as their names.
QStringList choices(const QComboBox *box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Asks the section for its fields on every call, because stepping the count can replace them. With
// a one-day rotation there are none and the result is an empty list.
QStringList fieldTexts(const RotationSection &section) {
    QStringList texts;
    for (const QLineEdit *f : section.nameFields())
        texts.append(f->text());
    return texts;
}
} // namespace

// The order of the locals matters in these tests: the folder puts data.json in place, the store
// reads it when it is built, and the section is made from the store. They go away in reverse, so
// the section never outlives the store it refers to.
class TstSetupSchool : public QObject {
    Q_OBJECT

private slots:
    void schoolYearFieldsWriteAtOnce() {
        Folder folder;
        CalendarStore store;
        SchoolSection section(store);
        QCOMPARE(section.section()->header(), QString("School year"));
        QCOMPARE(section.nameField()->text(), QString("Test School"));
        QCOMPARE(section.firstDayPicker()->date(), QDate(2026, 9, 1));
        QCOMPARE(section.lastDayPicker()->date(), QDate(2027, 6, 15));
        QCOMPARE(section.nameField()->accessibleName(), QString("School name"));
        QCOMPARE(section.firstDayPicker()->accessibleName(), QString("First day of school"));
        QCOMPARE(section.lastDayPicker()->accessibleName(), QString("Last day of school"));

        // Setting the date is the only action here. No focus change or Return key follows, so the
        // saved file shows that the date change alone writes.
        section.firstDayPicker()->setDate(QDate(2026, 8, 25));
        QCOMPARE(folder.saved().firstDay, Day("2026-08-25"));
        // A last day before the first is taken as it is.
        section.lastDayPicker()->setDate(QDate(2026, 8, 1));
        QCOMPARE(folder.saved().lastDay, Day("2026-08-01"));
        // The first day is read again because the two dates might have been pulled into order. It
        // stays on 25 August although the year now ends on 1 August.
        QCOMPARE(folder.saved().firstDay, Day("2026-08-25"));

        // A change made elsewhere shows in place.
        store.update([](SchoolSetup &s) {
            s.schoolName = "Elm High";
            s.lastDay = Day("2027-06-20");
        });
        // The section was built before this update and isn't told of it by the test, so the new
        // texts can only have come through the store.
        QCOMPARE(section.nameField()->text(), QString("Elm High"));
        QCOMPARE(section.lastDayPicker()->date(), QDate(2027, 6, 20));
    }

    void clearingTheNameStoresEmptyText() {
        Folder folder;
        CalendarStore store;
        SchoolSection section(store);
        // Select and Backspace go through real key handling. Calling clear() or setText() would
        // not send QLineEdit's textEdited signal, which stands for an edit by the user.
        section.nameField()->selectAll();
        QTest::keyClick(section.nameField(), Qt::Key_Backspace);
        QCOMPARE(folder.saved().schoolName, QString());
        // The default "absent" would come back if the key were missing or not a string. This tells
        // a stored empty name from one that was left out.
        QCOMPARE(folder.json()["setup"].toObject()["schoolName"].toString("absent"), QString());
    }

    // Each row holds the names and first-day index before one click, the click's direction, and
    // both values afterwards. Indexes count from 0 while the made-up names count from 1.
    void steppingTheRotation_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("firstAfter");
        // A new day is named after the new count, whatever the other days are called: one name
        // gives "Day 2", four give "Day 5".
        QTest::newRow("1 → 2 adds Day 2")
            << QStringList{"Day 1"} << 0 << 1 << QStringList{"Day 1", "Day 2"} << 0;
        QTest::newRow("renamed 1 → 2 keeps the name")
            << QStringList{"Mon"} << 0 << 1 << QStringList{"Mon", "Day 2"} << 0;
        // Index 3 pointed at D. Three names leave the indexes 0 to 2, so the first day moves down
        // to 2, which is C.
        QTest::newRow("4 → 3 drops D, first day follows")
            << QStringList{"A", "B", "C", "D"} << 3 << -1 << QStringList{"A", "B", "C"} << 2;
        QTest::newRow("4 → 5 keeps the first day")
            << QStringList{"A", "B", "C", "D"} << 1 << 1 << QStringList{"A", "B", "C", "D", "Day 5"} << 1;
        QTest::newRow("2 → 1") << QStringList{"A", "B"} << 1 << -1 << QStringList{"A"} << 0;
        // A stored index can lie outside its list. After the click there are four names, so 7
        // comes down to the last valid index, 3.
        QTest::newRow("first day beyond the list comes back")
            << QStringList{"A", "B", "C"} << 7 << 1 << QStringList{"A", "B", "C", "Day 4"} << 3;
        // An empty list is shown as a count of 0, yet the up button must work. One click makes
        // "Day 1", with index 0 now pointing at a real entry.
        QTest::newRow("no days at all → 1") << QStringList{} << 0 << 1 << QStringList{"Day 1"} << 0;
    }
    void steppingTheRotation() {
        QFETCH(QStringList, names);
        QFETCH(int, first);
        QFETCH(int, step);
        QFETCH(QStringList, after);
        QFETCH(int, firstAfter);
        Folder folder(withRotation(names, first));
        CalendarStore store;
        RotationSection section(store);
        QCOMPARE(section.countLabel()->fullText(), QString("Days in the rotation: %1").arg(names.size()));
        // Only the sign of step is used. Each row makes a single click, whatever the size of the
        // number.
        QAbstractButton *button = step > 0 ? section.stepper()->upButton() : section.stepper()->downButton();
        // click() does nothing on a disabled button, so without this check a wrong button state
        // would show up only later as a puzzling difference in the names.
        QVERIFY(button->isEnabled());
        button->click();
        QCOMPARE(folder.saved().rotation, after);
        QCOMPARE(folder.saved().firstRotation, firstAfter);
        QCOMPARE(section.countLabel()->fullText(), QString("Days in the rotation: %1").arg(after.size()));
        // Two is the turning point for the whole section: below it come the short footer, no name
        // fields and an empty list of field texts.
        QCOMPARE(section.section()->footer(), after.size() < 2 ? kShortFooter : kLongFooter);
        QCOMPARE(section.showsNames(), after.size() >= 2);
        QCOMPARE(fieldTexts(section), after.size() >= 2 ? after : QStringList());
        // With one day there is no name field, so at(0) and last() would reach into an empty list.
        if (after.size() >= 2) {
            QCOMPARE(choices(section.firstDayPicker()), after);
            QCOMPARE(section.firstDayPicker()->currentIndex(), firstAfter);
            QCOMPARE(section.nameFields().at(0)->accessibleName(), QString("Name of rotation day 1"));
            QCOMPARE(section.nameFields().last()->accessibleName(),
                     QString("Name of rotation day %1").arg(after.size()));
        }
    }

    // − then + while the screen stays open undoes the −: the name and the first day come back. Steps:
    // "-" and "+" click the stepper, "^" picks the day above as the first day by key, "o" closes the
    // section and opens a new one.
    void minusThenPlusPutsBack_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("firstAfter");
        const QStringList abcd{"A", "B", "C", "D"};
        // "-" removes D and moves the index from 3 to 2. "+" brings D back, and the index returns
        // to 3 with it.
        QTest::newRow("D, the first day, comes back as it") << abcd << 3 << "-+" << abcd << 3;
        QTest::newRow("another first day stays") << abcd << 1 << "-+" << abcd << 1;
        QTest::newRow("two down, two up") << abcd << 3 << "--++" << abcd << 3;
        // Two names are left after "--", with index 1. One "+" returns C but not D, so the index
        // rises only to 2, the last of three.
        QTest::newRow("two down, one up") << abcd << 3 << "--+" << QStringList{"A", "B", "C"} << 2;
        QTest::newRow("down to one and back")
            << QStringList{"Red", "White"} << 1 << "-+" << QStringList{"Red", "White"} << 1;
        // After "-" the first day is C at index 2. The Up key picks B at index 1, and this choice
        // beats the remembered 3 when "+" brings D back.
        QTest::newRow("first day picked in between stays") << abcd << 3 << "-^+" << abcd << 1;
        // The first "+" uses up the remembered D. The second finds nothing to bring back and makes
        // a name from the count, "Day 5".
        QTest::newRow("up past what was taken")
            << abcd << 3 << "-++" << QStringList{"A", "B", "C", "D", "Day 5"} << 3;
        // The memory of removed days belongs to the open section, not to the saved data. The new
        // section knows nothing of D, so it adds "Day 4" and leaves the first day at index 2.
        QTest::newRow("screen opened again")
            << abcd << 3 << "-o+" << QStringList{"A", "B", "C", "Day 4"} << 2;
    }
    void minusThenPlusPutsBack() {
        QFETCH(QStringList, names);
        QFETCH(int, first);
        QFETCH(QString, steps);
        QFETCH(QStringList, after);
        QFETCH(int, firstAfter);
        Folder folder(withRotation(names, first));
        CalendarStore store;
        QWidget window;
        // The section has both a parent and an owning pointer. This works because it is declared
        // after the window and so is deleted first; a deleted child takes itself off its parent's
        // list, and the window won't delete it again.
        auto section = std::make_unique<RotationSection>(store, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (const QChar step : steps) {
            if (step == QLatin1Char('o')) {
                // The new section is built before the old one is deleted, so for a moment both
                // hang on the same store. It needs its own show(), since a child added to a
                // visible window stays hidden until asked.
                section = std::make_unique<RotationSection>(store, &window);
                section->show();
                continue;
            }
            if (step == QLatin1Char('^')) {
                QComboBox *picker = section->firstDayPicker();
                picker->setFocus(Qt::TabFocusReason);
                // Up on a closed combo box picks the entry before the current one and counts as a
                // choice by the user, unlike setCurrentIndex().
                QTest::keyClick(picker, Qt::Key_Up);
                continue;
            }
            QAbstractButton *button =
                step == QLatin1Char('+') ? section->stepper()->upButton() : section->stepper()->downButton();
            QVERIFY(button->isEnabled());
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        }
        QCOMPARE(folder.saved().rotation, after);
        QCOMPARE(folder.saved().firstRotation, firstAfter);
        // Each row ends with at least two names, so the fields and the picker are there to be
        // compared without a guard.
        QCOMPARE(fieldTexts(*section), after);
        QCOMPARE(section->firstDayPicker()->currentIndex(), firstAfter);
    }

    void theStepperStopsAtOneAndTen() {
        Folder folder(withRotation({"A"}, 0));
        CalendarStore store;
        RotationSection section(store);
        QVERIFY(!section.stepper()->downButton()->isEnabled());
        // Starting from one name, nine clicks reach ten. The other three turns find the button
        // disabled and do nothing, so the loop also shows that the limit holds.
        for (int i = 0; i < 12; ++i)
            if (section.stepper()->upButton()->isEnabled()) section.stepper()->upButton()->click();
        QCOMPARE(folder.saved().rotation.size(), 10);
        QCOMPARE(folder.saved().rotation.last(), QString("Day 10"));
        QVERIFY(!section.stepper()->upButton()->isEnabled());
        // The write itself keeps the count inside 1 … 10.
        section.setCount(11);
        QCOMPARE(folder.saved().rotation.size(), 10);
        // The call goes past the stepper's disabled button. Zero is raised to one, and names are
        // cut from the end, so "A" is the one that stays.
        section.setCount(0);
        QCOMPARE(folder.saved().rotation, QStringList{"A"});
        QCOMPARE(section.section()->footer(), kShortFooter);
        QVERIFY(!section.showsNames());
    }

    void namesAndTheFirstDayPicker() {
        Folder folder;
        CalendarStore store;
        RotationSection section(store);
        QCOMPARE(section.section()->header(), QString("Rotation"));
        QCOMPARE(section.section()->footer(), kLongFooter);
        QCOMPARE(fieldTexts(section), (QStringList{"A", "B", "C", "D"}));
        QCOMPARE(choices(section.firstDayPicker()), (QStringList{"A", "B", "C", "D"}));
        QCOMPARE(section.firstDayPicker()->currentIndex(), 3);
        QCOMPARE(section.firstDayPicker()->accessibleName(), QString("The first day of school is"));

        // Picking a day writes its position.
        emit section.firstDayPicker()->activated(1);
        // Sending activated by hand does not move the combo box itself, so the 1 that was saved
        // came with the signal. The index check near the end of the test then shows that the
        // picker followed the store.
        QCOMPARE(folder.saved().firstRotation, 1);

        // Renaming is stored as typed and the picker follows; clearing a name stores it empty.
        QLineEdit *second = section.nameFields().at(1);
        // With the old text selected, the first key replaces it. Each key after that is an edit of
        // its own, and the blanks at both ends must survive them all.
        second->selectAll();
        QTest::keyClicks(second, " Blue ");
        QCOMPARE(folder.saved().rotation.at(1), QString(" Blue "));
        QCOMPARE(section.firstDayPicker()->itemText(1), QString(" Blue "));
        second->selectAll();
        QTest::keyClick(second, Qt::Key_Delete);
        QCOMPARE(folder.saved().rotation, (QStringList{"A", "", "C", "D"}));
        QCOMPARE(choices(section.firstDayPicker()), (QStringList{"A", "", "C", "D"}));
        // The item texts changed twice since day 1 was picked. The selection has to stay on its
        // position, even though the entry there is now empty.
        QCOMPARE(section.firstDayPicker()->currentIndex(), 1);
        // Renaming never rebuilds the fields.
        QCOMPARE(section.nameFields().at(1), second);
    }

    void aFirstDayBeyondTheListSelectsNothing() {
        Folder folder(withRotation({"A", "B"}, 5));
        CalendarStore store;
        RotationSection section(store);
        // Unlike a step of the count, opening the section doesn't move a bad index to the nearest
        // day. Index 5 with two names is shown as no selection, -1, until the user picks one.
        QCOMPARE(section.firstDayPicker()->currentIndex(), -1);
        emit section.firstDayPicker()->activated(0);
        QCOMPARE(folder.saved().firstRotation, 0);
        QCOMPARE(section.firstDayPicker()->currentIndex(), 0);
    }

    void aNameWriteForAGonePositionIsDropped() {
        Folder folder;
        CalendarStore store;
        RotationSection section(store);
        // The pointer is taken while there are four names. The update below cuts the list to two,
        // which leaves this field standing for index 3, a position that no longer exists.
        QLineEdit *fourth = section.nameFields().at(3);
        store.update([](SchoolSetup &s) { s.rotation = {"A", "B"}; });
        QCOMPARE(section.nameFields().size(), 2);
        // The old field still exists until the event loop drops it; an edit in it changes nothing.
        emit fourth->textEdited("Z");
        // The late edit must neither write past the end of the list nor make it longer again.
        QCOMPARE(folder.saved().rotation, (QStringList{"A", "B"}));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included below it
// for the test to link.
HVN_SETUP_TEST_MAIN(TstSetupSchool)
#include "tst_setup_school.moc"
