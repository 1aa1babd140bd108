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
    format.remove(seconds);
    picker->setDisplayFormat(format);
    picker->setButtonSymbols(QAbstractSpinBox::NoButtons);
    picker->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return picker;
}

} // namespace CalendarKit::TimePicker
