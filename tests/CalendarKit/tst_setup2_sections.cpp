// Days off, sharing and preferences: each control's write lands in data.json; a copied share code
// is read back by Python's zlib (raw DEFLATE), as a classmate's copy would be by another program.
#include "CalendarKit/Setup/DatesSection.h"
#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/PrefsSection.h"
#include "CalendarKit/Setup/RelativeDate.h"
#include "CalendarKit/Setup/ShareSection.h"
#include "CalendarKit/Setup/Stepper.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/SymbolButton.h"
#include "tst_setup2_fixture.h"
#include "tst_setup_fixture.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QProcess>
#include <QSignalBlocker>
#include <QTimeEdit>

using namespace CalendarKit;
using namespace SetupFixture;
using Setup2Fixture::Alert;
using Setup2Fixture::answerNextAlert;
using Setup2Fixture::decodedByPython;
using Setup2Fixture::python;

namespace {
// A missing "setup" key gives an empty object here instead of an error, because
// QJsonValue::toObject falls back to one. An emptiness check on a part of the set-up therefore
// passes both when the part was written empty and when it was never written.
QJsonObject savedSetup(const Folder &f) {
    return f.json().value("setup").toObject();
}
QJsonObject savedSettings(const Folder &f) {
    return f.json().value("settings").toObject();
}

// Chooses an entry the way a user does. QComboBox emits activated only for a user's choice, not
// for setCurrentIndex, so the signal is sent by hand; without it, a control that saves on
// activated would change on screen and write nothing.
void pick(QComboBox *box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// A code whose stream inflates far past what a set-up could be.
QString bombCode() {
    // The window size of -15 makes zlib write a raw DEFLATE stream with no header or checksum, the
    // form the share codes use. The 64 MiB of blanks sit inside a closed string in a closed
    // object, so the JSON syntax is sound and gives no reason of its own to refuse the code. A run
    // of one repeated byte packs about a thousand to one, which keeps the pasted text small.
    return QString::fromLatin1(python("import sys, zlib, base64\n"
                                      "c = zlib.compressobj(9, zlib.DEFLATED, -15)\n"
                                      "body = b'{\"schoolName\": \"' + b' ' * (64 * 1024 * 1024) + b'\"}'\n"
                                      "raw = c.compress(body) + c.flush()\n"
                                      "sys.stdout.write('BELLQUILL1:' + base64.b64encode(raw).decode())\n",
                                      {}));
}

// The fixture school plus the three parts that belong to one student: classes, lunchPick and
// myClasses. These are the parts a share code leaves out unless the switch for them is on, so the
// sharing tests need all three filled to tell the two kinds of code apart.
SchoolSetup withClasses() {
    SchoolSetup s = school();
    s.classes = {{"0|Period 1", "Algebra"}};
    s.lunchPick = {{"0|Period 3", 1}};
    s.myClasses = {{"1", MyClass{.name = "Bio", .minis = false, .secondMini = {}, .lunch = {}, .days = {}}}};
    return s;
}
} // namespace

// Each test that touches storage declares a Folder, then a CalendarStore, then the section under
// test. The store is given no path, yet it starts from the set-up put into the Folder, so the
// Folder has to exist first. Destruction runs in reverse, so the section goes before the store it
// was built on. Tests drive the section's widgets and then read the folder's file back, not the
// store, so a change that stayed in memory fails.
class TstSetup2Sections : public QObject {
    Q_OBJECT

private slots:
    // ---- Days off, short days and special days

