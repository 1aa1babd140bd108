#pragma once
// What the mail store tests share: the private Dovecot servers (tests/servers/with_dovecot.sh),
// the SMTP submission server (smtp-run.sh) and the test keyring (keyring-run.sh), all started
// around the test by its CTest wrapper, plus real-shaped messages to seed the inboxes with.
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/OnWorker.h"
#include "EmailKit/Transport/IMAP.h"
#include "EmailKit/Transport/Keychain.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "Platform/AwaitTask.h"
#include "Platform/ClaudeClient.h"
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace MailroomTest {

using namespace EmailKit;

struct User {
    Account account;
    QString password;
    Secret secret() const { return Secret{password, std::nullopt}; }
};

// One message as a student's inbox would hold it.
struct Mail {
    QString subject;
    int minutesAgo = 0; // its Date header, before now
    QString from = QStringLiteral("Priya Shah <priya.shah@example.org>");
    QString body = QStringLiteral("See you at practice.");
    bool bulk = false;        // with List-Unsubscribe
    QString replyTo;          // Reply-To header, none when empty
    qsizetype padTo = 0;      // body grown with quoted-free filler lines to about this many bytes
    QString tail;             // text after the filler
    QStringList flags;        // set after seeding, e.g. "\\Answered"
    bool alternative = false; // multipart/alternative with an HTML part
    QString messageID;        // a fresh one when empty
};

// The data file keeps whole seconds: so do the tests' clocks.
inline QDateTime wholeNow() {
    const QDateTime t = QDateTime::currentDateTime();
    return t.addMSecs(-t.time().msec());
}

inline QByteArray raw(const Mail &m, const QDateTime &now) {
    const QDateTime date = now.addSecs(-60LL * m.minutesAgo);
    QByteArray head =
        "From: " + m.from.toUtf8() +
        "\r\nTo: Student <student@example.test>\r\nSubject: " + m.subject.toUtf8() + "\r\nDate: " +
        QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, d MMM yyyy HH:mm:ss")).toLatin1() +
        " +0000\r\nMessage-ID: <" +
        (m.messageID.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : m.messageID)
            .toLatin1() +
        "@example.org>\r\nMIME-Version: 1.0\r\n";
    if (!m.replyTo.isEmpty()) head += "Reply-To: " + m.replyTo.toUtf8() + "\r\n";
    if (m.bulk) head += "List-Unsubscribe: <mailto:leave@lists.example.org>\r\n";
    QByteArray text = m.body.toUtf8() + "\r\n";
    for (int line = 0; text.size() < m.padTo; ++line)
        text += "Line " + QByteArray::number(line).rightJustified(5, '0') +
                ": notes from the week, the schedule for the trip and what to bring along.\r\n";
    if (!m.tail.isEmpty()) text += m.tail.toUtf8() + "\r\n";
    if (!m.alternative) return head + "Content-Type: text/plain; charset=utf-8\r\n\r\n" + text;
    return head +
           "Content-Type: multipart/alternative; boundary=\"b1\"\r\n\r\n--b1\r\n"
           "Content-Type: text/plain; charset=utf-8\r\n\r\n" +
           text + "--b1\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<html><body><p>" + m.body.toUtf8() +
           "</p></body></html>\r\n--b1--\r\n";
}

// UID → flags of every message in the mailbox.
inline QMap<quint32, QString> flagsOf(IMAP &imap, const QString &mailbox = QStringLiteral("INBOX")) {
    imap.select(mailbox);
    QMap<quint32, QString> out;
    for (const IMAP::Response &r :
         imap.command(QStringLiteral("UID FETCH 1:* (UID FLAGS)"), QStringLiteral("FETCH"))) {
        const auto uid = match(r.text, QStringLiteral("UID (\\d+)"));
        const auto flags = match(r.text, QStringLiteral("FLAGS \\(([^)]*)\\)"));
        if (uid && flags) out.insert(uid->toUInt(), *flags);
    }
    return out;
}

class Servers {
public:
    int imapPort = 0;
    int smtpTls = 0;
    int smtpStartTls = 0;
    QString imapDir;
    QString smtpOut;
    int userCount = 0;
    int nextUser = 0;
    QTemporaryDir scratch;

    // false when not run through the wrappers.
    bool start() {
        imapPort = qEnvironmentVariableIntValue("IW_TEST_IMAP_PORT");
        imapDir = qEnvironmentVariable("IW_TEST_IMAP_DIR");
        userCount = qEnvironmentVariableIntValue("IW_TEST_IMAP_USERS");
        smtpTls = qEnvironmentVariableIntValue("IW_TEST_SMTP_PORT_TLS");
        smtpStartTls = qEnvironmentVariableIntValue("IW_TEST_SMTP_PORT_STARTTLS");
        smtpOut = qEnvironmentVariable("IW_TEST_SMTP_OUT");
        if (!imapPort || imapDir.isEmpty() || !smtpTls || smtpOut.isEmpty()) return false;
        // The two fixtures made their own CAs: trust both, and nothing else.
        QFile both(scratch.filePath(QStringLiteral("cas.pem")));
        both.open(QIODevice::WriteOnly);
        for (const QString &ca :
             {imapDir + QStringLiteral("/tls/ca.crt"), qEnvironmentVariable("IW_TEST_CA_FILE")}) {
            QFile f(ca);
            if (!f.open(QIODevice::ReadOnly)) return false;
            both.write(f.readAll() + '\n');
        }
        both.close();
        if (!MailRoutes::trustOnly(both.fileName())) return false;
        for (Provider p : allProviders()) {
            MailRoutes::redirectImap(p, QStringLiteral("localhost"), imapPort);
            MailRoutes::redirectSmtp(p, QStringLiteral("localhost"), smtp(p).tls ? smtpTls : smtpStartTls);
        }
        // Nothing answers here: the on-device model is unavailable and a Claude request fails.
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey,
                                     QStringLiteral("http://127.0.0.1:1"));
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey,
                                     QStringLiteral("http://127.0.0.1:1"));
        // The SMTP server's logins get mailboxes of their own, with the same passwords, and one
        // consumer Google address for Gmail's rules. Dovecot rereads the file when it changes.
        QFile users(imapDir + QStringLiteral("/users"));
        if (!users.open(QIODevice::Append)) return false;
        users.write("sam@example.com:{PLAIN}app-pw-1234::::::\n"
                    "learner.hvn@gmail.com:{PLAIN}gmail-app-pw::::::\n");
        return true;
    }

    // A fresh, empty mailbox of the Dovecot fixture, as an account of the provider.
    User fresh(Provider provider = Provider::yahoo) {
        if (++nextUser > userCount) qFatal("the Dovecot fixture has too few users");
        return {Account{QUuid::createUuid(), provider, QStringLiteral("user%1@example.test").arg(nextUser),
                        QString()},
                QStringLiteral("pw-%1-\"quoted\\").arg(nextUser)};
    }
    // The mailbox the SMTP server also knows.
    static User sam(Provider provider) {
        return {Account{QUuid::createUuid(), provider, QStringLiteral("sam@example.com"), QString()},
                QStringLiteral("app-pw-1234")};
    }
    static User gmail() {
        return {
            Account{QUuid::createUuid(), Provider::gmail, QStringLiteral("learner.hvn@gmail.com"), QString()},
            QStringLiteral("gmail-app-pw")};
    }

    // Empties every folder of the mailbox.
    static void clear(const User &u) {
        onWorker([&] {
            IMAP imap(u.account, u.secret());
            for (const IMAP::Folder &f : imap.folders()) {
                if (f.flags.contains(QLatin1String("\\Noselect"), Qt::CaseInsensitive)) continue;
                imap.select(f.name);
                imap.command(QStringLiteral("UID STORE 1:* +FLAGS.SILENT (\\Deleted)"));
                imap.command(QStringLiteral("EXPUNGE"));
            }
            imap.logout();
        });
    }

    // Files the messages in INBOX as unread mail, in order, then sets their flags; gives their UIDs.
    static QList<quint32> seed(const User &u, const QList<Mail> &mails, const QDateTime &now) {
        return onWorker([&] {
            IMAP imap(u.account, u.secret());
            imap.select();
            const QList<quint32> before = flagsOf(imap).keys();
            for (const Mail &m : mails)
                imap.append(QStringLiteral("INBOX"), raw(m, now));
            imap.select();
            imap.command(QStringLiteral("UID STORE 1:* -FLAGS.SILENT (\\Seen)"));
            QList<quint32> uids = flagsOf(imap).keys();
            for (quint32 b : before)
                uids.removeOne(b);
            for (int i = 0; i < mails.size(); ++i)
                for (const QString &flag : mails.at(i).flags)
                    imap.addFlag(uids.at(i), flag);
            imap.logout();
            return uids;
        });
    }

    static QMap<quint32, QString> flags(const User &u, const QString &mailbox = QStringLiteral("INBOX")) {
        return onWorker([&] {
            IMAP imap(u.account, u.secret());
            auto f = flagsOf(imap, mailbox);
            imap.logout();
            return f;
        });
    }

    // The raw messages of a mailbox, by UID.
    static QMap<quint32, QByteArray> messages(const User &u, const QString &mailbox) {
        return onWorker([&] {
            IMAP imap(u.account, u.secret());
            imap.select(mailbox);
            QMap<quint32, QByteArray> out;
            for (const IMAP::Response &r :
                 imap.command(QStringLiteral("UID FETCH 1:* (UID BODY.PEEK[])"), QStringLiteral("FETCH")))
                if (const auto uid = match(r.text, QStringLiteral("UID (\\d+)"));
                    uid && !r.literals.isEmpty())
                    out.insert(uid->toUInt(), r.literals.first());
            imap.logout();
            return out;
        });
    }

    // The messages the SMTP server took so far, oldest first: (envelope and login, bytes).
    QList<std::pair<QJsonObject, QByteArray>> delivered() const {
        QList<std::pair<QJsonObject, QByteArray>> out;
        const QStringList names = QDir(smtpOut).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
        for (const QString &name : names) {
            QFile eml(smtpOut + QLatin1Char('/') + name);
            QFile info(smtpOut + QLatin1Char('/') + name.chopped(4) + QStringLiteral(".json"));
            eml.open(QIODevice::ReadOnly);
            info.open(QIODevice::ReadOnly);
            out.append({QJsonDocument::fromJson(info.readAll()).object(), eml.readAll()});
        }
        return out;
    }
};

inline void storePassword(const User &u) {
    awaitTask(Keychain::setAsync(u.password, u.account.keychainKey()));
}

inline std::optional<QString> keychainItem(const QString &name) {
    return awaitTask(Keychain::getAsync(name));
}

// A store on its own data folder, with the given accounts (passwords put in the keyring).
inline std::unique_ptr<Mailroom> storeWith(const QString &folder, const QList<User> &users) {
    auto store = std::make_unique<Mailroom>(DataFile(folder));
    store->edit([&](AppData &d) {
        for (const User &u : users)
            d.accounts.append(u.account);
    });
    for (const User &u : users)
        storePassword(u);
    return store;
}

} // namespace MailroomTest

namespace EmailKit {
inline char *toString(const AccessCheck &c) {
    return qstrdup(
        ((c.ok ? QStringLiteral("ok: ") : QStringLiteral("not ok: ")) + c.text).toUtf8().constData());
}
} // namespace EmailKit
