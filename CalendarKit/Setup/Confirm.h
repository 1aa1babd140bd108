#pragma once
// The setup screens' confirmations: an application-modal alert with a message, an informative
// text, the acting button first (the default) and "Cancel" second. Only the acting button acts.
#include <QString>

class QWidget;

namespace CalendarKit::Confirm {

// Waits for the answer; true only for the acting button.
bool ask(QWidget *parent, const QString &message, const QString &informative, const QString &action);

} // namespace CalendarKit::Confirm
