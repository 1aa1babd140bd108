/*
 * Makes time pickers and the spoken names that tell their rows apart. A name built by rowName can
 * be handed to nameRange, which labels both pickers through name.
 */
#include "CalendarKit/Setup/TimePicker.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeEdit>

namespace CalendarKit::TimePicker {

QTimeEdit *make(QWidget *parent) {
    auto *picker = new QTimeEdit(parent);
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // Some locales put seconds even in the short format; a bell time has none.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    // The separator goes with the seconds: "h:mm:ss AP" becomes "h:mm AP".
    format.remove(seconds);
    picker->setDisplayFormat(format);
    picker->setButtonSymbols(QAbstractSpinBox::NoButtons);
    picker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return picker;
}

// For "Lunch", "" and "lunch " with the place "block", the results are "Lunch (block 1)", "block
// 2" and "lunch (block 3)". An index outside the list is treated like a blank name.
QString rowName(const QStringList &names, qsizetype index, const QString &place) {
    const QString own = names.value(index).trimmed();
    const QString where = place + QLatin1Char(' ') + QString::number(index + 1);
    if (own.isEmpty()) return where;
    // The row counts itself, so 1 means its name is unique.
    qsizetype same = 0;
    for (const QString &n : names)
        if (n.trimmed().compare(own, Qt::CaseInsensitive) == 0) ++same;
    return same > 1 ? own + QStringLiteral(" (") + where + QLatin1Char(')') : own;
}

void nameRange(QTimeEdit *start, QTimeEdit *end, const QString &row) {
    name(start, QStringLiteral("Start of ") + row);
    name(end, QStringLiteral("End of ") + row);
}

void name(QWidget *control, const QString &text) {
    if (control->accessibleName() != text) control->setAccessibleName(text);
}

} // namespace CalendarKit::TimePicker
