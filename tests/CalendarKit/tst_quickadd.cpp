// The quick-add box on a pinned Friday (2026-10-09, 15:30); the next Monday is a day off.
#include "CalendarKit/Screens/DueSoon.h"
#include "CalendarKit/Screens/QuickAdd.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/DatePicker.h"
#include "servers/Deadline.h"
#include "tst_screens_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace CalendarKit;
using namespace ScreensFixture;

namespace {
// Lists the entries in the order shown, including "No class" at the top, so the tests check
// sorting as well as content.
QStringList pickerTexts(const QComboBox *box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out.append(box->itemText(i));
    return out;
}

// The homework added since the fixture's nine items, as "title|class|due|kind".
QStringList added(const CalendarStore &store) {
    QStringList out;
    const QList<Homework> &all = store.data().homework;
    // Relies on the fixture holding exactly nine items and on new ones being appended. If the
    // fixture grows, this number has to follow.
    for (qsizetype i = 9; i < all.size(); ++i)
        out.append(
            QStringList{all[i].title, all[i].className, all[i].due.key, toString(all[i].kind())}.join('|'));
    return out;
}

// Clears first because key clicks go in at the cursor and would extend the old text. Real key
// events are used so that the box reacts as it does to typing.
void type(QuickAdd &box, const QString &text) {
    box.field()->clear();
    QTest::keyClicks(box.field(), text);
}

// The name has to be in the picker: findText() gives -1 for an unknown one, and that would leave
// nothing selected.
void pickClass(QuickAdd &box, const QString &name) {
    box.classPicker()->setCurrentIndex(box.classPicker()->findText(name));
}
} // namespace

class TstQuickAdd : public QObject {
    Q_OBJECT

private slots:
    void comesOnScreenWithTheNextSchoolDay() {
        Folder folder;
        CalendarStore store;
        // Before it is shown, the box has plain tomorrow, a Saturday. Showing it moves the date
        // past the weekend and the Monday off to Tuesday.
        QuickAdd box(store);
        QCOMPARE(box.due(), Day("2026-10-10")); // tomorrow until it is shown
        box.show();
        // Friday: not Saturday, and not the Monday off either.
        QCOMPARE(box.due(), Day("2026-10-13"));
        QCOMPARE(box.duePicker()->date(), QDate(2026, 10, 13));
        QVERIFY(!box.showsPreview());
        QVERIFY(!box.addButton()->isEnabled());
    }

    void classPicker() {
        Folder folder;
        CalendarStore store;
        QuickAdd box(store);
        QCOMPARE(pickerTexts(box.classPicker()), (QStringList{"No class", "Art", "Biology", "Chemistry",
                                                              "English", "History", "Math", "Spanish"}));
        // Blanks around a name don't make a second entry; a different case does.
        store.update([](SchoolSetup &s) {
            s.myClasses.insert("1", MyClass{.name = " Biology\t"});
            // The second mini gets an entry of its own, also without its blank. In the list below,
            // "biology" comes after "Zoology" because the order is case-sensitive and capitals
            // sort first.
            s.myClasses.insert("2", MyClass{.name = "biology", .minis = true, .secondMini = "Zoology "});
        });
        QCOMPARE(pickerTexts(box.classPicker()),
                 (QStringList{"No class", "Art", "Biology", "Chemistry", "English", "History", "Math",
                              "Spanish", "Zoology", "biology"}));
    }

