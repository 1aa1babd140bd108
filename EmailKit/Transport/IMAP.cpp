#include "EmailKit/Transport/IMAP.h"

#include "EmailKit/Transport/LineConn.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailRoutes.h"

#include <QLocale>
#include <QRegularExpression>
#include <atomic>
#include <limits>

namespace EmailKit {

namespace {

const QString uidPattern = QStringLiteral("UID (\\d+)");
const QString flagsPattern = QStringLiteral("FLAGS \\(([^)]*)\\)");
const QString listFlagsPattern = QStringLiteral("^\\* LIST \\(([^)]*)\\)");
const QString listNamePattern =
    QStringLiteral("^\\* LIST \\([^)]*\\) (?:NIL|\"(?:[^\"\\\\]|\\\\.)*\") (.+)$");

std::atomic<qsizetype> answerBytes{IMAP::maxAnswerBytes};
std::atomic<qint64> answerMs{IMAP::answerDeadline.count()};

// A CR or LF inside a command would end it early and let the rest run as a command of its
// own; NUL is no valid IMAP character at all. Such text is never sent.
void refuseUnsendable(const QString &line) {
    for (QChar c : line)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            throw MailError::server(QStringLiteral(
                "A mailbox name or password held a line break or NUL character, so it wasn’t sent."));
}

// The byte count announced at the end of a line ("{n}" or "{n+}"), or nullopt when the line
// announces no literal. A count too big to hold is returned as the largest size, which
// LineConn refuses.
std::optional<qsizetype> literalCount(const QString &line) {
    if (!line.endsWith(QLatin1Char('}'))) return std::nullopt;
    const qsizetype open = line.lastIndexOf(QLatin1Char('{'));
    if (open < 0) return std::nullopt;
    QString digits = line.mid(open + 1, line.size() - open - 2);
    digits.remove(QLatin1Char('+'));
    if (digits.isEmpty()) return std::nullopt;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    if (!ok) return std::numeric_limits<qsizetype>::max();
    return qsizetype(n);
}

std::optional<quint32> readUid(const QString &text) {
    const std::optional<QString> digits = match(text, uidPattern);
    if (!digits) return std::nullopt;
    bool ok = false;
    const uint uid = digits->toUInt(&ok, 10);
    if (!ok) return std::nullopt;
    return quint32(uid);
}

QString uidList(const QList<quint32> &uids) {
    QStringList parts;
    parts.reserve(uids.size());
    for (quint32 uid : uids)
        parts << QString::number(uid);
    return parts.join(QLatin1Char(','));
}

// Undoes the two escapes a quoted string can hold.
QString unquote(const QString &quotedName) {
    const QStringView inner = QStringView(quotedName).mid(1, quotedName.size() - 2);
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == QLatin1Char('\\') && i + 1 < inner.size() &&
            (inner[i + 1] == QLatin1Char('"') || inner[i + 1] == QLatin1Char('\\')))
            ++i;
        out += inner[i];
    }
    return out;
}

std::unique_ptr<LineConn> connectTo(const MailServer &server) {
    return std::make_unique<LineConn>(server.host, server.port, server.tls);
}

} // namespace

std::optional<QString> match(const QString &text, const QString &pattern) {
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!re.isValid()) return std::nullopt;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch() || m.capturedStart(1) < 0) return std::nullopt;
    return m.captured(1);
}

QString IMAP::quoted(const QString &text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void IMAP::setAnswerBounds(qsizetype bytes, std::chrono::milliseconds deadline) {
    answerBytes = bytes;
    answerMs = deadline.count();
}

void IMAP::bound() {
    m_conn->limitExchange(answerBytes, QDeadlineTimer(answerMs.load()));
}

IMAP::IMAP(const Account &account, const Secret &secret)
    : IMAP(connectTo(MailRoutes::imap(account.provider)), account, secret) {}

IMAP::IMAP(std::unique_ptr<LineConn> conn, const Account &account, const Secret &secret)
    : m_conn(std::move(conn))
    , m_account(account) {
    bound();
    const QString greeting = m_conn->readLine();
    // A PREAUTH greeting says the connection is logged in already (RFC 9051): a LOGIN now would
    // only be refused.
    const bool preauthenticated = greeting.startsWith(QLatin1String("* PREAUTH"));
    if (!greeting.startsWith(QLatin1String("* OK")) && !preauthenticated) throw MailError::server(greeting);
    if (!preauthenticated) logIn(account, secret);

    for (const Response &r : command(QStringLiteral("CAPABILITY"))) {
        if (!r.text.startsWith(QLatin1String("* CAPABILITY"))) continue;
        const QStringList words = r.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 2; i < words.size(); ++i)
            m_capabilities.insert(words[i].toUpper());
    }
}

