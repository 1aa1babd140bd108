// The Setup tab as a whole: which sections show in which order for each kind of set-up, the offer
// of the preset school, and the two ways to start over, each behind an alert that only its first
// button passes. Homework, preferences and the calendar feed survive every replacement.
#include "AccessibleNames.h"
#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/Screens/CalendarScreen.h"
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Setup/BellSection.h"
#include "CalendarKit/Setup/ClassesSection.h"
#include "CalendarKit/Setup/DatesSection.h"
#include "CalendarKit/Setup/LunchWaveEditor.h"
#include "CalendarKit/Setup/PeriodRow.h"
#include "CalendarKit/Setup/PrefsSection.h"
#include "CalendarKit/Setup/RotationSection.h"
#include "CalendarKit/Setup/ScheduleEditor.h"
#include "CalendarKit/Setup/SchoolSection.h"
#include "CalendarKit/Setup/SchoologySection.h"
#include "CalendarKit/Setup/SetupView.h"
#include "CalendarKit/Setup/ShareSection.h"
#include "CalendarKit/Setup/SlotFields.h"
#include "CalendarKit/Setup/YourClassesSection.h"
#include "Platform/Sandbox.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolButton.h"
#include "servers/Deadline.h"
#include "tst_setup2_fixture.h"
#include "tst_setup_fixture.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimeEdit>

using namespace CalendarKit;
using namespace SetupFixture;
using Setup2Fixture::Alert;
using Setup2Fixture::answerNextAlert;

namespace {
// Gives the sections in the order the view shows them. The offer and the start-over section are
// recognised by pointer, the latter through the parent of its reset button; a different widget
// goes by its class name without the namespace, so "CalendarKit::DatesSection" becomes
// "DatesSection".
QStringList order(const SetupView &view) {
    QStringList names;
    for (QWidget *w : view.sections())
        names.append(w == view.presetOffer() ? QString("offer")
                     : w == view.resetPresetButton()->parentWidget()
                         ? QString("start over")
                         : QString(w->metaObject()->className()).remove("CalendarKit::"));
    return names;
}

// A set-up worth keeping, with homework, a preference and a feed state beside it.
void fillAround(CalendarStore &store) {
    // Homework, settings and feed each get a value here, because a test that compares them before
    // and after a replacement would prove nothing if they were empty from the start.
    store.addHomework("Lab report", "Chemistry", Day("2026-10-16"));
    // Takes edit, which hands over the whole AppData: the settings and the feed lie beside the
    // set-up, while the callbacks given to update reach only the SchoolSetup.
    store.edit([](AppData &d) {
        d.settings.showSeconds = true;
        FeedState feed;
        feed.daysOff.insert(Day("2026-11-03"), "Election day");
        feed.ignored.append(Day("2026-11-03"));
        d.feed = feed;
    });
}

// A set-up with every id taken out: the makers give new ids each time.
QByteArray withoutIds(const std::optional<SchoolSetup> &setup) {
    // No set-up gives empty bytes, so a comparison with a real school fails instead of reading an
    // empty optional.
    if (!setup) return {};
    QByteArray json = QJsonDocument(toJson(*setup).toObject()).toJson(QJsonDocument::Compact);
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression uuid(
        "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}");
    // Every id becomes the same word, so two set-ups compare equal when their names, times and
    // structure do. Which set of bell times an id points to is not part of the comparison.
    return QString::fromUtf8(json).replace(uuid, "ID").toUtf8();
}

// The raw bytes, not the parsed set-up: a file written again with equal data but other text would
// show up as a difference.
QByteArray fileBytes(const Folder &f) {
    QFile file(f.file());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}
} // namespace

