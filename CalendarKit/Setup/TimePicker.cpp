#include "CalendarKit/Setup/TimePicker.h"

#include "CalendarKit/Setup/SetupBinder.h"

#include <QLineEdit>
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

void nameRange(SetupBinder *binder, QLineEdit *name, QTimeEdit *start, QTimeEdit *end) {
    auto rename = [name, start, end] {
        const QString n = name->text().trimmed();
        start->setAccessibleName(n.isEmpty() ? QStringLiteral("Start") : QStringLiteral("Start of ") + n);
        end->setAccessibleName(n.isEmpty() ? QStringLiteral("End") : QStringLiteral("End of ") + n);
    };
    // The binder puts stored names in with the field's signals blocked: it renames on refresh.
    QObject::connect(name, &QLineEdit::textEdited, start, rename);
    binder->custom(start, rename);
}

} // namespace CalendarKit::TimePicker