    void addsEveryWeekdayOfARange_data() {
        // Both rows expect the same nine days, since the two dates are only swapped. 22 December
        // 2025 to 1 January 2026 spans eleven days, and Saturday the 27th and Sunday the 28th drop
        // out.
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("in order") << QDate(2025, 12, 22) << QDate(2026, 1, 1);
        QTest::newRow("from after to") << QDate(2026, 1, 1) << QDate(2025, 12, 22);
    }
    void addsEveryWeekdayOfARange() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        Folder folder;
        CalendarStore store;
        DatesSection section(store);
        section.fromPicker()->setDate(from);
        {
            // The pickers never make a reversed range themselves (a date moved past the other
            // takes it along); one that comes about anyway still reads forwards.
            const QSignalBlocker apart(section.toPicker());
            section.toPicker()->setDate(to);
        }
        QTest::keyClicks(section.reasonField(), "Winter break");
        QTest::mouseClick(section.addButton(), Qt::LeftButton);
        // QJsonObject keeps its keys sorted, and ISO dates sort as text in calendar order, so the
        // keys can be compared with a plain list in date order.
        const QJsonObject off = savedSetup(folder).value("daysOff").toObject();
        QCOMPARE(off.keys(),
                 QStringList({"2025-12-22", "2025-12-23", "2025-12-24", "2025-12-25", "2025-12-26",
                              "2025-12-29", "2025-12-30", "2025-12-31", "2026-01-01"}));
        for (const QString &day : off.keys())
            QCOMPARE(off.value(day).toString(), QString("Winter break"));
        QCOMPARE(section.reasonField()->text(), QString());
        // Adding clears the reason but leaves both pickers as they were. In the reversed row they
        // stay reversed: the range is put in order for the walk without being written back to the
        // pickers.
        QCOMPARE(section.fromPicker()->date(), from);
        QCOMPARE(section.toPicker()->date(), to);
        QCOMPARE(section.rows().size(), 9);
        QCOMPARE(section.rows().first().dayText, QString("Mon, Dec 22, 2025"));
        // isHidden is asked because the section is never shown in this test; isVisible would be
        // false whether or not the hint had been put away.
        QVERIFY(section.hint()->isHidden());
    }

    // The limit counts calendar days walked, not weekdays added. If it counted weekdays, 120 of
    // them from 4 January would run to Friday 18 June instead of ending on 3 May.
    void oneWalkStopsAfter120Days() {
        Folder folder;
        CalendarStore store;
        DatesSection section(store);
        section.kindPicker()->setCurrentIndex(2); // Special day
        section.fromPicker()->setDate(QDate(2027, 1, 4));
        section.toPicker()->setDate(QDate(2027, 12, 31));
        QTest::mouseClick(section.addButton(), Qt::LeftButton);
        const QStringList days = savedSetup(folder).value("specialDays").toObject().keys();
        // 4 January + 119 days is Monday 3 May: 17 whole weeks and that Monday.
        QCOMPARE(days.size(), 86);
        QCOMPARE(days.first(), QString("2027-01-04"));
        QCOMPARE(days.last(), QString("2027-05-03"));
        // No reason was typed, so the saved text is the default wording of the special day kind.
        QCOMPARE(savedSetup(folder).value("specialDays").toObject().value("2027-01-04").toString(),
                 QString("Special schedule (no regular classes)"));
    }

    void weekendAddsNothingButClearsTheReason() {
        Folder folder;
        CalendarStore store;
        DatesSection section(store);
        // Needed for the isVisible checks below, which are false for any child of a window that
        // has not been shown.
        section.show();
        QVERIFY(section.hint()->isVisible());
        QCOMPARE(
            section.hint()->fullText(),
            QString("No days off yet. Add holidays, breaks, and short days from your school’s calendar."));
        // 17 October 2026 is a Saturday, so the range holds no weekday at all.
        section.fromPicker()->setDate(QDate(2026, 10, 17));
        section.toPicker()->setDate(QDate(2026, 10, 17));
        QTest::keyClicks(section.reasonField(), "Fair");
        QTest::mouseClick(section.addButton(), Qt::LeftButton);
        // The reason is cleared by the press itself, not by a successful write: nothing is saved
        // here and the field still empties.
        QCOMPARE(section.reasonField()->text(), QString());
        QVERIFY(savedSetup(folder).value("daysOff").toObject().isEmpty());
        QVERIFY(section.rows().isEmpty());
        QVERIFY(section.hint()->isVisible());
    }

