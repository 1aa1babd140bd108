#pragma once
#include <QString>

namespace EmailKit {

// One mail server to connect to: tls is true when TLS starts with the first byte, false when
// the dialogue begins in plain text and is upgraded with STARTTLS.
struct MailServer {
    QString host;
    int port = 0;
    bool tls = true;

    bool operator==(const MailServer &) const = default;
};

} // namespace EmailKit
