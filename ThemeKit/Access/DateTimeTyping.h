#pragma once
// Every date or time field of the app (a QDateTimeEdit showing a date or a time) takes a date or
// time typed every way a student types one:
// - A click on a part (the hour, the minutes, AM/PM, the month …) selects that part, and so does a
//   double-click, so what is typed replaces it; a triple click or Ctrl+A selects the whole field.
// - Digits fill the part they are typed into; a full part (two digits, four for a year, or one that
//   no second digit can follow: "4" for a month, "5" for an hour) moves the typing on to the next
//   part, and a separator typed right after such a move is taken as already done. A separator
//   typed into a part moves on too. "010427", "01042027", "1/4/27", "1 4 27"; "0730", "730p".
// - A click, Left, Right, Home or End moves to another part and keeps what was typed in the one
//   left: each part typed counts, the others stay as they were ("5", the minutes "20", AM/PM "p":
//   5:20 PM). Over the whole field the parts not typed are empty: the minutes :00, the hour on the
//   24-hour clock until AM or PM is typed, a date needs all three.
// - What the parts can't hold ("19:30" in a 12-hour field, "12/22/25" typed from the day, a month
//   by name, "banana") makes the field plain text, all typed since the typing began or a part was
//   clicked, read whole: "7:30 PM", "7p", "19:30"; "12/22/25", "Jan 4 2027".
// - The value changes once, when the typing is committed (the keyboard leaving the field: Tab,
//   Shift+Tab, a click elsewhere; Return; an arrow step or the calendar key commits before it
//   acts): no dateChanged/timeChanged for what is still being typed, and editingFinished as Qt
//   sends it (Return, the keyboard leaving).
// - Tab and Shift+Tab leave the field, typed into or not, and come into it at its first part: the
//   field is one stop; Left and Right go from part to part.
// - Alt+Down and F4 open the calendar of a field that has one (Escape closes it, the keyboard back
//   on the field); on other fields they, and Alt+Up, do nothing rather than step a part unseen.
// - A text the field can't read leaves the value as it was, whole, and says so beside the field
//   and to a screen reader (Accessibility::announce).
// - "a" or "p" on the AM/PM part switches it at once, as an arrow step would.
// Arrow steps and the calendar pop-up work as Qt's.
//
// Qt's own field checks every key against its format part by part: a key that makes the text no
// longer fit the format is dropped, a separator jumps to the next part, so "7:30 PM" typed over
// "8:20 AM" keeps some old parts and some new ones, and it never moves on by itself.
//
// Installed once by Theme::apply().
class QDateTimeEdit;

namespace ThemeKit::DateTimeTyping {

void install();

// The part the student is typing into (what a screen reader hears as focused), or -1 when the
// field is not being typed into part by part (then it is the field's currentSectionIndex()).
int typingPart(const QDateTimeEdit *edit);

} // namespace ThemeKit::DateTimeTyping