    void listsAndRemovesEachKind() {
        SchoolSetup s = school();
        // Two kinds are already in the file when the store starts and the third is added through
        // the controls, so the list has to join loaded and new entries.
        s.daysOff = {{Day("2026-11-26"), "Thanksgiving"}};
        s.specialDays = {{Day("2026-11-02"), "Testing"}};
        Folder folder(s);
        CalendarStore store;
        DatesSection section(store);
        // A short day with no reason reads as the kind's own words.
        section.kindPicker()->setCurrentIndex(1);
        section.fromPicker()->setDate(QDate(2026, 11, 25));
        section.toPicker()->setDate(QDate(2026, 11, 25));
        QTest::mouseClick(section.addButton(), Qt::LeftButton);
        QCOMPARE(savedSetup(folder).value("shortDays").toObject().value("2026-11-25").toString(),
                 QString("Short day"));
        // The rows merge the three separate maps into one list ordered by date, whatever kind a
        // day has and whenever it was added: 2 November is a special day, the 25th the new short
        // day and the 26th a day off.
        QCOMPARE(section.rows().size(), 3);
        QStringList shown;
        for (const auto &r : section.rows())
            shown.append(r.dayText + " " + r.entry.reason);
        QCOMPARE(shown, QStringList({"Mon, Nov 2, 2026 Testing", "Wed, Nov 25, 2026 Short day",
                                     "Thu, Nov 26, 2026 Thanksgiving"}));
        QCOMPARE(section.rows().at(0).remove->toolTip(), QString("Remove"));
        // Marking a listed day again replaces its kind.
        section.kindPicker()->setCurrentIndex(0);
        // The pickers still hold 25 November from the first press and the reason is empty again,
        // so this press marks the same day, now as a day off with that kind's default text.
        QTest::mouseClick(section.addButton(), Qt::LeftButton);
        // A date belongs to one kind at a time. Writing it to daysOff must also take it out of
        // shortDays, or the day would be listed twice with two meanings.
        QVERIFY(!savedSetup(folder).value("shortDays").toObject().contains("2026-11-25"));
        QCOMPARE(savedSetup(folder).value("daysOff").toObject().value("2026-11-25").toString(),
                 QString("No school"));
        // Row 0 is 2 November, the special day, so its button has to remove from specialDays and
        // leave the other maps alone.
        QTest::mouseClick(section.rows().at(0).remove, Qt::LeftButton);
        QVERIFY(!savedSetup(folder).value("specialDays").toObject().contains("2026-11-02"));
        QCOMPARE(section.rows().size(), 2);
        // The rows are fetched afresh because the removal shortened the list: index 1 is now 26
        // November, where it was the 25th before. Only the 25th is left afterwards.
        QTest::mouseClick(section.rows().at(1).remove, Qt::LeftButton);
        QCOMPARE(savedSetup(folder).value("daysOff").toObject().keys(), QStringList({"2026-11-25"}));
    }

    // ---- Share with classmates

