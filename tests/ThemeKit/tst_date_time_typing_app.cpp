// The app's own date and time fields typed into with real clicks and keys under Xvfb and openbox
// (xdotool), every way a student types: a bell time of the schedule editor, "Remind at" and the
// quick add's Due save what was typed, once, and keep their value whole when they can't read it.
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Setup/PrefsSection.h"
#include "CalendarKit/Setup/ScheduleEditor.h"
#include "CalendarKit/tst_screens_fixture.h"
#include "CalendarKit/tst_setup_fixture.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/DatePicker.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/ThemeTestMain.h"
#include "ThemeKit/Typing.h"
#include "servers/Deadline.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QVBoxLayout>

using namespace CalendarKit;
using Pointer::xdotool;
using namespace Typing;

namespace {

// A click on a piece of the field's text as shown, or Ctrl+A: what is then selected.
QString select(QDateTimeEdit *field, const QString &part) {
    QLineEdit *line = lineOf(field);
    // An empty part stands for the whole text. Focus comes first, because Ctrl+A goes to whatever
    // has the keyboard. A failure returns an empty string, which matches no text the callers
    // expect.
    if (part.isEmpty()) {
        field->setFocus(Qt::OtherFocusReason);
        if (!QTest::qWaitFor([&] { return field->hasFocus(); }, HvnTest::deadlineMs()) || !key("ctrl+a"))
            return {};
    } else {
        const qsizetype from = line->text().indexOf(part);
        const int y = line->height() / 2;
        // Walks the pixels of the middle row: left is the first x whose nearest cursor place lies
        // past the part's start, right the first at or past its end. For "00" in "8:00 AM" from is
        // 2, so left is where 3 begins and right where 4 begins, and their midpoint falls between
        // the two zeros. For the single "8" both are the same x, inside the digit.
        int left = -1, right = -1;
        for (int x = 0; x < line->width() && right < 0; ++x) {
            const int at = line->cursorPositionAt(QPoint(x, y));
            if (left < 0 && at > from) left = x;
            if (at >= from + part.size()) right = x;
        }
        if (!Pointer::clickAt(line->mapToGlobal(QPoint((left + right) / 2, y)))) return {};
    }
    // Selection follows the click or key later, through the event loop. The result of the wait
    // isn't used: after a timeout the text really selected is returned, and the caller's
    // comparison shows it.
    QTest::qWaitFor(
        [&] { return field->hasFocus() && line->selectedText() == (part.isEmpty() ? line->text() : part); },
        HvnTest::deadlineMs());
    return line->selectedText();
}

// Finds the note by a fragment of its wording, in visible labels only, so a label that is kept
// hidden with that text counts as no note. Rewording the note means changing the fragment here.
bool noteShown(QWidget *window) {
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible() && label->text().contains(QStringLiteral("so it stays"))) return true;
    return false;
}

// The window manager activates a window some time after it is asked, and keys typed before that
// would go elsewhere, so the result is true only once the window is active.
bool showActive(QWidget *window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, HvnTest::deadlineMs());
}

} // namespace