    void preview_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("hint");
        QTest::newRow("two characters") << "ab" << QStringList() << QString();
        // Blanks around the note don't count towards its length, so this is still two characters
        // and too short for a preview.
        QTest::newRow("two characters in blanks") << "   ab \t" << QStringList() << QString();
        // Long enough, but it names neither a class nor a day, so there is nothing to preview and
        // the pickers stay in use.
        QTest::newRow("plain title") << "read pages" << QStringList() << QString();
        // The class is taken out of the title, and the due day is its next meeting, Wednesday.
        QTest::newRow("class") << "history worksheet" << QStringList{"Worksheet · History · Due Wednesday"}
                               << "Press Return to add it.";
        QTest::newRow("day") << "read pages due tue" << QStringList{"Read pages · Due Tuesday"}
                             << "Press Return to add it.";
        // Commas and semicolons part the note into three items, kept in order. The last names no
        // day and gets the next meeting of its class.
        QTest::newRow("three") << "bio lab report due thu, math quiz wed; spanish vocab"
                               << QStringList{"Lab report · Biology · Due Thursday",
                                              "Quiz · Math · Due Wednesday",
                                              "Vocab · Spanish · Due Wednesday"}
                               << "Press Return to add all 3.";
    }
    void preview() {
        QFETCH(QString, note);
        QFETCH(QStringList, lines);
        QFETCH(QString, hint);
        Folder folder;
        CalendarStore store;
        QuickAdd box(store);
        box.show();
        type(box, note);
        QCOMPARE(box.showsPreview(), !lines.isEmpty());
        QCOMPARE(box.previewTexts(), lines);
        QCOMPARE(box.hint(), hint);
        // The class picker gives way to the preview, because a note that names its own class or
        // day doesn't follow the pickers.
        QCOMPARE(box.classPicker()->isVisible(), lines.isEmpty());
    }

    void returnAdds_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("pickedClass");
        // One string per new item, in the form that added() builds: title, class, due day and
        // kind.
        QTest::addColumn<QStringList>("expected");
        // What the note names wins over the pickers.
        QTest::newRow("class and day") << "history quiz wed"
                                       << "Art" << QStringList{"Quiz|History|2026-10-14|test"};
        // No day is named, so the class decides: its next meeting is the Tuesday. The kind comes
        // from the word "project" in the title.
        QTest::newRow("class only: its next meeting")
            << "chemistry project"
            << "" << QStringList{"Project|Chemistry|2026-10-13|project"};
        QTest::newRow("three in order")
            << "bio lab report due thu, math quiz wed; spanish vocab"
            << ""
            << QStringList{"Lab report|Biology|2026-10-15|project", "Quiz|Math|2026-10-14|test",
                           "Vocab|Spanish|2026-10-14|assignment"};
        // A plain title goes in as typed, with the picked class and its next meeting.
        QTest::newRow("plain title") << "read pages 4-9"
                                     << "Math" << QStringList{"read pages 4-9|Math|2026-10-14|assignment"};
        // Too short for a preview, but Return still adds it as typed. Without a class it is due on
        // the next school day.
        QTest::newRow("short note") << "ab"
                                    << "" << QStringList{"ab||2026-10-13|assignment"};
        // Return on blanks adds nothing, so no change is signalled and the picked class stays.
        QTest::newRow("blank note") << "   "
                                    << "Math" << QStringList();
    }
    void returnAdds() {
        QFETCH(QString, note);
        QFETCH(QString, pickedClass);
        QFETCH(QStringList, expected);
        Folder folder;
        CalendarStore store;
        QuickAdd box(store);
        box.show();
        if (!pickedClass.isEmpty()) pickClass(box, pickedClass);
        type(box, note);
        // Set up after picking and typing, so that it counts just what Return sets off.
        QSignalSpy changes(&store, &CalendarStore::dataChanged);
        QTest::keyClick(box.field(), Qt::Key_Return);
        QCOMPARE(added(store), expected);
        // One signal per added item: the note with three items gives three.
        QCOMPARE(changes.count(), expected.size());
        // Saved, and the box is ready for the next one of the same class.
        QCOMPARE(folder.saved(), store.data());
        QCOMPARE(box.title(), QString());
        QCOMPARE(box.cls(), pickedClass);
        // The due day goes back to the suggestion for the class that is still picked, not to the
        // day of the item just added.
        QCOMPARE(box.due(), store.suggestedDue(pickedClass));
        QVERIFY(!box.showsPreview());
    }

    void addButton() {
        Folder folder;
        CalendarStore store;
        QuickAdd box(store);
        box.show();
        // Blanks alone leave the button disabled, the same rule by which Return ignores a blank
        // note.
        type(box, "  \t ");
        QVERIFY(!box.addButton()->isEnabled());
        type(box, "poster");
        QVERIFY(box.addButton()->isEnabled());
        QTest::mouseClick(box.addButton(), Qt::LeftButton);
        QCOMPARE(added(store), QStringList{"poster||2026-10-13|assignment"});
        QVERIFY(!box.addButton()->isEnabled());
    }

    void pickedDueStaysUntilTheNextAdd() {
        Folder folder;
        CalendarStore store;
        QuickAdd box(store);
        box.show();
        pickClass(box, "History");
        QCOMPARE(box.due(), Day("2026-10-14")); // History meets on Day B
        // Setting the date in the picker marks it as the user's choice, so picking Biology
        // afterwards keeps it; untouched, the day would have followed the class.
        box.duePicker()->setDate(QDate(2026, 10, 20));
        QVERIFY(box.touchedDue());
        pickClass(box, "Biology");
        QCOMPARE(box.due(), Day("2026-10-20"));
        type(box, "lab notes");
        QTest::keyClick(box.field(), Qt::Key_Return);
        QCOMPARE(added(store), QStringList{"lab notes|Biology|2026-10-20|assignment"});
        // Adding ends that choice. Biology is still picked, so the day becomes its suggestion, and
        // from then on picking a class moves it again.
        QVERIFY(!box.touchedDue());
        QCOMPARE(box.due(), Day("2026-10-13"));
        pickClass(box, "History");
        QCOMPARE(box.due(), Day("2026-10-14"));
    }

    void keepsFocusAndCursorWhileTheStoreSaves() {
        Folder folder;
        CalendarStore store;
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        auto *box = new QuickAdd(store, &window);
        col->addWidget(box);
        // A second widget on the same store, so that the changes below refresh more of the window
        // than the box itself.
        auto *due = new DueSoon(store, 8, &window);
        col->addWidget(due);
        window.show();
        // Keyboard focus needs an active window; without this wait the focus check below could
        // fail by chance.
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        box->field()->setFocus();
        QTest::keyClicks(box->field(), "math worksheet due fri");
        QTest::keyClick(box->field(), Qt::Key_Left);
        QTest::keyClick(box->field(), Qt::Key_Left);
        // The note has 22 characters, and two steps to the left put the cursor at 20, between "f"
        // and "ri". A place in the middle shows up a refresh that sets the text again, since that
        // would move the cursor to the end.
        QCOMPARE(box->field()->cursorPosition(), 20);
        // Other parts of the screen change the data while the note is half typed.
        store.toggle(store.openHomework().first().id);
        store.addHomework("Elsewhere", "Art", Day("2026-10-20"));
        store.update([](SchoolSetup &s) { s.classes.insert("0|Period 4", "Ceramics"); });
        QVERIFY(box->field()->hasFocus());
        QCOMPARE(box->field()->text(), QStringLiteral("math worksheet due fri"));
        QCOMPARE(box->field()->cursorPosition(), 20);
        // Typing goes on at the old place and turns "fri" into "fxri", so the box still takes keys
        // where it left off.
        QTest::keyClicks(box->field(), "x");
        QCOMPARE(box->field()->text(), QStringLiteral("math worksheet due fxri"));
        // The picker did take up the new class, so the focus was not kept by skipping the refresh.
        QVERIFY(box->classPicker()->findText("Ceramics") >= 0);
    }

    void withoutSetUp() {
        Folder folder(false);
        CalendarStore store;
        // Without a set-up there is no calendar to look for a school day in, so the due day stays
        // plain tomorrow, a Saturday, even after the box is shown.
        QVERIFY(!store.data().setup);
        QuickAdd box(store);
        box.show();
        QCOMPARE(pickerTexts(box.classPicker()), QStringList{"No class"});
        QCOMPARE(box.due(), Day("2026-10-10"));
        type(box, "read pages due tue");
        // Weekday names are understood without a set-up; just the classes are missing.
        QCOMPARE(box.previewTexts(), QStringList{"Read pages · Due Tuesday"});
    }
};

HVN_SCREENS_TEST_MAIN(TstQuickAdd)
#include "tst_quickadd.moc"
