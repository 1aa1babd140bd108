// A time and a date typed as a student types them, with real clicks and keys under Xvfb and
// openbox (xdotool): a click or a double-click picks a part, a whole time or date typed over the
// field becomes its value when the typing is committed, the value never changes part by part
// while typing, and a text the field can't read leaves the old value whole and says so.
#include "ThemeKit/DatePicker.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/Theme.h"
#include "ThemeKit/ThemeTestMain.h"
#include "ThemeKit/Typing.h"
#include "servers/Deadline.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

using Pointer::xdotool;
using namespace Typing;

// What the window has said beside a field it couldn't read, if it shows.
QString noteIn(QWidget *window) {
    // The search goes through the whole widget tree, so it doesn't matter which field the note
    // belongs to. The words "so it stays" are what mark a label as such a note, so rewording the
    // message means changing them here too. A hidden label is passed over, as a note that no
    // longer shows counts as not said.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible() && label->text().contains(QStringLiteral("so it stays"))) return label->text();
    // No visible note gives a null string, which compares equal to the QString() the tests expect
    // after a readable text.
    return {};
}

// What the window last had a screen reader told (the unseen notification the app shows for it).
QString announcedIn(QWidget *window) {
    // Just the window's direct children are looked at, and the carrier is known by its
    // hvnAnnouncer property. A widget without that property gives an invalid QVariant, which reads
    // as false. The text said is the carrier's accessible name.
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->property("hvnAnnouncer").toBool() && child->isVisible()) return child->accessibleName();
    // Nothing showing gives an empty string, so a caller waiting for a text has to retry until the
    // carrier appears.
    return {};
}

// A form as the app makes them: a time in the short format with no buttons, a date with its
// calendar pop-up, the same two for a German user (day before month, the 24-hour clock), a field
// before and after.
struct Form {
    // The window is held by value and the fields are plain pointers made without a parent. The
    // layout hands them to the window in the constructor, and from then on the window deletes
    // them, so deleting the Form is enough. The members are widgets, so a Form needs a running
    // QApplication.
    QWidget window;
    // pick() puts the keyboard here before it goes to the field under test, so the field gets a
    // real focus-in on each row even if it was the last one used.
    QLineEdit *before = new QLineEdit;
    QTimeEdit *time = new QTimeEdit;
    ThemeKit::DatePicker *date = new ThemeKit::DatePicker;
    QTimeEdit *germanTime = new QTimeEdit;
    ThemeKit::DatePicker *germanDate = new ThemeKit::DatePicker;
    // The place to click for a row that commits with "away": clicking it takes the keyboard off
    // the edited field without a key press.
    QLineEdit *after = new QLineEdit;

    // Lays the fields out between the two plain line edits and gives each date or time field the
    // short format of its own locale. The two fields without a locale of their own take the
    // default one, so QLocale::setDefault must run before a Form is made.
    Form() {
        window.setWindowTitle(QStringLiteral("Form"));
        auto *column = new QVBoxLayout(&window);
        const QLocale german(QLocale::German, QLocale::Germany);
        // Set before the loops below, which read the format from each field's locale. The other
        // way round the German fields would get the default locale's format.
        germanTime->setLocale(german);
        germanDate->setLocale(german);
        for (QTimeEdit *t : {time, germanTime}) {
            // For the US locale this gives a field that reads 12:00 AM at midnight; the German one
            // uses the 24-hour clock, so 8:20 reads 08:20 and has no AM/PM part.
            t->setDisplayFormat(t->locale().timeFormat(QLocale::ShortFormat));
            t->setButtonSymbols(QAbstractSpinBox::NoButtons);
            // The accessible name opens the text a screen reader is told when a typed time can't
            // be read, as in "Start of Period 1: " and then the note. The date fields do the same
            // with "Due".
            t->setAccessibleName(QStringLiteral("Start of Period 1"));
        }
        for (ThemeKit::DatePicker *d : {date, germanDate}) {
            d->setDisplayFormat(d->locale().dateFormat(QLocale::ShortFormat));
            d->setAccessibleName(QStringLiteral("Due"));
        }
        // The casts give the braced list a single element type, without which the loop would not
        // compile. addWidget also makes the window the parent of each field.
        for (QWidget *w : {static_cast<QWidget *>(before), static_cast<QWidget *>(time),
                           static_cast<QWidget *>(date), static_cast<QWidget *>(germanTime),
                           static_cast<QWidget *>(germanDate), static_cast<QWidget *>(after)})
            column->addWidget(w);
        // Takes up the spare height, so the fields keep their natural size at the top of the
        // window.
        column->addStretch(1);
        ThemeKit::hvnTheme(&window);
        window.setGeometry(200, 150, 360, 360);
    }