// Each test shows a window, selects a part of the field, types, commits and compares what was
// stored with the row's value. The rows whose expected value equals the starting value are the
// ones the field can't read, and the note is expected for exactly those. A new row with readable
// input therefore needs a result other than the starting value.
class TstDateTimeTypingApp : public QObject {
    Q_OBJECT

private slots:
    // xdotool sends its input to an X server, so any other platform plugin would get none of it.
    // The expected texts, such as "8:00 AM" and the month-first "10/15/26", depend on the en_US
    // locale.
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
        ThemeKit::Theme::shared().apply();
    }

    // Period 1 of the regular bells starts at 8:00 AM (480).
    void bellTime_data() {
        // part is the text to click, or empty for Ctrl+A. typed may hold moves such as {click 1}
        // and {Right} between the keys; the parts are counted from 0, so 1 is the minutes. saved
        // is in minutes after midnight: 8:15 AM is 8 * 60 + 15 = 495.
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<int>("saved");
        QTest::newRow("minutes clicked: 15") << "00"
                                             << "15"
                                             << "Tab" << 495;
        QTest::newRow("over all: 7:55a") << ""
                                         << "7:55a"
                                         << "Return" << 475;
        QTest::newRow("hour clicked: 1:05 PM") << "8"
                                               << "1:05 PM"
                                               << "Tab" << 785;
        QTest::newRow("over all: 7:5x") << ""
                                        << "7:5x"
                                        << "Tab" << 480;
        // Without AM or PM the half of the day already shown is kept: 0730 over 8:00 AM is 7 * 60
        // + 30 = 450, while the same digits over 6:00 PM in remindAt_data give 1170.
        QTest::newRow("hour clicked: 0730") << "8"
                                            << "0730"
                                            << "Tab" << 450;
        QTest::newRow("hour clicked: 730p") << "8"
                                            << "730p"
                                            << "Tab" << 1170;
        QTest::newRow("part by part: 5, minutes clicked 20, AM/PM clicked p") << "8"
                                                                              << "5{click 1}20{click 2}p"
                                                                              << "Tab" << 1040;
        QTest::newRow("part by part: 5, minutes clicked 20, Right, p") << "8"
                                                                       << "5{click 1}20{Right}p"
                                                                       << "Return" << 1040;
        QTest::newRow("over all: 7p") << ""
                                      << "7p"
                                      << "Tab" << 1140;
        QTest::newRow("minutes clicked: 7:30 PM") << "00"
                                                  << "7:30 PM"
                                                  << "Tab" << 1170;
        QTest::newRow("over all: 25:99") << ""
                                         << "25:99"
                                         << "Tab" << 480;
    }
    void bellTime() {
        QFETCH(QString, part);
        QFETCH(QString, typed);
        QFETCH(QString, commit);
        QFETCH(int, saved);
        // Declared first, so it is destroyed last, after the store and the editor.
        SetupFixture::Folder folder;
        CalendarStore store;
        ScheduleEditor editor(store, SetupFixture::regularID);
        ThemeKit::hvnTheme(&editor);
        editor.resize(640, 480);
        QVERIFY(showActive(&editor));
        QTimeEdit *start = editor.rows().first().start;
        QCOMPARE(start->text(), QStringLiteral("8:00 AM"));
        QCOMPARE(select(start, part), part.isEmpty() ? QStringLiteral("8:00 AM") : part);

        QSignalSpy changed(start, &QTimeEdit::timeChanged);
        QVERIFY(typeWithMoves(start, typed));
        // No signal and no save may come before the commit key. Saving on each key would store the
        // halves of an entry too: the 1 of 15 would be 8:01 for a moment.
        QCOMPARE(changed.size(), 0);
        QCOMPARE(SetupFixture::schedule(folder.saved(), SetupFixture::regularID)->periods.first().start, 480);
        QVERIFY(key(commit));
        // Reads the saved schedule anew on each call, so that QTRY_COMPARE can poll it until the
        // save has happened.
        const auto stored = [&] {
            return SetupFixture::schedule(folder.saved(), SetupFixture::regularID)->periods.first().start;
        };
        QTRY_COMPARE(stored(), saved);
        QCOMPARE(start->time(), QTime(saved / 60, saved % 60));
        QCOMPARE(noteShown(&editor), saved == 480);
    }

    // "Remind at" starts at 6:00 PM (1080).
    void remindAt_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("saved");
        QTest::newRow("hour clicked: 0730") << "6"
                                            << "0730" << 1170;
        QTest::newRow("part by part: 5, minutes clicked 20, AM/PM clicked a")
            << "6"
            << "5{click 1}20{click 2}a" << 320;
        QTest::newRow("over all: 7:30 AM") << ""
                                           << "7:30 AM" << 450;
        // A 24-hour time needs no AM or PM: 19 * 60 + 30 = 1170, though the minutes part was the
        // one selected.
        QTest::newRow("minutes clicked: 19:30") << "00"
                                                << "19:30" << 1170;
        QTest::newRow("over all: banana") << ""
                                          << "banana" << 1080;
    }
    void remindAt() {
        QFETCH(QString, part);
        QFETCH(QString, typed);
        QFETCH(int, saved);
        SetupFixture::Folder folder;
        CalendarStore store;
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        // Made without a parent; adding it to the window's layout hands it to the window, which is
        // destroyed before the store.
        auto *prefs = new PrefsSection(store);
        column->addWidget(prefs);
        ThemeKit::hvnTheme(&window);
        window.resize(640, 600);
        QVERIFY(showActive(&window));
        QTimeEdit *at = prefs->remindAtPicker();
        QTRY_VERIFY(at->isVisible());
        QCOMPARE(at->text(), QStringLiteral("6:00 PM"));
        QCOMPARE(select(at, part), part.isEmpty() ? QStringLiteral("6:00 PM") : part);

        QVERIFY(typeWithMoves(at, typed));
        QVERIFY(key("Tab"));
        QTRY_VERIFY(!at->hasFocus());
        const auto stored = [&] {
            // A setting that isn't in the file reads as 1080, so the refused row passes whether or
            // not the default was ever written.
            return folder.json().value("settings").toObject().value("remindAt").toInt(1080);
        };
        QTRY_COMPARE(stored(), saved);
        QCOMPARE(at->time(), QTime(saved / 60, saved % 60));
        QCOMPARE(noteShown(&window), saved == 1080);
    }

    // The quick add's Due starts on the next school day, Thursday 10/15/26.
    void quickAddDue_data() {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("due");
        QTest::newRow("over all: 1/4/27") << ""
                                          << "1/4/27"
                                          << "2027-01-04";
        QTest::newRow("day clicked: 22") << "15"
                                         << "22"
                                         << "2026-10-22";
        QTest::newRow("over all: 10/32/26") << ""
                                            << "10/32/26"
                                            << "2026-10-15";
        // Digits without separators are split in twos, 01, 04 and 27; in the next row the last
        // four are the year.
        QTest::newRow("month clicked: 010427") << "10"
                                               << "010427"
                                               << "2027-01-04";
        QTest::newRow("month clicked: 01042027") << "10"
                                                 << "01042027"
                                                 << "2027-01-04";
        QTest::newRow("month clicked: 1 4 27") << "10"
                                               << "1 4 27"
                                               << "2027-01-04";
        QTest::newRow("part by part: 1, day clicked 4, year clicked 27") << "10"
                                                                         << "1{click 1}4{click 2}27"
                                                                         << "2027-01-04";
        QTest::newRow("1, Right, 3, Right, 27") << "10"
                                                << "1{Right}3{Right}27"
                                                << "2027-01-03";
        QTest::newRow("day clicked: 12/22/26") << "15"
                                               << "12/22/26"
                                               << "2026-12-22";
        // 2027 isn't a leap year, so February 29 doesn't exist and the starting date stays.
        QTest::newRow("over all: 2/29/27") << ""
                                           << "2/29/27"
                                           << "2026-10-15";
    }
    void quickAddDue() {
        QFETCH(QString, part);
        QFETCH(QString, typed);
        QFETCH(QString, due);
        ScreensFixture::Folder folder;
        CalendarStore store;
        QuickAdd box(store);
        ThemeKit::hvnTheme(&box);
        box.resize(560, 200);
        QVERIFY(showActive(&box));
        ThemeKit::DatePicker *picker = box.duePicker();
        QTRY_VERIFY(picker->isVisible());
        QCOMPARE(picker->text(), QStringLiteral("10/15/26"));
        QCOMPARE(select(picker, part), part.isEmpty() ? QStringLiteral("10/15/26") : part);

        QSignalSpy changed(picker, &QDateEdit::dateChanged);
        QVERIFY(typeWithMoves(picker, typed));
        QCOMPARE(changed.size(), 0);
        QVERIFY(key("Tab"));
        QTRY_VERIFY(!picker->hasFocus());
        QCOMPARE(box.due(), Day(due));
        // A whole entry gives one dateChanged, not one for each part typed, and a refused one
        // gives none.
        QCOMPARE(changed.size(), due == QLatin1String("2026-10-15") ? 0 : 1);
        QCOMPARE(noteShown(&box), due == QLatin1String("2026-10-15"));

        // Added with a click on Add: saved due then.
        QVERIFY(Pointer::clickAt(box.field()->mapToGlobal(box.field()->rect().center())));
        QTRY_VERIFY(box.field()->hasFocus());
        QVERIFY(type("Essay"));
        QCOMPARE(box.due(), Day(due));
        QVERIFY(Pointer::clickAt(box.addButton()->mapToGlobal(box.addButton()->rect().center())));
        // Empty until a homework titled Essay is in the saved data, which lets QTRY_VERIFY wait
        // for the save before the value is read.
        const auto essayDue = [&]() -> std::optional<Day> {
            for (const Homework &hw : folder.saved().homework)
                if (hw.title == QLatin1String("Essay")) return hw.due;
            return std::nullopt;
        };
        QTRY_VERIFY(essayDue());
        QCOMPARE(*essayDue(), Day(due));
    }
};

HVN_THEME_TEST_MAIN(TstDateTimeTypingApp)
#include "tst_date_time_typing_app.moc"