void IMAP::logIn(const Account &account, const Secret &secret) {
    QString login;
    if (secret.accessToken) {
        const QString sasl = QStringLiteral("user=") + account.email + QChar(1) +
                             QStringLiteral("auth=Bearer ") + *secret.accessToken + QChar(1) + QChar(1);
        login = QStringLiteral("AUTHENTICATE XOAUTH2 ") + QString::fromLatin1(sasl.toUtf8().toBase64());
    } else {
        login = QStringLiteral("LOGIN ") + quoted(account.email) + QLatin1Char(' ') +
                quoted(secret.password.value_or(QString()));
    }
    refuseUnsendable(login);
    try {
        command(login);
    } catch (const MailError &e) {
        if (e.kind() != MailError::Kind::server) throw;
        m_conn->close();
        throw MailError::auth(label(account.provider));
    }
}

IMAP::~IMAP() {
    if (m_conn) m_conn->close();
}

QString IMAP::nextTag() {
    return QStringLiteral("A") + QString::number(++m_tagNumber);
}

void IMAP::send(const QString &line) {
    m_conn->write(line + QStringLiteral("\r\n"));
}

QList<IMAP::Response> IMAP::command(const QString &text) {
    refuseUnsendable(text);
    const QString tag = nextTag();
    bound();
    send(tag + QLatin1Char(' ') + text);
    return readUntil(tag);
}

IMAP::Response IMAP::readResponse(QString line) {
    Response r;
    while (const std::optional<qsizetype> count = literalCount(line)) {
        r.text += line;
        r.literals.append(m_conn->readBytes(*count));
        line = m_conn->readLine();
    }
    r.text += line;
    return r;
}

QList<IMAP::Response> IMAP::readUntil(const QString &tag) {
    const QString tagged = tag + QLatin1Char(' ');
    QList<Response> responses;
    QString line = m_conn->readLine();
    for (;;) {
        Response r = readResponse(line);
        if (r.text.startsWith(tagged)) {
            const QString rest = r.text.mid(tagged.size());
            if (rest.startsWith(QLatin1String("OK"))) return responses;
            throw MailError::server(rest.mid(3));
        }
        // A continuation we didn't ask for (a SASL error text): answer it empty so the
        // server sends its tagged status.
        if (r.text.startsWith(QLatin1Char('+')))
            send(QString());
        else
            responses.append(std::move(r));
        line = m_conn->readLine();
    }
}

void IMAP::select(const QString &mailbox) {
    command(QStringLiteral("SELECT ") + quoted(mailbox));
}

QList<quint32> IMAP::searchSince(const QDateTime &date) {
    const QString day = QLocale::c().toString(date.toLocalTime().date(), QStringLiteral("d-MMM-yyyy"));
    QList<quint32> uids;
    for (const Response &r : command(QStringLiteral("UID SEARCH SINCE ") + day)) {
        if (!r.text.startsWith(QLatin1String("* SEARCH"))) continue;
        const QStringList pieces = r.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 2; i < pieces.size(); ++i) {
            bool ok = false;
            const uint uid = pieces[i].toUInt(&ok, 10);
            if (ok) uids.append(quint32(uid));
        }
    }
    return uids;
}

QList<IMAP::Message> IMAP::fetch(const QList<quint32> &uids, int limit) {
    if (uids.isEmpty()) return {};
    const QList<Response> responses =
        command(QStringLiteral("UID FETCH ") + uidList(uids) + QStringLiteral(" (UID FLAGS BODY.PEEK[]<0.") +
                QString::number(limit) + QStringLiteral(">)"));
    QList<Message> out;
    for (const Response &r : responses) {
        if (!r.text.contains(QLatin1String("FETCH")) || r.literals.isEmpty()) continue;
        const std::optional<quint32> uid = readUid(r.text);
        if (!uid) continue;
        out.append({*uid, match(r.text, flagsPattern).value_or(QString()), r.literals.first()});
    }
    return out;
}

