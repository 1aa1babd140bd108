#pragma once
// Asks before the setup screens throw work away. Application-modal, so nothing can change the
// set-up underneath the question; anything but the acting button counts as no.
#include <QString>

class QWidget;

namespace CalendarKit::Confirm {

// Waits for the answer; true only for the acting button.
bool ask(QWidget *parent, const QString &message, const QString &informative, const QString &action);

} // namespace CalendarKit::Confirm
