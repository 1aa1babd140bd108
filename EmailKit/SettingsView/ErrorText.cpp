#include "EmailKit/SettingsView/ErrorText.h"

#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/OutlookAuthError.h"
#include "Platform/LocalModelError.h"
#include "Platform/NetworkError.h"

namespace EmailKit {

QString errorText(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const MailError &e) {
        return e.description();
    } catch (const OutlookAuthError &e) {
        return e.description();
    } catch (const Platform::NetworkError &e) {
        return e.description();
    } catch (const Platform::LocalModelError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

} // namespace EmailKit
