#include "EmailKit/Transport/MailRoutes.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QSslCertificate>
#include <QSslSocket>
#include <mutex>
#include <optional>

namespace EmailKit {

namespace {

struct HostPort {
    QString host;
    int port = 0;
};

struct Overrides {
    std::mutex lock;
    QHash<int, HostPort> imap;
    QHash<int, HostPort> smtp;
    std::optional<QList<QSslCertificate>> trusted;
};

Overrides &overrides() {
    static Overrides o;
    return o;
}

} // namespace

MailServer MailRoutes::imap(Provider provider) {
    Overrides &o = overrides();
    std::lock_guard guard(o.lock);
    if (auto it = o.imap.constFind(int(provider)); it != o.imap.constEnd()) return {it->host, it->port, true};
    return {imapHost(provider), imapPort, true};
}

MailServer MailRoutes::smtp(Provider provider) {
    MailServer server = EmailKit::smtp(provider);
    Overrides &o = overrides();
    std::lock_guard guard(o.lock);
    if (auto it = o.smtp.constFind(int(provider)); it != o.smtp.constEnd()) {
        server.host = it->host;
        server.port = it->port;
    }
    return server;
}

QSslConfiguration MailRoutes::tlsConfiguration() {
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    conf.setProtocol(QSsl::TlsV1_2OrLater);
    Overrides &o = overrides();
    std::lock_guard guard(o.lock);
    // Setting the list replaces the system roots rather than adding to them.
    if (o.trusted) conf.setCaCertificates(*o.trusted);
    return conf;
}

void MailRoutes::redirectImap(Provider provider, const QString &host, int port) {
    Overrides &o = overrides();
    std::lock_guard guard(o.lock);
    o.imap.insert(int(provider), {host, port});
}

void MailRoutes::redirectSmtp(Provider provider, const QString &host, int port) {
    Overrides &o = overrides();
    std::lock_guard guard(o.lock);
    o.smtp.insert(int(provider), {host, port});
}

bool MailRoutes::trustOnly(const QString &caPemFile) {
    QFile f(caPemFile);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QList<QSslCertificate> certs = QSslCertificate::fromData(f.readAll(), QSsl::Pem);
    if (certs.isEmpty()) return false;
    Overrides &o = overrides();
    std::lock_guard guard(o.lock);
    o.trusted = certs;
    return true;
}

void MailRoutes::reset() {
    Overrides &o = overrides();
    std::lock_guard guard(o.lock);
    o.imap.clear();
    o.smtp.clear();
    o.trusted.reset();
}

} // namespace EmailKit