    void copiesACodeThatOtherProgramsRead() {
        Folder folder(withClasses());
        CalendarStore store;
        // Gives the store homework to leave out; without it, the checks that no homework is shared
        // would pass for nothing.
        store.addHomework("Read chapter 4", "English", Day("2026-10-20"));
        ShareSection section(store);
        QCOMPARE(section.section()->header(), QString("Share with classmates"));
        QCOMPARE(section.copyButton()->text(), QString("Copy setup code"));
        QTest::mouseClick(section.copyButton(), Qt::LeftButton);
        QCOMPARE(section.copyButton()->text(), QString("Copied!"));
        const QString plain = QGuiApplication::clipboard()->text();
        QVERIFY(plain.startsWith("BELLQUILL1:"));
        const QJsonObject without = decodedByPython(plain);
        QCOMPARE(without.value("schoolName").toString(), QString("Test School"));
        QVERIFY(without.value("classes").toObject().isEmpty());
        QVERIFY(without.value("myClasses").toObject().isEmpty());
        QVERIFY(without.value("lunchPick").toObject().isEmpty());
        QVERIFY(!without.contains("homework"));

        // The switch affects the next copy only through a new press: the code is put on the
        // clipboard again, replacing the first one, even while the button still reads "Copied!".
        QTest::mouseClick(section.withClassesSwitch(), Qt::LeftButton);
        QVERIFY(section.withClassesSwitch()->isChecked());
        QTest::mouseClick(section.copyButton(), Qt::LeftButton);
        const QJsonObject with = decodedByPython(QGuiApplication::clipboard()->text());
        QCOMPARE(with.value("classes").toObject().value("0|Period 1").toString(), QString("Algebra"));
        QCOMPARE(with.value("myClasses").toObject().value("1").toObject().value("name").toString(),
                 QString("Bio"));
        QCOMPARE(with.value("lunchPick").toObject().value("0|Period 3").toInt(), 1);
        // Searches the whole decoded text for the homework's title, so it would be caught under
        // any key, not just under "homework".
        QVERIFY(!QString::fromUtf8(QJsonDocument(with).toJson()).contains("Read chapter 4"));
    }

    void copiedShowsForTwoSecondsFromTheFirstPress() {
        Folder folder;
        CalendarStore store;
        ShareSection section(store);
        // Started before the first press, so the time measured covers the whole life of the
        // "Copied!" text and can only come out slightly longer than it.
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(section.copyButton(), Qt::LeftButton);
        // The second press falls about halfway through the two seconds. It must not start them
        // again: the text should return about 2000 ms after the first press, not about 3000 ms.
        QTest::qWait(1000);
        QTest::mouseClick(section.copyButton(), Qt::LeftButton);
        QCOMPARE(section.copyButton()->text(), QString("Copied!"));
        // A screen reader hears what the button shows.
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(section.copyButton());
        // The same interface is asked again after the text changes back, so the spoken name has to
        // follow the button and not be fixed once.
        QCOMPARE(button->text(QAccessible::Name), QString("Copied!"));
        QTRY_COMPARE_WITH_TIMEOUT(section.copyButton()->text(), QString("Copy setup code"), 3000);
        QCOMPARE(button->text(QAccessible::Name), QString("Copy setup code"));
        // This bound is what catches a restarted timer. The wait above begins after the first
        // second and lasts up to 3000 ms more, so it would still succeed if the text changed back
        // at 3000 ms; 2900 ms would not.
        QVERIFY2(clock.elapsed() < 2900, qPrintable(QString::number(clock.elapsed())));
        // The lower bound allows 10 ms of timer slack under the full two seconds.
        QVERIFY(clock.elapsed() >= 1990);
    }

