#pragma once
// The setup screens' time picker: hours and minutes in the user's short time format.
#include <QStringList>

class QTimeEdit;
class QWidget;

namespace CalendarKit::TimePicker {

QTimeEdit *make(QWidget *parent = nullptr);
// What a screen reader calls row `index` of a list of named rows (blocks, lunch waves): its name as
// typed; while that is blank or another row has it too, with its place ("block 3", "Lunch (block 5)"),
// so no two rows read alike.
QString rowName(const QStringList &names, qsizetype index, const QString &place);
// A row's start and end pickers, named after the row: "Start of Period 1", "End of Period 1".
void nameRange(QTimeEdit *start, QTimeEdit *end, const QString &row);
// Gives a control its spoken name; unchanged names are not announced again.
void name(QWidget *control, const QString &text);

} // namespace CalendarKit::TimePicker
