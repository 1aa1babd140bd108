// Any bytes an IMAP server may send are read through the line connection's reader and the
// client's response reader during a whole session (greeting, login, capabilities, search, fetch,
// folder list, move, append, logout), without a crash, a hang or a sanitizer report. A failed
// step is a MailError; the session goes on with the bytes left.
#include "EmailKit/Transport/IMAP.h"
#include "EmailKit/Transport/LineConn.h"
#include "EmailKit/Transport/MailError.h"

#include <cstddef>
#include <cstdint>
#include <functional>

using namespace EmailKit;

namespace {

qsizetype attempt(const std::function<qsizetype()> &step) {
    try {
        return step();
    } catch (const MailError &e) {
        return e.description().size();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the login: app password or token, and which folder fallbacks to try.
    const bool token = data[0] & 1;
    auto conn =
        std::make_unique<LineConn>(QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)));
    const Account account{.provider = Provider::gmail, .email = QStringLiteral("student@example.org")};
    const Secret secret =
        token ? Secret{.accessToken = QStringLiteral("tok")} : Secret{.password = QStringLiteral("pw")};
    std::unique_ptr<IMAP> imap;
    qsizetype sink = attempt([&] {
        imap = std::make_unique<IMAP>(std::move(conn), account, secret);
        return imap->capabilities().size();
    });
    if (!imap) return 0;
    sink += attempt([&] {
        imap->select();
        return qsizetype(0);
    });
    sink += attempt([&] { return imap->searchSince(QDateTime(QDate(2026, 11, 1), QTime(12, 0))).size(); });
    sink += attempt([&] {
        qsizetype n = 0;
        for (const IMAP::Message &m : imap->fetch({1, 2, 3}))
            n += m.flags.size() + m.data.size() + m.uid;
        return n;
    });
    sink += attempt([&] {
        qsizetype n = 0;
        for (const IMAP::Header &h : imap->fetchHeaders({1, 2}))
            n += h.data.size() + h.uid;
        return n;
    });
    sink += attempt([&] {
        qsizetype n = 0;
        for (const IMAP::Folder &f : imap->folders())
            n += f.name.size() + f.flags.size();
        return n;
    });
    sink += attempt([&] {
        return imap->specialFolder(QStringLiteral("\\Junk"), {QStringLiteral("Spam"), QStringLiteral("Junk")})
            .value_or(QString())
            .size();
    });
    sink += attempt([&] {
        imap->move({4, 5}, QStringLiteral("Archive"));
        imap->addFlag(6, QStringLiteral("\\Flagged"));
        imap->append(QStringLiteral("Sent"), QByteArrayLiteral("Subject: hi\r\n\r\nbody"));
        return qsizetype(0);
    });
    imap->logout();
    volatile qsizetype keep = sink;
    (void)keep;
    return 0;
}