    void useCodeAsksFirst() {
        // The code of another school, with no classes in it.
        SchoolSetup other = school();
        other.schoolName = "Other High";
        other.daysOff = {{Day("2026-12-24"), "Break"}};
        QString code;
        {
            // The other school lives in its own scope, so its store and folder are gone before the
            // student's are set up. Only the code string crosses over, as it would between two
            // computers.
            Folder source(other);
            CalendarStore from;
            code = *from.setupCode(false);
        }
        Folder folder(withClasses());
        CalendarStore store;
        store.addHomework("Essay", "English", Day("2026-10-20"));
        ShareSection section(store);
        // The button is off while the field is empty. Any text turns it on, even a broken code,
        // because a code is judged only after the question has been answered.
        QVERIFY(!section.useButton()->isEnabled());
        QCOMPARE(section.pasteField()->placeholderText(), QString("Paste a setup code"));

        // A broken code: the red line, nothing changed.
        QTest::keyClicks(section.pasteField(), code.left(40));
        QVERIFY(section.useButton()->isEnabled());
        Alert alert;
        // The answer is arranged before the click because the checks right after the click already
        // expect the alert to have been shown and closed.
        answerNextAlert(&alert, "Replace");
        QTest::mouseClick(section.useButton(), Qt::LeftButton);
        QVERIFY(alert.seen);
        QCOMPARE(alert.message, QString("Replace your school setup?"));
        QCOMPARE(alert.informative,
                 QString("Your bell times and days off will be replaced with the ones in this "
                         "code. Your homework stays."));
        QCOMPARE(alert.buttons, QStringList({"Replace", "Cancel"}));
        QCOMPARE(alert.defaultButton, QString("Replace"));
        QCOMPARE(section.problem(), QString("That code didn’t work. Copy the whole thing and try again."));
        QVERIFY(!section.problemLabel()->isHidden());
        QCOMPARE(folder.saved().schoolName, QString("Test School"));
        // A refused code stays in the field, so the student can see it and complete it.
        QCOMPARE(section.pasteField()->text(), code.left(40));

        // Cancel: nothing changes, the message stays.
        section.pasteField()->setText("\n  " + code + "  \n");
        Alert cancelled;
        answerNextAlert(&cancelled, "Cancel");
        QTest::mouseClick(section.useButton(), Qt::LeftButton);
        QVERIFY(cancelled.seen);
        QCOMPARE(folder.saved().schoolName, QString("Test School"));
        // The message comes from the earlier failed try. Neither new text in the field nor a
        // cancelled question clears it; only a code that is accepted does so in this test.
        QCOMPARE(section.problem(), ShareSection::problemText());
        // The blanks and line breaks are still in the field, so trimming happens when the code is
        // read and does not alter what was pasted.
        QCOMPARE(section.pasteField()->text(), "\n  " + code + "  \n");

        // Replace with the whole code, blanks and line breaks around it.
        Alert replaced;
        answerNextAlert(&replaced, "Replace");
        QTest::mouseClick(section.useButton(), Qt::LeftButton);
        QVERIFY(replaced.seen);
        const SchoolSetup saved = folder.saved();
        QCOMPARE(saved.schoolName, QString("Other High"));
        QCOMPARE(saved.daysOff.value(Day("2026-12-24")), QString("Break"));
        // The code carried no classes: the student's stay.
        QCOMPARE(saved.classes.value("0|Period 1"), QString("Algebra"));
        // The homework was added to this store before the replacement and must outlast it, as the
        // alert promised.
        QCOMPARE(folder.json().value("homework").toArray().size(), 1);
        QCOMPARE(section.pasteField()->text(), QString());
        QCOMPARE(section.problem(), QString());
        QVERIFY(section.problemLabel()->isHidden());
    }

    void pastedCodesAreOutsideInput() {
        Folder folder;
        CalendarStore store;
        ShareSection section(store);
        const QString bomb = bombCode();
        QVERIFY(bomb.startsWith("BELLQUILL1:"));
        // The packed text is far below the 4 MiB the field takes, so the length of the pasted text
        // cannot be why this code is refused.
        QVERIFY(bomb.size() < 1024 * 1024);
        section.pasteField()->setText(bomb);
        // Shows that the field did not cut the code, which would make it fail for the wrong
        // reason. QLineEdit stops at 32767 characters by default, and this code is longer: DEFLATE
        // packs at most about 1032 to one, so 64 MiB needs some 65,000 bytes, or about 86,700
        // characters in base64. The section has to raise the limit.
        QCOMPARE(section.pasteField()->text().size(), bomb.size());
        Alert alert;
        answerNextAlert(&alert, "Replace");
        QTest::mouseClick(section.useButton(), Qt::LeftButton);
        QCOMPARE(section.problem(), ShareSection::problemText());
        QCOMPARE(folder.saved().schoolName, QString("Test School"));
        // Longer than any code the store reads: cut at the same size, and refused.
        section.pasteField()->setText("BELLQUILL1:" + QString(5 * 1024 * 1024, 'A'));
        // 11 characters of prefix and 5 MiB of letters go in, and exactly 4,194,304 characters
        // remain.
        QCOMPARE(section.pasteField()->text().size(), 4 * 1024 * 1024);
        answerNextAlert(&alert, "Replace");
        QTest::mouseClick(section.useButton(), Qt::LeftButton);
        QCOMPARE(section.problem(), ShareSection::problemText());
        QCOMPARE(folder.saved().schoolName, QString("Test School"));
    }