QList<IMAP::Header> IMAP::fetchHeaders(const QList<quint32> &uids) {
    if (uids.isEmpty()) return {};
    const QList<Response> responses =
        command(QStringLiteral("UID FETCH ") + uidList(uids) +
                QStringLiteral(" (UID BODY.PEEK[HEADER.FIELDS (FROM SUBJECT DATE LIST-UNSUBSCRIBE PRECEDENCE "
                               "MESSAGE-ID LIST-ID AUTO-SUBMITTED)])"));
    QList<Header> out;
    for (const Response &r : responses) {
        if (r.literals.isEmpty()) continue;
        const std::optional<quint32> uid = readUid(r.text);
        if (!uid) continue;
        out.append({*uid, r.literals.first()});
    }
    return out;
}

QList<IMAP::Folder> IMAP::folders() {
    QList<Folder> out;
    for (const Response &r : command(QStringLiteral("LIST \"\" \"*\""))) {
        if (!r.text.startsWith(QLatin1String("* LIST"))) continue;
        const std::optional<QString> flags = match(r.text, listFlagsPattern);
        if (!flags) continue;
        QString name;
        if (!r.literals.isEmpty()) {
            name = QString::fromUtf8(r.literals.first());
        } else {
            const std::optional<QString> raw = match(r.text, listNamePattern);
            if (!raw) continue;
            name = raw->startsWith(QLatin1Char('"')) && raw->size() >= 2 ? unquote(*raw) : *raw;
        }
        out.append({name, *flags});
    }
    return out;
}

std::optional<QString> IMAP::specialFolder(const QString &flag, const QStringList &fallbacks) {
    const QList<Folder> all = folders();
    for (const Folder &f : all)
        if (f.flags.contains(flag, Qt::CaseInsensitive)) return f.name;
    for (const Folder &f : all)
        for (const QString &fallback : fallbacks)
            if (f.name.compare(fallback, Qt::CaseInsensitive) == 0) return f.name;
    return std::nullopt;
}

void IMAP::move(const QList<quint32> &uids, const QString &mailbox) {
    if (uids.isEmpty()) return;
    const QString set = uidList(uids);
    if (m_capabilities.contains(QStringLiteral("MOVE"))) {
        command(QStringLiteral("UID MOVE ") + set + QLatin1Char(' ') + quoted(mailbox));
        return;
    }
    command(QStringLiteral("UID COPY ") + set + QLatin1Char(' ') + quoted(mailbox));
    command(QStringLiteral("UID STORE ") + set + QStringLiteral(" +FLAGS.SILENT (\\Deleted)"));
    // A plain EXPUNGE would also remove every other message flagged \Deleted in the mailbox,
    // so without UIDPLUS the moved messages are left flagged for the user's own client.
    if (m_capabilities.contains(QStringLiteral("UIDPLUS"))) command(QStringLiteral("UID EXPUNGE ") + set);
}

void IMAP::addFlag(quint32 uid, const QString &flag) {
    command(QStringLiteral("UID STORE ") + QString::number(uid) + QStringLiteral(" +FLAGS.SILENT (") + flag +
            QLatin1Char(')'));
}

void IMAP::append(const QString &mailbox, const QByteArray &message) {
    const QString text = QStringLiteral(" APPEND ") + quoted(mailbox) + QStringLiteral(" (\\Seen) {") +
                         QString::number(message.size()) + QLatin1Char('}');
    refuseUnsendable(text);
    const QString tag = nextTag();
    bound();
    send(tag + text);
    for (;;) {
        const Response r = readResponse(m_conn->readLine());
        // Untagged news (a new EXISTS count) may come before the go-ahead.
        if (r.text.startsWith(QLatin1String("* "))) continue;
        if (!r.text.startsWith(QLatin1Char('+'))) throw MailError::server(r.text);
        break;
    }
    m_conn->write(message + QByteArrayLiteral("\r\n"));
    readUntil(tag);
}

void IMAP::logout() {
    if (!m_conn) return;
    try {
        command(QStringLiteral("LOGOUT"));
    } catch (const MailError &) {
    }
    m_conn->close();
}

} // namespace EmailKit
