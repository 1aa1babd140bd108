// Any HTML part becomes plain, cleaned text without a crash, a hang or a sanitizer report.
#include "EmailKit/Transport/MailBody.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    volatile qsizetype sink = EmailKit::MIME::cleanBody(EmailKit::MIME::htmlToText(html)).size();
    (void)sink;
    return 0;
}