    // ---- "Checked …" of the calendar link

    void checkedPhrases_data() {
        // Each row sits away from the edge of its unit, so the table fixes the wording and not the
        // exact thresholds. For example, 320 seconds is 5.3 minutes and reads as 5, and 800 days
        // is about 2.2 years and reads as 2.
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("phrase");
        QTest::newRow("just now") << qint64(0) << "now";
        QTest::newRow("seconds") << qint64(40) << "40 seconds ago";
        QTest::newRow("minutes") << qint64(5 * 60 + 20) << "5 minutes ago";
        QTest::newRow("hours") << qint64(2 * 3600) << "2 hours ago";
        // Counted back from 09:00, 26 hours lands at 07:00 on the day before, so it is yesterday
        // both by the calendar and by length.
        QTest::newRow("a day") << qint64(26 * 3600) << "yesterday";
        QTest::newRow("days") << qint64(3 * 86400) << "3 days ago";
        QTest::newRow("a week") << qint64(8 * 86400) << "last week";
        QTest::newRow("a month") << qint64(40 * 86400) << "last month";
        QTest::newRow("years") << qint64(800 * 86400) << "2 years ago";
        // A negative age puts the moment after now: subtracting -600 seconds gives 09:10, and the
        // phrase turns to the future form.
        QTest::newRow("ahead") << qint64(-10 * 60) << "in 10 minutes";
    }
    void checkedPhrases() {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, phrase);
        // The present moment is passed in and fixed, as is the locale below, so the phrases do not
        // depend on the clock or language of the machine running the test.
        const QDateTime now(QDate(2026, 10, 14), QTime(9, 0));
        QCOMPARE(RelativeDate::phrase(now.addSecs(-secondsAgo), now,
                                      QLocale(QLocale::English, QLocale::UnitedStates)),
                 phrase);
    }

    // ---- Preferences

    void defaultsOfANewFile() {
        Folder folder;
        CalendarStore store;
        PrefsSection section(store);
        // The row checks below use isVisible, which needs the section on screen.
        section.show();
        QCOMPARE(section.section()->header(), QString("Tray, class bar, and reminders"));
        QStringList styles;
        for (int i = 0; i < section.menuBarPicker()->count(); ++i)
            styles.append(section.menuBarPicker()->itemText(i));
        QCOMPARE(styles, QStringList({"Class and time left", "Time left only", "Just the icon"}));
        QCOMPARE(section.menuBarPicker()->currentText(), QString("Class and time left"));
        QVERIFY(!section.secondsSwitch()->isChecked());
        QVERIFY(!section.overlaySwitch()->isChecked());
        // The corner only matters while the overlay is on, so its row follows that switch; the
        // reminder time follows the remind switch in the same way.
        QVERIFY(!section.cornerRow()->isVisible());
        QCOMPARE(section.studyLabel()->fullText(), QString("Plan up to 90 minutes of homework a night"));
        QVERIFY(section.remindSwitch()->isChecked());
        QVERIFY(section.remindAtRow()->isVisible());
        QCOMPARE(section.remindAtPicker()->time(), QTime(18, 0));
    }

    void eachControlWritesItsSetting() {
        Folder folder;
        CalendarStore store;
        PrefsSection section(store);
        section.show();
        pick(section.menuBarPicker(), 1);
        // The file holds a name for the style, not its place in the list, so reordering the
        // picker's entries need not change what saved files mean.
        QCOMPARE(savedSettings(folder).value("menuBar").toString(), QString("timeOnly"));
        QTest::mouseClick(section.secondsSwitch(), Qt::LeftButton);
        QCOMPARE(savedSettings(folder).value("showSeconds").toBool(), true);

        QTest::mouseClick(section.overlaySwitch(), Qt::LeftButton);
        QCOMPARE(savedSettings(folder).value("overlayOn").toBool(), true);
        QVERIFY(section.cornerRow()->isVisible());
        QCOMPARE(section.cornerPicker()->currentText(), QString("Bottom right"));
        QStringList corners;
        for (int i = 0; i < section.cornerPicker()->count(); ++i)
            corners.append(section.cornerPicker()->itemText(i));
        QCOMPARE(corners, QStringList({"Top left", "Top right", "Bottom left", "Bottom right"}));
        pick(section.cornerPicker(), 0);
        QCOMPARE(savedSettings(folder).value("overlayCornerSaved").toString(), QString("topLeft"));
        // Off and on again: the row goes away with the overlay, but the corner chosen before is
        // kept and shows again.
        QTest::mouseClick(section.overlaySwitch(), Qt::LeftButton);
        QVERIFY(!section.cornerRow()->isVisible());
        QTest::mouseClick(section.overlaySwitch(), Qt::LeftButton);
        QCOMPARE(section.cornerPicker()->currentText(), QString("Top left"));

        QAbstractButton *up = section.studyStepper()->upButton();
        QAbstractButton *down = section.studyStepper()->downButton();
        QTest::mouseClick(up, Qt::LeftButton);
        // One step is 15 minutes, from the default 90 to 105.
        QCOMPARE(savedSettings(folder).value("studyMinutesSaved").toInt(), 105);
        QCOMPARE(section.studyLabel()->fullText(), QString("Plan up to 105 minutes of homework a night"));
        // Nine presses go from 105 to 240, so the 20 tries are more than enough. The check before
        // each press stops at the limit, where the button turns itself off.
        for (int i = 0; i < 20; ++i)
            if (up->isEnabled()) QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(savedSettings(folder).value("studyMinutesSaved").toInt(), 240);
        QVERIFY(!up->isEnabled());
        // From 240 down to 30 takes 14 steps of 15.
        for (int i = 0; i < 20; ++i)
            if (down->isEnabled()) QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(savedSettings(folder).value("studyMinutesSaved").toInt(), 30);
        QVERIFY(!down->isEnabled());

        // Held down to the end, as a student holds −: the steps stop there, and so does the repeat,
        // though the release never reaches the disabled button.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(up, Qt::LeftButton);
        QTest::mousePress(down, Qt::LeftButton);
        // The wait runs the event loop, which lets the held button's repeat fire until the value
        // reaches 30 and the button turns off.
        QTRY_VERIFY(!down->isEnabled());
        QTest::mouseRelease(down, Qt::LeftButton);
        QCOMPARE(savedSettings(folder).value("studyMinutesSaved").toInt(), 30);
        // The repeat timer belongs to the button, so no timers registered for it means the repeat
        // has truly ended. A timer left running would keep firing with no release to stop it.
        QTRY_VERIFY(QAbstractEventDispatcher::instance()->registeredTimers(down).isEmpty());

        section.remindAtPicker()->setTime(QTime(19, 45));
        // The time is saved as minutes after midnight: 19 * 60 + 45 = 1185.
        QCOMPARE(savedSettings(folder).value("remindAt").toInt(), 1185);
        QTest::mouseClick(section.remindSwitch(), Qt::LeftButton);
        QCOMPARE(savedSettings(folder).value("remind").toBool(), false);
        QVERIFY(!section.remindAtRow()->isVisible());
        // Turning reminders off hides the time but leaves it in the file, so turning them on again
        // brings back 19:45 and not the default 18:00.
        QCOMPARE(savedSettings(folder).value("remindAt").toInt(), 1185);
        QTest::mouseClick(section.remindSwitch(), Qt::LeftButton);
        QCOMPARE(section.remindAtPicker()->time(), QTime(19, 45));
    }
};

// The .moc include below is needed because the class with Q_OBJECT is declared in a .cpp file. The
// generated code is also how Qt Test finds the private slots to run and pairs each one with the
// slot of the same name ending in _data.
HVN_SETUP_TEST_MAIN(TstSetup2Sections)
#include "tst_setup2_sections.moc"