// Each test builds the same chain: a Folder with the set-up to start from, a CalendarStore that
// takes it up, then a SetupView on that store. The order matters in both directions, since the
// view holds on to the store and locals are destroyed in reverse. Results are read back from the
// folder's file where saving is the point, and from the view where the form is.
class TstSetup2View : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before the first test function, so the sandbox is on before a store or
    // view exists.
    void initTestCase() { Platform::Sandbox::setOn(true); }

    void sectionOrder_data() {
        QTest::addColumn<bool>("preset");
        QTest::addColumn<QStringList>("sections");
        // A school of typed classes leads with the offer and has its class grid after the bell
        // times, since the grid is made of the blocks named there.
        QTest::newRow("typed classes")
            << false << QStringList{"offer",          "SchoolSection",    "RotationSection", "BellSection",
                                    "ClassesSection", "SchoologySection", "DatesSection",    "ShareSection",
                                    "PrefsSection",   "start over"};
        // Classes by period come first here, and neither the offer nor the class grid is in the
        // list.
        QTest::newRow("period numbers")
            << true << QStringList{"YourClassesSection", "SchoologySection", "SchoolSection",
                                   "RotationSection",    "BellSection",      "DatesSection",
                                   "ShareSection",       "PrefsSection",     "start over"};
    }
    void sectionOrder() {
        QFETCH(bool, preset);
        QFETCH(QStringList, sections);
        Folder folder(preset ? Presets::tarrowbyHigh() : school());
        CalendarStore store;
        SetupView view(store);
        // Asked straight after construction with no turn of the event loop: the sections are in
        // place once the constructor returns.
        QCOMPARE(order(view), sections);
        QCOMPARE(view.resetPresetButton()->text(), QString("Start over with Tarrowby High School…"));
        QCOMPARE(view.resetBlankButton()->text(), QString("Set up a different school…"));
        // This runs for the preset row too, where the offer is not among the sections, so its
        // button must exist even while the offer is left out.
        QCOMPARE(view.presetButton()->text(), QString("Use Tarrowby High School 2026–27"));
    }

    // The name is compared as it stands, letter case and blanks included, so a near match still
    // gets the offer.
    void presetOfferByExactName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("offered");
        QTest::newRow("the preset's name") << "Tarrowby High School" << false;
        QTest::newRow("other letter case") << "tarrowby high school" << true;
        QTest::newRow("trailing blank") << "Tarrowby High School " << true;
        QTest::newRow("another school") << "Test School" << true;
    }
    void presetOfferByExactName() {
        QFETCH(QString, name);
        QFETCH(bool, offered);
        // Starts from the complete preset and changes nothing but the name, so the name alone
        // decides the outcome of each row.
        SchoolSetup s = Presets::tarrowbyHigh();
        s.schoolName = name;
        Folder folder(s);
        CalendarStore store;
        SetupView view(store);
        QCOMPARE(view.sections().contains(view.presetOffer()), offered);
    }

    void noSetupShowsNothing() {
        Folder folder(std::nullopt);
        // Set only while the store is constructed, which is when it counts, and unset at once so
        // that later tests in the same process do not start blank as well.
        qputenv("BQ_BLANK", "1");
        CalendarStore store;
        qunsetenv("BQ_BLANK");
        // Secures the premise: with a set-up in the store the checks below would be about
        // something else.
        QVERIFY(!store.data().setup);
        SetupView view(store);
        QVERIFY(view.sections().isEmpty());
        // Uses isHidden because the view is never shown here, and isVisible would be false for a
        // form that is not hidden too.
        QVERIFY(view.form()->isHidden());
        // Searches the whole widget tree, so a section that was built but left out of sections()
        // is caught as well.
        QVERIFY(view.findChildren<DatesSection *>().isEmpty());
        QVERIFY(view.findChildren<SchoolSection *>().isEmpty());
    }

    void cancellingChangesNothing_data() {
        QTest::addColumn<int>("which"); // 0 offer, 1 start over with the preset, 2 a different school
        QTest::newRow("preset offer") << 0;
        QTest::newRow("start over") << 1;
        QTest::newRow("different school") << 2;
    }
    void cancellingChangesNothing() {
        QFETCH(int, which);
        Folder folder;
        CalendarStore store;
        fillAround(store);
        SetupView view(store);
        // Both snapshots are taken after fillAround and after the view is built, so whatever those
        // write does not count as a change made by the cancelled alert.
        const QByteArray before = fileBytes(folder);
        const AppData data = store.data();
        Alert alert;
        // Armed before the click, because the alert has to be answered while the click is still
        // being handled; the checks follow as soon as mouseClick returns.
        answerNextAlert(&alert, "Cancel");
        QAbstractButton *button = which == 0   ? view.presetButton()
                                  : which == 1 ? view.resetPresetButton()
                                               : view.resetBlankButton();
        QTest::mouseClick(button, Qt::LeftButton);
        // Without this the test would also pass if the button opened no alert at all, since
        // nothing would change then either.
        QVERIFY(alert.seen);
        QCOMPARE(alert.buttons.last(), QString("Cancel"));
        // Memory and disk are compared separately: a change kept only in the store, or written
        // only to the file, fails one of the two.
        QCOMPARE(store.data(), data);
        QCOMPARE(fileBytes(folder), before);
    }

    void useThePreset() {
        SchoolSetup s = school();
        // A class and a lunch pick for the preset to clear; starting without them, the two isEmpty
        // checks further down would hold from the beginning.
        s.classes = {{"0|Period 1", "Algebra"}};
        s.lunchPick = {{"0|Period 3", 1}};
        Folder folder(s);
        CalendarStore store;
        fillAround(store);
        // Taken once fillAround has run, so the comparisons at the end expect the homework,
        // setting and feed it added.
        const AppData before = store.data();
        SetupView view(store);
        Alert alert;
        answerNextAlert(&alert, "Use Tarrowby High School");
        QTest::mouseClick(view.presetButton(), Qt::LeftButton);
        QCOMPARE(alert.message, QString("Use Tarrowby High School 2026–27?"));
        QCOMPARE(
            alert.informative,
            QString("This replaces your bell times, rotation, and days off with Tarrowby High School’s "
                    "official 2026–27 schedule. Your homework stays. Then type your 8 classes under Your "
                    "classes."));
        // The order counts: the button that goes ahead is first and Cancel is last.
        QCOMPARE(alert.buttons, QStringList({"Use Tarrowby High School", "Cancel"}));
        QCOMPARE(alert.defaultButton, QString("Use Tarrowby High School"));
        // Read from the file and not from the store, which shows that the replacement was saved by
        // the time the click returned.
        const AppData saved = fromJson<AppData>(folder.json());
        // Compared without ids, because this call makes a second preset whose ids differ from
        // those of the one that was saved.
        QCOMPARE(withoutIds(saved.setup), withoutIds(Presets::tarrowbyHigh()));
        QVERIFY(saved.setup->classes.isEmpty());
        QVERIFY(saved.setup->lunchPick.isEmpty());
        QCOMPARE(saved.homework, before.homework);
        QCOMPARE(saved.settings, before.settings);
        QCOMPARE(saved.feed, before.feed);
        // The form follows: no offer, classes by period first.
        QTest::qWait(0);
        // The form is asked only after the event loop has had a turn, so a rebuild that waits for
        // the loop is done by now.
        QVERIFY(!view.sections().contains(view.presetOffer()));
        QCOMPARE(order(view).first(), QString("YourClassesSection"));
    }

    // The two ways to start over share one test. The blank column picks the button, the expected
    // set-up and the sections expected afterwards.
    void startOver_data() {
        QTest::addColumn<bool>("blank");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("informative");
        QTest::newRow("preset")
            << false << "Start over with Tarrowby High School?"
            << "This puts back Tarrowby High School’s official 2026–27 schedule and clears your "
               "classes. Your homework list stays.";
        QTest::newRow("different school")
            << true << "Set up a different school?"
            << "You’ll start from a blank school and type in its bell times, classes, and days off. Your "
               "homework list stays.";
    }
    void startOver() {
        QFETCH(bool, blank);
        QFETCH(QString, message);
        QFETCH(QString, informative);
        SchoolSetup s = Presets::tarrowbyHigh();
        // One class under period 1, so that an empty myClasses afterwards means it was cleared.
        s.myClasses = {
            {"1", MyClass{.name = "Bio", .minis = false, .secondMini = {}, .lunch = 1, .days = {}}}};
        Folder folder(s);
        CalendarStore store;
        fillAround(store);
        const AppData before = store.data();
        SetupView view(store);
        // The offer is absent at the start, so when it shows up after choosing a different school
        // it was the replacement that brought it.
        QVERIFY(!view.sections().contains(view.presetOffer()));
        Alert alert;
        answerNextAlert(&alert, "Start Over");
        // Both alerts have a button named "Start Over", so the answer armed above fits either one.
        // The message and the text below tell which alert it was.
        QTest::mouseClick(blank ? view.resetBlankButton() : view.resetPresetButton(), Qt::LeftButton);
        QCOMPARE(alert.message, message);
        QCOMPARE(alert.informative, informative);
        QCOMPARE(alert.buttons, QStringList({"Start Over", "Cancel"}));
        QCOMPARE(alert.defaultButton, QString("Start Over"));
        const AppData saved = fromJson<AppData>(folder.json());
        // The blank school depends on the day it is made for, so the expected one is made for the
        // fixed day 2026-10-14.
        QCOMPARE(withoutIds(saved.setup),
                 withoutIds(blank ? SchoolSetup::starter(Day("2026-10-14")) : Presets::tarrowbyHigh()));
        QVERIFY(saved.setup->myClasses.isEmpty());
        QCOMPARE(saved.homework, before.homework);
        QCOMPARE(saved.settings, before.settings);
        QCOMPARE(saved.feed, before.feed);
        // Gives the event loop a turn before the form is asked for its sections.
        QTest::qWait(0);
        QCOMPARE(view.sections().contains(view.presetOffer()), blank);
        // With a blank school the offer takes index 0 and SchoolSection follows at 1; with the
        // preset there is no offer and YourClassesSection is at 0.
        QCOMPARE(order(view).at(blank ? 1 : 0), QString(blank ? "SchoolSection" : "YourClassesSection"));
    }

    // Key by key in the whole tab: each keystroke saves, and the field keeps focus and cursor.
    void typingInTheTab() {
        Folder folder(Presets::tarrowbyHigh());
        CalendarStore store;
        SetupView view(store);
        view.resize(820, 700);
        view.show();
        // A widget has focus only in an active window, so the view has to be on screen before the
        // field is asked to take it.
        QVERIFY(QTest::qWaitForWindowExposed(&view, HvnTest::deadlineMs()));
        auto *classes = view.findChild<YourClassesSection *>();
        QLineEdit *field = classes->row("4")->everyDayFields()->firstField();
        field->setFocus();
        // Focus can arrive through events, so this waits for it instead of checking once.
        QTRY_VERIFY(field->hasFocus());
        // One key at a time with a turn of the event loop after each, so that a form rebuilt
        // because of the save would lose the focus here and be noticed.
        for (const QChar c : QString("Art")) {
            QTest::keyClick(field, c.toLatin1());
            QTest::qWait(0);
            QVERIFY(field->hasFocus());
            // The cursor belongs after the last letter: 1 after "A", 2 after "Ar", 3 after "Art".
            // Setting the text again from the saved value could move it.
            QCOMPARE(field->cursorPosition(), field->text().size());
        }
        // Saved while the field still has the focus: leaving it or pressing Return is not needed.
        QCOMPARE(folder.saved().myClasses.value("4").name, QString("Art"));
        // Three presses for the three letters of "Art", which leaves the field empty.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(field, Qt::Key_Backspace);
            QTest::qWait(0);
            QVERIFY(field->hasFocus());
        }
        // An emptied name removes the entry for period 4; it is not kept with a blank name.
        QVERIFY(!folder.saved().myClasses.contains("4"));
        // The same pointer as at the start, so the row was kept through all six saves and not
        // built again.
        QCOMPARE(classes->row("4")->everyDayFields()->firstField(), field);
    }

    // A screen reader names every picker of the tab, each set of bell times opened in turn; a
    // block's fields carry the block's name as its field shows it, a lunch wave's also its block's.
    void everyPickerIsNamed() {
        Folder folder(Presets::tarrowbyHigh());
        CalendarStore store;
        SetupView view(store);
        view.resize(820, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, HvnTest::deadlineMs()));
        auto *bells = view.findChild<BellSection *>();
        // With a single set the loop below would never go from one open set to the next.
        QVERIFY(bells->groups().size() > 1);
        QStringList unnamed;
        int pickers = 0;
        // Looks at the pickers on show at the moment of the call, so it is called again for each
        // opened set. The time fields are found as QAbstractSpinBox, the base class of QTimeEdit.
        auto check = [&] {
            QList<QWidget *> all;
            for (QComboBox *c : view.findChildren<QComboBox *>())
                all << c;
            for (QAbstractSpinBox *s : view.findChildren<QAbstractSpinBox *>())
                all << s;
            for (QWidget *w : all) {
                // Leaves out pickers hidden inside the view, such as those of a folded group; one
                // that is merely scrolled out of sight still counts.
                if (!w->isVisibleTo(&view)) continue;
                ++pickers;
                // Trimmed, so a name of blanks counts as none. The parent's class goes into the
                // report because the picker's own class does not tell where it is.
                if (QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).trimmed().isEmpty())
                    unnamed << QString::fromLatin1(w->metaObject()->className()) + " in " +
                                   QString::fromLatin1(w->parentWidget()->metaObject()->className());
            }
        };
        for (const BellSection::Group &g : bells->groups()) {
            // Toggled only when closed, as toggling an open group would close it and leave no
            // editor. Opening a group closes the one before.
            if (!g.group->isExpanded()) g.group->toggle();
            QTest::qWait(0);
            QVERIFY(bells->openEditor());
            check();
            for (const ScheduleEditor::Row &row : bells->openEditor()->rows()) {
                // An empty block name would weaken the prefix checks that follow to a bare "Start
                // of ".
                QVERIFY(!row.name->text().isEmpty());
                // Only the beginning is compared, which leaves room for words after the block's
                // name.
                QVERIFY2(row.start->accessibleName().startsWith("Start of " + row.name->text()),
                         qPrintable(row.start->accessibleName()));
                QVERIFY(row.end->accessibleName().startsWith("End of " + row.name->text()));
                QVERIFY(row.name->accessibleName().startsWith("Name of " + row.name->text()));
                for (const LunchWaveEditor::Row &wave : row.lunches->rows())
                    QVERIFY2(wave.start->accessibleName().startsWith("Start of " + wave.name->text() +
                                                                     " in " + row.name->text()),
                             qPrintable(wave.start->accessibleName()));
            }
        }
        // The count runs over all passes, so a picker outside the bell times is counted once per
        // set. It guards against a search that finds nothing and so reports nothing unnamed.
        QVERIFY(pickers > 20);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));

        // Renamed by typing, the pickers follow.
        const ScheduleEditor::Row row = bells->openEditor()->rows().first();
        // The row is a copy, but its members point at the live widgets. It comes from the set
        // opened last, the one whose editor is still there.
        row.name->setFocus();
        // Selects the whole name, so the typed text replaces it instead of being added to it.
        QTest::keyClick(row.name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(row.name, "Homeroom");
        // Checked with no wait: the names of the pickers change within the handling of the
        // keystroke.
        QCOMPARE(row.start->accessibleName(), QString("Start of Homeroom"));
        QCOMPARE(row.name->accessibleName(), QString("Name of Homeroom"));
        // Blank, the block is told by its place.
        QTest::keyClick(row.name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(row.name, Qt::Key_Delete);
        // Places count from 1, so the first row, index 0, is "block 1".
        QCOMPARE(row.end->accessibleName(), QString("End of block 1"));
        QCOMPARE(row.remove->accessibleName(), QString("Remove block 1"));
    }

    // Every control of the tab (buttons, fields, pickers, toggles, fold-out headers) has a name that
    // tells it from the others of its kind, each set of bell times opened in turn with its lunch
    // waves shown: the fields of each period, block and lunch wave say whose they are, also where
    // two blocks share a name or one has none; a fold-out says whether it is open.
    void everyControlIsToldApart_data() {
        QTest::addColumn<bool>("preset");
        QTest::newRow("preset school") << true;
        QTest::newRow("own school") << false;
    }
    void everyControlIsToldApart() {
        QFETCH(bool, preset);
        SchoolSetup own = school();
        // Two blocks of one name and one without a name, and a day off to remove.
        own.schedules[0].periods.append(period("Lunch", 680, 700, false));
        // A block without a name, which the controls can tell only by its place.
        own.schedules[0].periods.append(period("", 705, 750));
        // Period 3 stays at index 3 because the new blocks were added behind it. It already has a
        // wave named L1, so two of its waves now share a name.
        own.schedules[0].periods[3].lunches->append({QUuid::createUuid(), "L1", 670, 675});
        Folder folder(preset ? std::optional<SchoolSetup>(Presets::tarrowbyHigh()) : own);
        CalendarStore store;
        // Two days off, so that the controls of one row have another row to be told apart from.
        store.setKind(DayKind::off, Day("2026-11-03"), "Election day");
        store.setKind(DayKind::off, Day("2026-11-04"), "Teacher day");
        SetupView view(store);
        view.resize(820, 700);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, HvnTest::deadlineMs()));
        auto *bells = view.findChild<BellSection *>();
        QVERIFY(!bells->groups().isEmpty());
        QStringList faults;
        int controls = 0;
        for (const BellSection::Group &g : bells->groups()) {
            if (!g.group->isExpanded()) g.group->toggle();
            QTest::qWait(0);
            QVERIFY(bells->openEditor());
            for (const ScheduleEditor::Row &row : bells->openEditor()->rows()) {
                // The lunch waves are hidden for a block that is not a class, so there is no
                // header to read.
                if (!row.lunches->isVisibleTo(&view)) continue;
                // Each lunch-wave header says whose waves it folds and whether they show.
                Disclosure *lunches = row.lunches->group();
                QAccessibleInterface *header = QAccessible::queryAccessibleInterface(lunches->header());
                const int waves = int(row.lunches->rows().size());
                // Cutting "Name of " from the field's accessible name leaves the block as the
                // field tells it, including whatever sets it apart from a namesake. Period 3 of
                // the own school reads "Lunch waves in Period 3: 3".
                QCOMPARE(header->text(QAccessible::Name),
                         "Lunch waves in " + row.name->accessibleName().mid(QString("Name of ").size()) +
                             ": " + (waves ? QString::number(waves) : QString("none")));
                // Closed first and open last: both states are checked, and the waves are left
                // unfolded so that their controls are part of the listing below.
                for (bool open : {false, true}) {
                    if (lunches->isExpanded() != open) lunches->toggle();
                    QCOMPARE(header->state().expanded, open);
                    QCOMPARE(header->state().collapsed, !open);
                }
            }
            QTest::qWait(0);
            // The largest number seen at one time, not a sum over the sets, so the check for more
            // than 30 is about a single state of the tab.
            controls = std::max(controls, int(AccessibleNames::controls(&view).size()));
            // Controls outside the bell times turn up in each pass, so a fault already noted is
            // not listed again.
            for (const QString &f : AccessibleNames::faults(&view))
                if (!faults.contains(f)) faults << f;
        }
        QVERIFY(controls > 30);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // What follows is about the class grid, which only the school of typed classes has.
        if (preset) return;
        // A picker of the class grid: read by its row and column as the grid shows them, with its
        // choice as its value, also once the day is renamed.
        QComboBox *lunch = view.findChild<ClassesSection *>()->lunchPicker(1, "Period 3");
        // Index 1 is the second day of the rotation, called B, so the picker reads "Your lunch,
        // Period 3, B".
        QVERIFY(lunch);
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(lunch);
        QCOMPARE(read->text(QAccessible::Name), QString("Your lunch, Period 3, B"));
        QCOMPARE(read->text(QAccessible::Value), QString("Pick…"));
        // The block without a name has no row title: its field reads as it shows.
        QCOMPARE(AccessibleNames::nameOf(view.findChild<ClassesSection *>()->classField(0, "")),
                 QString("Class, A"));
        // Renames the same day, index 1. The interface fetched before the change is read again, so
        // the picker itself must live on with a new name.
        store.update([](SchoolSetup &s) { s.rotation[1] = "Blue"; });
        QTRY_COMPARE(read->text(QAccessible::Name), QString("Your lunch, Period 3, Blue"));
        QCOMPARE(read->text(QAccessible::Value), QString("Pick…"));
    }

    // No text of the tool's four tabs names what this build lacks (a menu bar, a Mac and its
    // settings, Files' old name, Siri, a chip): every label, button, choice, hint, tooltip and name.
    void speaksOnlyOfThingsThisBuildHas() {
        Folder folder(Presets::tarrowbyHigh());
        CalendarStore store;
        // The whole screen and not only the Setup tab, because the rule is for the texts of all
        // tabs.
        CalendarScreen screen(store);
        screen.resize(1000, 760);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen, HvnTest::deadlineMs()));
        // The first group ignores letter case and matches inside words; the others want the exact
        // case and whole words, so "Mac" and "Macs" match but "machine" does not.
        static const QRegularExpression foreign(
            "(?i:menu ?bar|system settings|system preferences|finder|siri|applications folder)|\\bMacs?\\b|"
            "\\bmacOS\\b|\\bM1\\b|\\bDock\\b");
        QStringList found;
        int texts = 0;
        // Empty texts are skipped before counting, so the count at the end stands for texts that
        // were really read.
        auto look = [&](const QString &text, const QWidget *w) {
            if (text.isEmpty()) return;
            ++texts;
            if (foreign.match(text).hasMatch())
                found << QString::fromLatin1(w->metaObject()->className()) + ": " + text;
        };
        for (CalTab tab : allCalTabs()) {
            store.setTab(tab);
            QTest::qWait(0);
            // Finds hidden children as well, so texts that wait for some state to show are read
            // too.
            for (QWidget *w : screen.findChildren<QWidget *>()) {
                look(w->toolTip(), w);
                look(w->accessibleName(), w);
                // The ThemeKit label is tried first, for its full text; the else keeps one widget
                // from being read both ways.
                if (auto *l = qobject_cast<ThemeKit::Label *>(w))
                    look(l->fullText(), w);
                else if (auto *q = qobject_cast<QLabel *>(w))
                    look(q->text(), w);
                if (auto *b = qobject_cast<QAbstractButton *>(w)) look(b->text(), w);
                if (auto *e = qobject_cast<QLineEdit *>(w)) look(e->placeholderText(), w);
                // Goes through all choices, not only the chosen one that is on show.
                if (auto *c = qobject_cast<QComboBox *>(w))
                    for (int i = 0; i < c->count(); ++i)
                        look(c->itemText(i), w);
            }
        }
        // Guards against a search that comes back nearly empty and so finds nothing to complain
        // about.
        QVERIFY(texts > 200);
        QVERIFY2(found.isEmpty(), qPrintable(found.join("\n")));
    }

    // Typing in a section keeps it: the form is rebuilt only when the kind of set-up changes.
    void editsKeepTheSections() {
        Folder folder;
        CalendarStore store;
        SetupView view(store);
        const QList<QWidget *> before = view.sections();
        // The preset's exact name takes the offer away, while the school still has typed classes
        // and so stays of the same kind.
        store.update([](SchoolSetup &s) { s.schoolName = "Tarrowby High School"; });
        QTest::qWait(0);
        QList<QWidget *> now = view.sections();
        QVERIFY(!now.contains(view.presetOffer()));
        // With the offer put back in front, the list must equal the old one pointer by pointer:
        // every other section is the same widget in the same place.
        now.prepend(view.presetOffer());
        QCOMPARE(now, before);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file and not in a header.
HVN_SETUP_TEST_MAIN(TstSetup2View)
#include "tst_setup2_view.moc"
