#pragma once
// The setup screens' time picker: hours and minutes in the user's short time format.
class QTimeEdit;
class QWidget;

namespace CalendarKit::TimePicker {

QTimeEdit *make(QWidget *parent = nullptr);

} // namespace CalendarKit::TimePicker
