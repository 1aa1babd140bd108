/*
 * Hands the caught exception to FailureText, which words it.
 */
#include "EmailKit/SettingsView/ErrorText.h"

#include "EmailKit/Digest/FailureText.h"

namespace EmailKit {

QString errorText(const std::exception_ptr &error) {
    return FailureText::of(error);
}

} // namespace EmailKit
