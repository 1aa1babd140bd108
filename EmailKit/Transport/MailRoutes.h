#pragma once
#include "EmailKit/Transport/MailServer.h"
#include "EmailKit/Transport/Provider.h"

#include <QSslConfiguration>
#include <QString>

namespace EmailKit {

// Where a provider's mail connections go and which certificates they trust. The app always
// gets the provider's public servers and the system's trust store; only tests redirect a
// provider to a loopback server and trust their own CA instead. Safe to read from any thread.
class MailRoutes {
public:
    static constexpr int imapPort = 993;

    // The provider's IMAP server (TLS from the first byte), or a test's redirection of it.
    static MailServer imap(Provider provider);
    // The provider's SMTP server, or a test's redirection of its host and port.
    static MailServer smtp(Provider provider);
    // Certificate and host-name checks on; the trusted CAs are the system's, or a test's CA only.
    static QSslConfiguration tlsConfiguration();

    // Test only.
    static void redirectImap(Provider provider, const QString &host, int port);
    static void redirectSmtp(Provider provider, const QString &host, int port);
    // Trusts the PEM certificates in the file and nothing else; false when the file holds none.
    static bool trustOnly(const QString &caPemFile);
    static void reset();
};

} // namespace EmailKit
