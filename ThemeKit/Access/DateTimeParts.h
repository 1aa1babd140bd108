#pragma once
// A date or time field as a screen reader hears it: a group named as the field, holding one spin
// button per part ("Due, month", "Due, day", "Due, year"; "Start of Period 1, hour", "…, minute",
// "…, AM/PM"). The part the keyboard is on holds the focus, so Left or Right from part to part (or
// typing that moves on by itself, DateTimeTyping) is heard as a move to another control that says which it
// is, and Up/Down as a new value of that part. Qt reads the field as one spin button whose three parts read
// alike, and a part that changes as a text selection ("12 unselected 18 selected").
//
// Installed by Accessibility::install() for every QDateTimeEdit (date and time fields alike).
class QAccessibleInterface;
class QObject;
class QString;

namespace ThemeKit::DateTimeParts {

QAccessibleInterface *factory(const QString &className, QObject *object);

} // namespace ThemeKit::DateTimeParts
