/*
 * Turns a captured exception into a sentence for the user, or into a MailError that carries that
 * sentence.
 */
#include "EmailKit/Digest/FailureText.h"

#include "EmailKit/Digest/ScreenProblem.h"
#include "EmailKit/Transport/OutlookAuthError.h"
#include "Platform/JsonReadError.h"
#include "Platform/KeychainError.h"
#include "Platform/LocalModelError.h"
#include "Platform/NetworkError.h"

namespace EmailKit::FailureText {

QString of(const std::exception_ptr &error) {
    try {
        // Rethrowing lets the handlers sort the error by type, the first match winning, so the
        // general std::exception must stay below the specific types. The pointer must hold an
        // exception: rethrowing a null one is undefined.
        std::rethrow_exception(error);
    } catch (const MailError &e) {
        return e.description();
    } catch (const ScreenProblem &e) {
        return e.description();
    } catch (const Platform::KeychainError &e) {
        return e.description();
    } catch (const OutlookAuthError &e) {
        return e.description();
    } catch (const Platform::NetworkError &e) {
        return e.description();
    } catch (const Platform::JsonReadError &e) {
        return e.description();
    } catch (const Platform::LocalModelError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Something went wrong.");
}

MailError asMailError(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const MailError &e) {
        return e;
    } catch (...) {
    }
    // The kind becomes notSetUp whatever was thrown; only the sentence tells a network failure
    // from a keyring one.
    return MailError::notSetUp(of(error));
}

} // namespace EmailKit::FailureText
