#pragma once
// Every date or time field of the app (a QDateTimeEdit showing a date or a time) takes a date or
// time typed the way a student sees it:
// - A click on a part (the hour, the minutes, AM/PM, the month …) selects that part, and so does a
//   double-click, so what is typed replaces it.
// - While typing the field is plain text: what is typed replaces the selection, and once it goes
//   past the selected part (a separator, a letter, more digits than the part holds) it replaces
//   the rest of the field too. "7:30 PM", "7:30p", "19:30", "730p"; "1/4/27", "1/4/2027".
// - The value changes once, when the typing is committed (Tab or Shift+Tab, which then leave the
//   field, Return, the keyboard leaving; an arrow step or the calendar key commits before it acts):
//   no dateChanged/timeChanged for what is still being typed, and editingFinished as Qt sends it
//   (Return, the keyboard leaving).
// - A text the field can't read leaves the value as it was, whole, and says so beside the field
//   and to a screen reader (Accessibility::announce).
// - "a" or "p" on the AM/PM part switches it at once, as an arrow step would.
// Arrow steps, the calendar pop-up and the parts a screen reader hears (DateTimeParts) work as Qt's.
//
// Qt's own field checks every key against its format part by part: a key that makes the text no
// longer fit the format is dropped, a separator jumps to the next part, so "7:30 PM" typed over
// "8:20 AM" keeps some old parts and some new ones.
//
// Installed once by Theme::apply().
namespace ThemeKit::DateTimeTyping {

void install();

} // namespace ThemeKit::DateTimeTyping