    // Turns the "field" column of a data row into the widget. "date" has no branch of its own: a
    // name that matches none of the three above gives the US date field, so a new field needs its
    // branch here.
    QDateTimeEdit *field(const QString &which) {
        if (which == QLatin1String("time")) return time;
        if (which == QLatin1String("German time")) return germanTime;
        if (which == QLatin1String("German date")) return germanDate;
        return date;
    }
};

} // namespace

// The rows share one Form, made in initTestCase and deleted in cleanupTestCase. What keeps them
// apart is pick(), which sets the value and the selection afresh. A test that types without
// calling it first would start from whatever the row before left.
class TstDateTimeTyping : public QObject {
    Q_OBJECT
    Form *m_form = nullptr;

    // The field back at its first value with the keyboard on it, its part or whole text selected
    // the way `select` says.
    bool pick(QDateTimeEdit *field, const QString &select) {
        // DatePicker is no QTimeEdit, so the cast tells times from dates. In both starting values
        // the parts differ from one another (8, 20, AM and 12, 23, 26), so a part can be named by
        // its text alone, as in "click:20". Changing a value here means changing the rows that
        // name its parts and those that expect it back.
        if (qobject_cast<QTimeEdit *>(field))
            field->setTime(QTime(8, 20));
        else
            field->setDate(QDate(2026, 12, 23));
        // The keyboard leaves the field first, so the focus that follows is a fresh one. The wait
        // matters: going on before the focus has moved could leave the field as the last row had
        // it.
        m_form->before->setFocus(Qt::OtherFocusReason);
        if (!QTest::qWaitFor([&] { return m_form->before->hasFocus(); }, HvnTest::deadlineMs())) return false;
        QLineEdit *line = lineOf(field);
        if (select == QLatin1String("tab")) {
            // As Tab brings the keyboard in: Qt selects the first part.
            field->setFocus(Qt::TabFocusReason);
            // Some selected text is enough here; which part it is shows in the row's result, as
            // when 9 typed after Tab replaces the hour and gives 9:20 AM.
            return QTest::qWaitFor([&] { return field->hasFocus() && line->hasSelectedText(); },
                                   HvnTest::deadlineMs());
        }
        if (select == QLatin1String("ctrl+a")) {
            // The focus has to arrive before the shortcut is sent, since the key goes to whatever
            // holds the keyboard. The && chain keeps that order and gives up at the first step
            // that fails or times out. The last step waits until the selection is the whole text.
            field->setFocus(Qt::OtherFocusReason);
            return QTest::qWaitFor([&] { return field->hasFocus(); }, HvnTest::deadlineMs()) &&
                   key(QStringLiteral("ctrl+a")) &&
                   QTest::qWaitFor([&] { return line->selectedText() == line->text(); },
                                   HvnTest::deadlineMs());
        }
        // What is left is "click:PART" or "double:PART". "click:20" gives the part "20" and a
        // single click, "double:8" gives "8" and two clicks.
        const QString part = select.section(QLatin1Char(':'), 1);
        const bool twice = select.startsWith(QLatin1String("double"));
        // The pointer is moved first and pressed in a step of its own, since the click below names
        // no position and lands wherever the pointer is.
        if (!Pointer::moveTo(over(field, part))) return false;
        // Real button presses sent through the X server. The 80 ms between two of them is well
        // inside Qt's usual double-click interval, so they count as a double-click and not as two
        // single ones.
        if (!xdotool({"click", "--repeat", twice ? "2" : "1", "--delay", "80", "1"})) return false;
        // A click, or a double-click, selects the part under the pointer.
        return QTest::qWaitFor([&] { return field->hasFocus() && line->selectedText() == part; },
                               HvnTest::deadlineMs());
    }

private slots:
    // The order counts: default locale, then theme, then the form, then an active window. The
    // form's fields read the locale as they are built, and keys sent by xdotool go to the window
    // that has the keyboard.
    void initTestCase() {
        // The pointer and keys come from xdotool, which drives an X server, so another Qt platform
        // would never receive them.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ThemeKit::Theme::shared().apply();
        m_form = new Form;
        m_form->window.show();
        m_form->window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_form->window, HvnTest::deadlineMs()));
        // A new time field stands at midnight. This and the date format below pin the exact
        // spelling the rows rely on, so a locale that writes its short formats in another way
        // fails here, once, rather than in row after row.
        QCOMPARE(m_form->time->text(), QStringLiteral("12:00 AM"));
        QCOMPARE(m_form->date->displayFormat(), QStringLiteral("M/d/yy"));
    }
    // Deleting the form destroys its window, which takes the fields with it.
    void cleanupTestCase() { delete m_form; }

    // Each field starts at 8:20 AM (08:20) or 12/23/26 (23.12.26).
    void typedTextBecomesTheValue_data() {
        // A row reads from left to right as the test runs: the field, how pick() selects in it,
        // the keys, the text in the line before the commit, the way of committing, the final text,
        // and whether the field could read it.
        QTest::addColumn<QString>("field");
        // "tab", "ctrl+a", "click:PART" or "double:PART", where PART is the text of the part as it
        // stands in the starting value, so "23" for the day and "AM" for the half of the day.
        QTest::addColumn<QString>("select");
        // Plain characters are typed as they are. A step in braces is a move between them: {Right}
        // for the arrow key, {click 1} for a click on another part, counted from 0. "\b" erases
        // the selection.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shownWhileTyping");
        // A key name, "away" for a click on the last line edit, or an empty string for a change
        // that must take effect with no commit at all.
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("expected");
        // False means the old value stays, so "expected" repeats the starting value, and the note
        // and the announcement are checked as well.
        QTest::addColumn<bool>("readable");

        QTest::newRow("time over all: 7:30 PM") << "time"
                                                << "ctrl+a"
                                                << "7:30 PM"
                                                << "7:30 PM"
                                                << "Tab"
                                                << "7:30 PM" << true;
        // A lone "p" is completed to PM while typing, so the line already reads 7:30 PM before Tab
        // is pressed.
        QTest::newRow("time over all: 7:30p") << "time"
                                              << "ctrl+a"
                                              << "7:30p"
                                              << "7:30 PM"
                                              << "Tab"
                                              << "7:30 PM" << true;
        // The 24-hour text stays as typed until the commit, which rewrites it in the field's own
        // format: 19:30 becomes 7:30 PM.
        QTest::newRow("time over all: 19:30, Return") << "time"
                                                      << "ctrl+a"
                                                      << "19:30"
                                                      << "19:30"
                                                      << "Return"
                                                      << "7:30 PM" << true;
        QTest::newRow("time over all: 730p, click away") << "time"
                                                         << "ctrl+a"
                                                         << "730p"
                                                         << "7:30 PM"
                                                         << "away"
                                                         << "7:30 PM" << true;
        QTest::newRow("time tabbed into: 7:30 PM over the hour and on") << "time"
                                                                        << "tab"
                                                                        << "7:30 PM"
                                                                        << "7:30 PM"
                                                                        << "Tab"
                                                                        << "7:30 PM" << true;
        // A single digit typed over the selected part replaces that part alone. The 20 and the AM
        // come from the old value.
        QTest::newRow("time tabbed into: 9 for the hour") << "time"
                                                          << "tab"
                                                          << "9"
                                                          << "9:20 AM"
                                                          << "Tab"
                                                          << "9:20 AM" << true;
        QTest::newRow("time, minutes clicked: 45") << "time"
                                                   << "click:20"
                                                   << "45"
                                                   << "8:45 AM"
                                                   << "Tab"
                                                   << "8:45 AM" << true;
        // Typing runs on from the part clicked: 45 goes to the minutes, the space moves on, PM
        // goes to the last part, and the hour 8 is kept.
        QTest::newRow("time, minutes clicked: 45 PM") << "time"
                                                      << "click:20"
                                                      << "45 PM"
                                                      << "8:45 PM"
                                                      << "Return"
                                                      << "8:45 PM" << true;
        QTest::newRow("time, hour double-clicked: 5") << "time"
                                                      << "double:8"
                                                      << "5"
                                                      << "5:20 AM"
                                                      << "Tab"
                                                      << "5:20 AM" << true;
        // The commit is empty because a letter on the AM/PM part switches the value at once.
        QTest::newRow("time, AM/PM clicked: p") << "time"
                                                << "click:AM"
                                                << "p"
                                                << "8:20 PM"
                                                << ""
                                                << "8:20 PM" << true;
        QTest::newRow("time, AM/PM clicked: PM") << "time"
                                                 << "click:AM"
                                                 << "PM"
                                                 << "8:20 PM"
                                                 << ""
                                                 << "8:20 PM" << true;
        // AM is typed over AM, so the value is the same and no change signal may go out.
        QTest::newRow("time, AM/PM clicked: a") << "time"
                                                << "click:AM"
                                                << "a"
                                                << "8:20 AM"
                                                << ""
                                                << "8:20 AM" << true;
        // The text is read and found to be the value already held, so the field finishes editing
        // without a change signal.
        QTest::newRow("time over all: the same time") << "time"
                                                      << "ctrl+a"
                                                      << "8:20 am"
                                                      << "8:20 AM"
                                                      << "Tab"
                                                      << "8:20 AM" << true;
        QTest::newRow("time over all: 7:3x") << "time"
                                             << "ctrl+a"
                                             << "7:3x"
                                             << "7:3x"
                                             << "Tab"
                                             << "8:20 AM" << false;
        // 25 is no hour on either clock. Return has Qt repeat the unchanged value, so one signal
        // is heard here and the count below allows for it.
        QTest::newRow("time over all: 25:00") << "time"
                                              << "ctrl+a"
                                              << "25:00"
                                              << "25:00"
                                              << "Return"
                                              << "8:20 AM" << false;
        // An hour of the 24-hour clock together with PM contradicts itself and is refused, though
        // 13:30 alone would have the same form as the 19:30 read above.
        QTest::newRow("time over all: 13:30 PM") << "time"
                                                 << "ctrl+a"
                                                 << "13:30 PM"
                                                 << "13:30 PM"
                                                 << "Tab"
                                                 << "8:20 AM" << false;
        // 75 can't be minutes, so the line shows it by itself and not as 8:75 AM. The note can
        // then quote just what was typed.
        QTest::newRow("time, minutes clicked: 75") << "time"
                                                   << "click:20"
                                                   << "75"
                                                   << "75"
                                                   << "Tab"
                                                   << "8:20 AM" << false;
        // An empty line is not taken as a time: the old value comes back and a note is shown, with
        // no typed text to quote.
        QTest::newRow("time erased") << "time"
                                     << "ctrl+a"
                                     << "\b"
                                     << ""
                                     << "away"
                                     << "8:20 AM" << false;

        QTest::newRow("date over all: 1/4/27") << "date"
                                               << "ctrl+a"
                                               << "1/4/27"
                                               << "1/4/27"
                                               << "Tab"
                                               << "1/4/27" << true;
        // A four-digit year is accepted in a field that shows two, and the commit shortens it to
        // 27.
        QTest::newRow("date over all: 1/4/2027, Return") << "date"
                                                         << "ctrl+a"
                                                         << "1/4/2027"
                                                         << "1/4/2027"
                                                         << "Return"
                                                         << "1/4/27" << true;
        QTest::newRow("date tabbed into: 1/4/27 over the month and on") << "date"
                                                                        << "tab"
                                                                        << "1/4/27"
                                                                        << "1/4/27"
                                                                        << "Tab"
                                                                        << "1/4/27" << true;
        QTest::newRow("date, day clicked: 4") << "date"
                                              << "click:23"
                                              << "4"
                                              << "12/4/26"
                                              << "Tab"
                                              << "12/4/26" << true;
        // The double-click selects the year, and all four digits stay in that part: 12/23/2027
        // while typing, 12/23/27 once committed.
        QTest::newRow("date, year double-clicked: 2027") << "date"
                                                         << "double:26"
                                                         << "2027"
                                                         << "12/23/2027"
                                                         << "away"
                                                         << "12/23/27" << true;
        // The slash moves on from the day, so 4 is the day and 27 the year, while the month 12
        // stays. Two parts typed from the middle fill the parts from there on.
        QTest::newRow("date, day clicked: 4/27") << "date"
                                                 << "click:23"
                                                 << "4/27"
                                                 << "12/4/27"
                                                 << "Tab"
                                                 << "12/4/27" << true;
        QTest::newRow("date over all: 1/32/27") << "date"
                                                << "ctrl+a"
                                                << "1/32/27"
                                                << "1/32/27"
                                                << "Tab"
                                                << "12/23/26" << false;
        // 2027 is no leap year, so each part is in range on its own but the date doesn't exist.
        QTest::newRow("date over all: 2/29/27") << "date"
                                                << "ctrl+a"
                                                << "2/29/27"
                                                << "2/29/27"
                                                << "Return"
                                                << "12/23/26" << false;
        // A missing year is not filled in from the old value when the whole text was typed over:
        // 1/4 is refused and not read as 1/4/26.
        QTest::newRow("date over all: no year") << "date"
                                                << "ctrl+a"
                                                << "1/4"
                                                << "1/4"
                                                << "Tab"
                                                << "12/23/26" << false;
        QTest::newRow("date over all: 1/4/x") << "date"
                                              << "ctrl+a"
                                              << "1/4/x"
                                              << "1/4/x"
                                              << "away"
                                              << "12/23/26" << false;
        // The day comes first for this field, so 4.1.27 is the 4th of January. The commit pads it
        // to the German short format, 04.01.27.
        QTest::newRow("German date over all: 4.1.27") << "German date"
                                                      << "ctrl+a"
                                                      << "4.1.27"
                                                      << "4.1.27"
                                                      << "Tab"
                                                      << "04.01.27" << true;
        // A 12-hour text is read on a field that has no AM/PM part and is turned into 19:30.
        QTest::newRow("German time over all: 7:30 PM") << "German time"
                                                       << "ctrl+a"
                                                       << "7:30 PM"
                                                       << "7:30 PM"
                                                       << "Tab"
                                                       << "19:30" << true;
        QTest::newRow("German time, minutes clicked: 45") << "German time"
                                                          << "click:20"
                                                          << "45"
                                                          << "08:45"
                                                          << "Tab"
                                                          << "08:45" << true;
        // Every way a student types: digits that move on, separators, part by part, a whole value
        // typed from the middle.
        QTest::newRow("date, month clicked: 010427") << "date"
                                                     << "click:12"
                                                     << "010427"
                                                     << "01/04/27"
                                                     << "Tab"
                                                     << "1/4/27" << true;
        // The same start with four digits for the year: the last part must go on taking digits
        // after 20 instead of closing at two.
        QTest::newRow("date, month clicked: 01042027") << "date"
                                                       << "click:12"
                                                       << "01042027"
                                                       << "01/04/2027"
                                                       << "Tab"
                                                       << "1/4/27" << true;
        QTest::newRow("date, month clicked: 1/4/27") << "date"
                                                     << "click:12"
                                                     << "1/4/27"
                                                     << "1/4/27"
                                                     << "Tab"
                                                     << "1/4/27" << true;
        // A space moves on as the separator does, and the line shows the field's own slash in its
        // place.
        QTest::newRow("date, month clicked: 1 4 27") << "date"
                                                     << "click:12"
                                                     << "1 4 27"
                                                     << "1/4/27"
                                                     << "Tab"
                                                     << "1/4/27" << true;
        QTest::newRow("date, month clicked: 1, Right, 4, Right, 27") << "date"
                                                                     << "click:12"
                                                                     << "1{Right}4{Right}27"
                                                                     << "1/4/27"
                                                                     << "Tab"
                                                                     << "1/4/27" << true;
        QTest::newRow("date, month clicked: 1, Right, 3, Right, 27") << "date"
                                                                     << "click:12"
                                                                     << "1{Right}3{Right}27"
                                                                     << "1/3/27"
                                                                     << "away"
                                                                     << "1/3/27" << true;
        // The numbers count parts from 0, so {click 1} is the day and {click 2} the year. Clicking
        // from part to part keeps what was typed so far and commits nothing.
        QTest::newRow("date, part by part: 1, day clicked 4, year clicked 27") << "date"
                                                                               << "click:12"
                                                                               << "1{click 1}4{click 2}27"
                                                                               << "1/4/27"
                                                                               << "Tab"
                                                                               << "1/4/27" << true;
        // Three parts typed from the day can't fit in the two that are left, so they are taken as
        // a whole date: month 12, day 22, year 25. Compare "4/27" from the same part, which keeps
        // the month.
        QTest::newRow("date, day clicked: 12/22/25") << "date"
                                                     << "click:23"
                                                     << "12/22/25"
                                                     << "12/22/25"
                                                     << "Tab"
                                                     << "12/22/25" << true;
        QTest::newRow("date, year clicked: 1/4/27") << "date"
                                                    << "click:26"
                                                    << "1/4/27"
                                                    << "1/4/27"
                                                    << "Return"
                                                    << "1/4/27" << true;
        // Tabbing in and out again is no edit: the line is unchanged, no change signal goes out
        // and no note appears.
        QTest::newRow("date, tabbed into, nothing typed: Tab leaves") << "date"
                                                                      << "tab"
                                                                      << ""
                                                                      << "12/23/26"
                                                                      << "Tab"
                                                                      << "12/23/26" << true;
        QTest::newRow("date over all: banana") << "date"
                                               << "ctrl+a"
                                               << "banana"
                                               << "banana"
                                               << "Tab"
                                               << "12/23/26" << false;
        // From the day, four digits fill day and year: 01 and 04 with the old month give 12/01/04,
        // not the 4th of January.
        QTest::newRow("date, day clicked: 0104") << "date"
                                                 << "click:23"
                                                 << "0104"
                                                 << "12/01/04"
                                                 << "Tab"
                                                 << "12/1/04" << true;
        // The leading zero makes a two-digit hour, so 07 and 30 fill hour and minutes, and the old
        // AM stays.
        QTest::newRow("time, hour clicked: 0730") << "time"
                                                  << "click:8"
                                                  << "0730"
                                                  << "07:30 AM"
                                                  << "Tab"
                                                  << "7:30 AM" << true;
        QTest::newRow("time, hour clicked: 730p") << "time"
                                                  << "click:8"
                                                  << "730p"
                                                  << "7:30 PM"
                                                  << "Tab"
                                                  << "7:30 PM" << true;
        QTest::newRow("time, part by part: 5, minutes clicked 20, AM/PM clicked p")
            << "time"
            << "click:8"
            << "5{click 1}20{click 2}p"
            << "5:20 PM"
            << "Tab"
            << "5:20 PM" << true;
        QTest::newRow("time, part by part: 5, minutes clicked 20, Right, p") << "time"
                                                                             << "click:8"
                                                                             << "5{click 1}20{Right}p"
                                                                             << "5:20 PM"
                                                                             << "Tab"
                                                                             << "5:20 PM" << true;
        QTest::newRow("time, part by part: 5, Right, 20, Right, p") << "time"
                                                                    << "click:8"
                                                                    << "5{Right}20{Right}p"
                                                                    << "5:20 PM"
                                                                    << "away"
                                                                    << "5:20 PM" << true;
        // A whole time typed from the minutes replaces the hour too, where "45 PM" from the same
        // place keeps it.
        QTest::newRow("time, minutes clicked: 7:30 PM") << "time"
                                                        << "click:20"
                                                        << "7:30 PM"
                                                        << "7:30 PM"
                                                        << "Tab"
                                                        << "7:30 PM" << true;
        // An hour with just a half of the day means the full hour: the minutes become 00, not the
        // old 20.
        QTest::newRow("time over all: 7p") << "time"
                                           << "ctrl+a"
                                           << "7p"
                                           << "7:00 PM"
                                           << "Tab"
                                           << "7:00 PM" << true;
        QTest::newRow("time over all: 25:99") << "time"
                                              << "ctrl+a"
                                              << "25:99"
                                              << "25:99"
                                              << "Tab"
                                              << "8:20 AM" << false;
        QTest::newRow("time, tabbed into, nothing typed: Tab leaves") << "time"
                                                                      << "tab"
                                                                      << ""
                                                                      << "8:20 AM"
                                                                      << "Tab"
                                                                      << "8:20 AM" << true;
        // Digits move on in the order of the field's own format, so for the German field 04 is the
        // day and 01 the month.
        QTest::newRow("German date, day clicked: 040127") << "German date"
                                                          << "click:23"
                                                          << "040127"
                                                          << "04.01.27"
                                                          << "Tab"
                                                          << "04.01.27" << true;
        // No month 13, and no splitting into month 1 and day 3 either: the text is refused as it
        // was typed.
        QTest::newRow("date, month clicked: 13") << "date"
                                                 << "click:12"
                                                 << "13"
                                                 << "13"
                                                 << "Tab"
                                                 << "12/23/26" << false;
    }
    // Runs a row in three stages: select and type with the value untouched, commit, then compare
    // the value, the signals and what was said. An empty commit ends after the first stage.
    void typedTextBecomesTheValue() {
        QFETCH(QString, field);
        QFETCH(QString, select);
        QFETCH(QString, typed);
        QFETCH(QString, shownWhileTyping);
        QFETCH(QString, commit);
        QFETCH(QString, expected);
        QFETCH(bool, readable);
        QDateTimeEdit *edit = m_form->field(field);
        QVERIFY(pick(edit, select));
        // Read after pick(), so it is the starting value as this field writes it. It serves both
        // to tell whether a change is expected and to find the old value in the note.
        const QString before = edit->text();

        // The spies start after pick() has reset the value, so its own change signal isn't
        // counted.
        QSignalSpy changed(edit, &QDateTimeEdit::dateTimeChanged);
        QSignalSpy finished(edit, &QAbstractSpinBox::editingFinished);
        QVERIFY(typeWithMoves(edit, typed));
        // The keys travel through the X server, so the line is polled until it shows them. It
        // holds the text being typed, while the value behind it is still the old one.
        QTRY_COMPARE(lineOf(edit)->text(), shownWhileTyping);
        if (commit.isEmpty()) {
            // AM or PM is switched at once, as an arrow step switches it.
            QCOMPARE(edit->text(), expected);
            // One signal for a switch from AM to PM, none for "a" typed over AM.
            QCOMPARE(changed.size(), expected == before ? 0 : 1);
            // The last two characters, AM or PM, stay selected, so another letter typed would
            // replace them again.
            QCOMPARE(lineOf(edit)->selectedText(), expected.right(2));
            return;
        }
        // Nothing changes part by part while a text is typed.
        QCOMPARE(changed.size(), 0);

        if (commit == QLatin1String("away"))
            QVERIFY(Pointer::clickAt(m_form->after->mapToGlobal(m_form->after->rect().center())));
        else
            QVERIFY(key(commit));
        // editingFinished is the point from which the result may be read. It comes for a refused
        // text too, so rows of both kinds wait here.
        QTRY_VERIFY(finished.size() > 0);
        QCOMPARE(edit->text(), expected);
        // Changed once, to the value typed, never to a mix of parts (Return has Qt say the value
        // once more, changed or not).
        const bool repeats = commit == QLatin1String("Return");
        // With 19:30 and Return two signals are heard, less one for the repeat, which leaves the
        // one change. With 25:00 and Return the one signal is the repeat, which leaves none.
        QCOMPARE(changed.size() - (repeats ? 1 : 0), expected == before ? 0 : 1);
        // Where Return gives two signals, both must carry the final value, so a mixed value in
        // between can't hide behind a right count.
        for (const QList<QVariant> &signal : std::as_const(changed))
            QCOMPARE(signal.at(0).toDateTime(), edit->dateTime());
        // Tab must leave the field altogether and not go to its next part. From a field higher up
        // it needn't land on the last line edit, so the keyboard being off this field is enough.
        if (commit == QLatin1String("Tab")) QTRY_VERIFY(m_form->after->hasFocus() || !edit->hasFocus());

        // The window is shared by the rows, so this also proves that a note from an earlier
        // refused text is gone.
        if (readable) {
            QCOMPARE(noteIn(&m_form->window), QString());
            return;
        }
        // Said beside the field and to a screen reader, the old value named.
        const QString note = noteIn(&m_form->window);
        // For the time 7:3x the note must hold "so it stays 8:20 AM": the value is named as the
        // field shows it.
        QVERIFY2(note.contains(QStringLiteral("so it stays %1").arg(before)), qPrintable(note));
        // The refused text is quoted in curly quotes. The erased field has none to quote, so that
        // row skips this check.
        if (!shownWhileTyping.isEmpty())
            QVERIFY2(note.contains(QStringLiteral("\u201c%1\u201d").arg(shownWhileTyping)), qPrintable(note));
        // The announcement is the field's name, a colon and the very note on screen, so what is
        // heard and what is seen can't drift apart. It is polled for, as it may come later than
        // the note.
        QTRY_COMPARE(announcedIn(&m_form->window),
                     QStringLiteral("%1: %2").arg(edit->accessibleName(), note));
    }

    // The calendar's keys: Alt+Down or F4 open it on a date field (arrows and Return pick a day,
    // Escape closes it with nothing changed, the keyboard back on the field); on a time field, and
    // Alt+Up anywhere, nothing happens rather than a part stepped unseen.
    void calendarKeys_data() {
        // "open" is the key that should open the calendar, "keys" are those sent once it is open,
        // and an empty list means that nothing may open.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("open");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("expected");
        // The calendar starts on the field's day, so Right goes from the 23rd to the 24th and
        // Return takes it.
        QTest::newRow("Alt+Down, Right, Return")
            << "date"
            << "alt+Down" << QStringList{"Right", "Return"} << "12/24/26";
        // Down moves a week in the calendar: 23 and 7 give the 30th.
        QTest::newRow("F4, Down, Return") << "date"
                                          << "F4" << QStringList{"Down", "Return"} << "12/30/26";
        QTest::newRow("F4, Escape") << "date"
                                    << "F4" << QStringList{"Escape"} << "12/23/26";
        // The 4 typed over the day is taken as the calendar opens. Escape drops what was done in
        // the calendar but not that, so 12/4/26 stays.
        QTest::newRow("date typed, then Alt+Down, Escape")
            << "date"
            << "4{alt+Down}" << QStringList{"Escape"} << "12/4/26";
        QTest::newRow("Alt+Up on a date") << "date"
                                          << "alt+Up" << QStringList{} << "12/23/26";
        QTest::newRow("Alt+Down on a time") << "time"
                                            << "alt+Down" << QStringList{} << "8:20 AM";
    }
    // Has two ways through: rows without keys check that nothing opened or moved, the others go
    // through the calendar and back to the field.
    void calendarKeys() {
        QFETCH(QString, field);
        QFETCH(QString, open);
        QFETCH(QStringList, keys);
        QFETCH(QString, expected);
        QDateTimeEdit *edit = m_form->field(field);
        // The day or the minutes are selected, so a key wrongly taken as an arrow step would show
        // as a changed number.
        QVERIFY(pick(edit, field == QLatin1String("date") ? QStringLiteral("click:23")
                                                          : QStringLiteral("click:20")));
        // A field without a calendar pop-up has none to ask for, so the pointer stays null for the
        // time field and the checks below allow for that. For a date it is the top-level window
        // that holds the calendar.
        QWidget *popup = edit->calendarPopup() ? edit->calendarWidget()->window() : nullptr;
        QVERIFY(!popup || !popup->isVisible());

        // A row that starts with 4 is already written as typing with a move in braces. The others
        // are a bare key name, so "F4" becomes "{F4}".
        QVERIFY(
            typeWithMoves(edit, open.startsWith(QLatin1Char('4')) ? open : QStringLiteral("{%1}").arg(open)));
        if (keys.isEmpty()) {
            // Nothing opens and nothing moves; the keyboard stays.
            QCoreApplication::processEvents();
            QVERIFY(!popup || !popup->isVisible());
            QCOMPARE(edit->text(), expected);
            QVERIFY(edit->hasFocus());
            return;
        }
        // The keys below go to whatever holds the keyboard, so they must wait until the calendar
        // is up, or the field would get them.
        QTRY_VERIFY(popup && popup->isVisible());
        for (const QString &k : std::as_const(keys))
            QVERIFY(Pointer::xdotool({"key", k}));
        // Return and Escape both close the calendar. The value and the focus are then polled for,
        // since they may follow the closing.
        QTRY_VERIFY(!popup->isVisible());
        QTRY_COMPARE(edit->text(), expected);
        QTRY_VERIFY(edit->hasFocus());
        // Opening the calendar over typed text must not count as a text that couldn't be read.
        QCOMPARE(noteIn(&m_form->window), QString());
        // The keyboard is back on the field: a step acts on it.
        QVERIFY(key(QStringLiteral("Up")));
        QTRY_VERIFY(edit->text() != expected);
    }

    // Arrow steps change the value at once, as before; one after typing takes the typing first.
    void arrowsStillStep() {
        // Steps with nothing typed come first, then a step over text not yet committed, which has
        // to read that text before it moves.
        QDateTimeEdit *edit = m_form->time;
        QVERIFY(pick(edit, QStringLiteral("click:20")));
        QSignalSpy changed(edit, &QDateTimeEdit::dateTimeChanged);
        QVERIFY(key(QStringLiteral("Up")));
        QTRY_COMPARE(edit->text(), QStringLiteral("8:21 AM"));
        // The step counts as a change without Tab or Return, and as a single one.
        QCOMPARE(changed.size(), 1);
        QVERIFY(key(QStringLiteral("Down")));
        QTRY_COMPARE(edit->text(), QStringLiteral("8:20 AM"));

        // The steps leave the minutes selected, so the 4 replaces 20 in the line. The value is
        // still 8:20, as the check on time() shows.
        QVERIFY(type(QStringLiteral("4")));
        QTRY_COMPARE(lineOf(edit)->text(), QStringLiteral("8:4 AM"));
        QCOMPARE(edit->time(), QTime(8, 20));
        // The typed 4 becomes 8:04 and the step takes it to 8:03. Stepping from the old value
        // would have given 8:19.
        QVERIFY(key(QStringLiteral("Down")));
        QTRY_COMPARE(edit->text(), QStringLiteral("8:03 AM"));
        QVERIFY(edit->hasFocus());
    }
};

HVN_THEME_TEST_MAIN(TstDateTimeTyping)
#include "tst_date_time_typing.moc"
