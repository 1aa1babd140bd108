#pragma once
// The setup screens' time picker: hours and minutes in the user's short time format.
class QLineEdit;
class QTimeEdit;
class QWidget;

namespace CalendarKit {
class SetupBinder;
}

namespace CalendarKit::TimePicker {

QTimeEdit *make(QWidget *parent = nullptr);
// A row's start and end pickers, named for a screen reader after the row's name field as it reads
// now ("Start of Period 1"; "Start" while the field is blank). The binder must already hold the
// name field, so its refresh puts the name in first.
void nameRange(SetupBinder *binder, QLineEdit *name, QTimeEdit *start, QTimeEdit *end);

} // namespace CalendarKit::TimePicker
