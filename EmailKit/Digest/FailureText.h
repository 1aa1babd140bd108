#pragma once
// The sentence to show for whatever a mail operation threw: the transport's, the keyring's, the
// token service's and the model clients' errors each carry their own.
#include "EmailKit/Transport/MailError.h"

#include <QString>
#include <exception>

namespace EmailKit::FailureText {

QString of(const std::exception_ptr &error);
// The error itself when it is a MailError, else MailError::notSetUp with its sentence.
MailError asMailError(const std::exception_ptr &error);

} // namespace EmailKit::FailureText
