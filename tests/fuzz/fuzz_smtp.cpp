// Any bytes an SMTP server may send are read through the line connection's reader and the
// sender's reply reader during a whole send, without a crash, a hang or a sanitizer report; a
// refusal is a MailError. The first byte picks implicit TLS or STARTTLS and the login kind.
#include "EmailKit/Transport/LineConn.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/SMTP.h"

#include <cstddef>
#include <cstdint>

using namespace EmailKit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    LineConn conn(QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)));
    const bool tls = data[0] & 1;
    const bool token = data[0] & 2;
    const QStringList to =
        data[0] & 4 ? QStringList()
                    : QStringList{QStringLiteral("a@example.org"), QStringLiteral("b@example.org")};
    const Account account{.provider = Provider::outlook, .email = QStringLiteral("student@example.org")};
    const Secret secret =
        token ? Secret{.accessToken = QStringLiteral("tok")} : Secret{.password = QStringLiteral("pw")};
    try {
        SMTP::send(conn, tls, account, secret, to, QByteArrayLiteral("Subject: hi\r\n\r\n.body\r\n.\r\n"));
    } catch (const MailError &e) {
        volatile qsizetype sink = e.description().size();
        (void)sink;
    }
    return 0;
}
