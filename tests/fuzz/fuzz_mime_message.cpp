// Any bytes a server may hand us become a mail record, without a crash, a hang or a sanitizer report.
#include "EmailKit/Transport/MIME.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    const EmailKit::MailMessage m = EmailKit::MIME::message(raw, QUuid(), 1);
    // Touch every field so nothing is optimised away.
    volatile qsizetype sink = m.fromName.size() + m.fromAddress.size() + m.replyTo.size() + m.subject.size() +
                              m.body.size() + m.messageID.size() + m.references.size() + (m.isBulk ? 1 : 0) +
                              (m.date.isValid() ? 1 : 0);
    (void)sink;
    return 0;
}
