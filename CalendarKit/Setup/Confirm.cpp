/*
 * Asks a yes-or-no question in a warning box and turns the button clicked into a bool.
 */
#include "CalendarKit/Setup/Confirm.h"

#include <QMessageBox>
#include <QPushButton>

namespace CalendarKit::Confirm {

bool ask(QWidget *parent, const QString &message, const QString &informative, const QString &action) {
    QMessageBox box(parent ? parent->window() : nullptr);
    box.setWindowModality(Qt::ApplicationModal);
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(informative);
    QPushButton *act = box.addButton(action, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return picks the acting button. Escape, or closing the box, counts as Cancel, so the
    // comparison below gives false.
    box.setDefaultButton(act);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == act;
}

} // namespace CalendarKit::Confirm
