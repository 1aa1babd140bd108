/*
 * Speaks IMAP over a LineConn, one command at a time. The constructor takes the greeting, logs in
 * and reads the capabilities, which move() consults later. Most commands go through run(), which
 * sends a tagged line under fresh limits, and readUntil(), which hands wanted responses to a
 * callback until the line with the same tag ends the exchange. append() does its own sending
 * because it must wait for a go-ahead in between. Each answer has to be read to its end before the
 * next command, or the two sides fall out of step.
 */
#include "EmailKit/Transport/IMAP.h"

#include "EmailKit/Transport/LineConn.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailRoutes.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <atomic>
#include <limits>

namespace EmailKit {

namespace {

const QString uidPattern = QStringLiteral("UID (\\d+)");
const QString flagsPattern = QStringLiteral("FLAGS \\(([^)]*)\\)");
const QString listFlagsPattern = QStringLiteral("^\\* LIST \\(([^)]*)\\)");
// The separator may be NIL or a quoted string with escapes. For * LIST (\Sent) "/" "Sent Mail"
// group 1 is "Sent Mail" with its quotes still on, which folders() then takes off.
const QString listNamePattern =
    QStringLiteral("^\\* LIST \\([^)]*\\) (?:NIL|\"(?:[^\"\\\\]|\\\\.)*\") (.+)$");

// Shared by the clients of all threads, hence atomic; bound() reads both anew for each exchange.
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
    // A line ending in "BODY[] {120}" gives 120 and one ending in "{12+}" gives 12, while "{}" and
    // "{1a}" are plain text and give nullopt.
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
    // Just digits are left at this point, so a failed conversion means the number was too large.
    if (!ok) return std::numeric_limits<qsizetype>::max();
    return qsizetype(n);
}

// The response's name: the word after "* ", or after "* " and a number ("* 3 FETCH"); empty for
// a line that is no untagged response.
QStringView responseName(const QString &line) {
    if (!line.startsWith(QLatin1String("* "))) return {};
    QStringView rest = QStringView(line).mid(2);
    // Cuts the next word off the front of rest, so a second call gives the word after it.
    const auto word = [&rest] {
        const qsizetype end = rest.indexOf(QLatin1Char(' '));
        const QStringView w = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QStringView() : rest.mid(end + 1);
        return w;
    };
    const QStringView first = word();
    // "* 3 FETCH (UID 7)" has the number 3 first, so the name is FETCH; "* SEARCH 4 9" has a word
    // first, so the name is SEARCH.
    bool number = !first.isEmpty();
    for (QChar c : first)
        number = number && c.isDigit();
    return number ? word() : first;
}

// match() with one of the patterns above, compiled once per thread rather than once per response:
// a flood of responses must not cost a compilation each.
std::optional<QString> matchFixed(const QString &text, const QString &pattern) {
    // Entries stay for the life of the thread, so pass fixed patterns here and use match() for
    // ones built at run time.
    thread_local QHash<QString, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    if (it == compiled.end())
        it = compiled.insert(pattern, QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    const QRegularExpressionMatch m = it->match(text);
    if (!m.hasMatch() || m.capturedStart(1) < 0) return std::nullopt;
    return m.captured(1);
}

std::optional<quint32> readUid(const QString &text) {
    const std::optional<QString> digits = matchFixed(text, uidPattern);
    if (!digits) return std::nullopt;
    bool ok = false;
    // A number above 4294967295 doesn't fit a UID and gives nullopt, which makes the fetch
    // callbacks skip that response.
    const uint uid = digits->toUInt(&ok, 10);
    if (!ok) return std::nullopt;
    return quint32(uid);
}

QString uidList(const QList<quint32> &uids) {
    // The UIDs 4, 9 and 12 become "4,9,12". An empty list would leave a command without its
    // message set, so callers return before they get here.
    QStringList parts;
    parts.reserve(uids.size());
    for (quint32 uid : uids)
        parts << QString::number(uid);
    return parts.join(QLatin1Char(','));
}

// Undoes the two escapes a quoted string can hold.
QString unquote(const QString &quotedName) {
    // Needs both quote characters to be present; folders() checks for a length of at least two
    // first.
    const QStringView inner = QStringView(quotedName).mid(1, quotedName.size() - 2);
    QString out;
    out.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        // The backslash is skipped just before a quote or another backslash; before other
        // characters it stays in the name.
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
    // Backslashes go first: done second, this would also double the ones added in front of quotes.
    // The text a"b\c becomes "a\"b\\c".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void IMAP::setAnswerBounds(qsizetype bytes, std::chrono::milliseconds deadline) {
    answerBytes = bytes;
    answerMs = deadline.count();
}

// Starts the byte count and the clock again. It runs once for the greeting and once per command,
// so the limits hold for one answer and not for the whole session.
void IMAP::bound() {
    m_conn->limitExchange(answerBytes, QDeadlineTimer(answerMs.load()));
}

IMAP::IMAP(const Account &account, const Secret &secret)
    : IMAP(connectTo(MailRoutes::imap(account.provider)), account, secret) {}

IMAP::IMAP(std::unique_ptr<LineConn> conn, const Account &account, const Secret &secret)
    : m_conn(std::move(conn))
    , m_account(account) {
    bound();
    // If anything from here on throws, the IMAP destructor doesn't run, but m_conn is already a
    // member and its own destructor closes the connection.
    const QString greeting = m_conn->readLine();
    // A PREAUTH greeting says the connection is logged in already (RFC 9051): a LOGIN now would
    // only be refused.
    const bool preauthenticated = greeting.startsWith(QLatin1String("* PREAUTH"));
    if (!greeting.startsWith(QLatin1String("* OK")) && !preauthenticated) throw MailError::server(greeting);
    if (!preauthenticated) logIn(account, secret);

    // A real list is a few dozen words; words past a thousand are not taken.
    run(QStringLiteral("CAPABILITY"), Keep{QStringLiteral("CAPABILITY"), 64 * 1024, 0}, [this](Response &&r) {
        if (!r.text.startsWith(QLatin1String("* CAPABILITY"))) return;
        const QStringList words = r.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Words 0 and 1 are "*" and "CAPABILITY", so the real ones start at 2. They are stored in
        // upper case because move() looks them up that way.
        for (qsizetype i = 2; i < words.size() && m_capabilities.size() < 1000; ++i)
            m_capabilities.insert(words[i].toUpper());
    });
}

void IMAP::logIn(const Account &account, const Secret &secret) {
    QString login;
    // A token wins over a password when the secret holds both.
    if (secret.accessToken) {
        const QString sasl = QStringLiteral("user=") + account.email + QChar(1) +
                             QStringLiteral("auth=Bearer ") + *secret.accessToken + QChar(1) + QChar(1);
        // Base64 also keeps line breaks in the address or token from reaching the wire as such.
        login = QStringLiteral("AUTHENTICATE XOAUTH2 ") + QString::fromLatin1(sasl.toUtf8().toBase64());
    } else {
        login = QStringLiteral("LOGIN ") + quoted(account.email) + QLatin1Char(' ') +
                quoted(secret.password.value_or(QString()));
    }
    // run() checks this again, but inside the try block its error would be of the server kind and
    // would be turned into a refused login.
    refuseUnsendable(login);
    try {
        command(login);
    } catch (const MailError &e) {
        // Just a refusal by the server counts as a failed login. Timeouts and lost connections
        // pass through unchanged, so a network fault isn't shown as a wrong password.
        if (e.kind() != MailError::Kind::server) throw;
        m_conn->close();
        throw MailError::auth(label(account.provider));
    }
}

IMAP::~IMAP() {
    if (m_conn) m_conn->close();
}

QString IMAP::nextTag() {
    // Gives A1, A2 and so on, never repeated on one connection, so a status line can be matched to
    // its command.
    return QStringLiteral("A") + QString::number(++m_tagNumber);
}

void IMAP::send(const QString &line) {
    m_conn->write(line + QStringLiteral("\r\n"));
}

QList<IMAP::Response> IMAP::command(const QString &text, const QString &keep) {
    QList<Response> kept;
    run(text, Keep{keep}, [&kept](Response &&r) { kept.append(std::move(r)); });
    return kept;
}

void IMAP::run(const QString &text, const Keep &keep, const Take &take) {
    // Checked before a tag is used or a byte is sent, so a refused text leaves the connection in
    // step.
    refuseUnsendable(text);
    const QString tag = nextTag();
    bound();
    send(tag + QLatin1Char(' ') + text);
    readUntil(tag, keep, take);
}

void IMAP::refuseAnswer() {
    // Called from callbacks while part of the answer is still unread. The next command would read
    // those leftovers as its own answer, so the connection has to end here.
    m_conn->close();
    throw MailError::closed();
}

std::optional<IMAP::Response> IMAP::readResponse(QString line, const Keep *keep) {
    Response r;
    int literals = 0;
    // A line ending in a count is followed by that many raw bytes and then by the rest of the
    // response. "* 3 FETCH (BODY[] {5}", the bytes "hello" and ")" give the text "* 3 FETCH
    // (BODY[] {5})" and one literal "hello".
    while (const std::optional<qsizetype> count = literalCount(line)) {
        // Too much text just stops the keeping. The loop still reads on, because the remaining
        // literals must be consumed before the next response can be found.
        if (keep && r.text.size() + line.size() > keep->textChars) keep = nullptr;
        const bool keepLiteral = keep && literals < keep->literals;
        if (keep) r.text += line;
        // The full count is consumed in either case; the second argument limits how much of it is
        // held in memory.
        QByteArray bytes = m_conn->readBytes(*count, keepLiteral ? keep->literalBytes : 0);
        if (keepLiteral) r.literals.append(std::move(bytes));
        ++literals;
        line = m_conn->readLine();
    }
    if (!keep || r.text.size() + line.size() > keep->textChars) return std::nullopt;
    r.text += line;
    return r;
}

void IMAP::readUntil(const QString &tag, const Keep &keep, const Take &take) {
    // The space matters: without it tag A1 would also match a line that starts with A12.
    const QString tagged = tag + QLatin1Char(' ');
    for (;;) {
        const QString line = m_conn->readLine();
        const bool wanted =
            !keep.name.isEmpty() && responseName(line).compare(keep.name, Qt::CaseInsensitive) == 0;
        // Done before the tag is looked at, so that a literal in the status line is consumed too.
        std::optional<Response> r = readResponse(line, wanted ? &keep : nullptr);
        if (line.startsWith(tagged)) {
            const QString rest = line.mid(tagged.size());
            if (rest.startsWith(QLatin1String("OK"))) return;
            throw MailError::server(rest.mid(3));
        }
        // A continuation we didn't ask for (a SASL error text): answer it empty so the
        // server sends its tagged status.
        if (line.startsWith(QLatin1Char('+')))
            send(QString());
        else if (r)
            take(std::move(*r));
    }
}

void IMAP::select(const QString &mailbox) {
    command(QStringLiteral("SELECT ") + quoted(mailbox));
}

QList<quint32> IMAP::searchSince(const QDateTime &date) {
    // The C locale gives English month names whatever the user's language, as the command needs,
    // for example 5-Mar-2024.
    const QString day = QLocale::c().toString(date.toLocalTime().date(), QStringLiteral("d-MMM-yyyy"));
    QList<quint32> uids;
    run(QStringLiteral("UID SEARCH SINCE ") + day, Keep{QStringLiteral("SEARCH"), maxKeptChars, 0},
        [&](Response &&r) {
            if (!r.text.startsWith(QLatin1String("* SEARCH"))) return;
            // Read in place: a list of the words would cost far more than the numbers.
            const QStringView text(r.text);
            // The variable at is the space before the next word. In "* SEARCH 4 9" it starts at 8
            // and yields 4, moves to 10 and yields 9, then becomes -1 and ends the loop.
            for (qsizetype at = text.indexOf(QLatin1Char(' '), 2); at >= 0 && at < text.size();) {
                const qsizetype end = text.indexOf(QLatin1Char(' '), at + 1);
                const QStringView word = text.mid(at + 1, end < 0 ? -1 : end - at - 1);
                bool ok = false;
                const uint uid = word.toUInt(&ok, 10);
                if (ok) {
                    // Tested before the append, so exactly maxSearchUids numbers are still
                    // accepted and the next one ends the connection.
                    if (uids.size() == maxSearchUids) refuseAnswer();
                    uids.append(quint32(uid));
                }
                at = end;
            }
        });
    return uids;
}

QList<IMAP::Message> IMAP::fetch(const QList<quint32> &uids, int limit) {
    if (uids.isEmpty()) return {};
    // One message for each UID asked for, the first the server sends, with only the bytes asked for.
    QSet<quint32> asked(uids.cbegin(), uids.cend());
    QList<Message> out;
    // The limit goes to the server and into Keep as well, so a server that sends more than was
    // asked has its surplus dropped.
    run(QStringLiteral("UID FETCH ") + uidList(uids) + QStringLiteral(" (UID FLAGS BODY.PEEK[]<0.") +
            QString::number(limit) + QStringLiteral(">)"),
        Keep{QStringLiteral("FETCH"), 64 * 1024, 1, limit}, [&](Response &&r) {
            // A server may report a flag change as a FETCH without a body; such a response carries
            // no message and must not use up its UID.
            if (!r.text.contains(QLatin1String("FETCH")) || r.literals.isEmpty()) return;
            const std::optional<quint32> uid = readUid(r.text);
            // The remove is also the test: it fails for a UID that wasn't asked for and for one
            // already delivered, so a repeat can't make a second entry.
            if (!uid || !asked.remove(*uid)) return;
            out.append(
                {*uid, matchFixed(r.text, flagsPattern).value_or(QString()), std::move(r.literals.first())});
        });
    return out;
}

QList<IMAP::Header> IMAP::fetchHeaders(const QList<quint32> &uids) {
    if (uids.isEmpty()) return {};
    QSet<quint32> asked(uids.cbegin(), uids.cend());
    QList<Header> out;
    run(QStringLiteral("UID FETCH ") + uidList(uids) +
            QStringLiteral(" (UID BODY.PEEK[HEADER.FIELDS (FROM SUBJECT DATE LIST-UNSUBSCRIBE PRECEDENCE "
                           "MESSAGE-ID LIST-ID AUTO-SUBMITTED)])"),
        Keep{QStringLiteral("FETCH"), 64 * 1024, 1, defaultFetchLimit}, [&](Response &&r) {
            // As in fetch(), a response without a literal leaves its UID open for the one that has
            // the headers.
            if (r.literals.isEmpty()) return;
            const std::optional<quint32> uid = readUid(r.text);
            if (!uid || !asked.remove(*uid)) return;
            out.append({*uid, std::move(r.literals.first())});
        });
    return out;
}

QList<IMAP::Folder> IMAP::folders() {
    QList<Folder> out;
    // A real folder line is a few hundred characters, its name a few dozen.
    run(QStringLiteral("LIST \"\" \"*\""), Keep{QStringLiteral("LIST"), 8 * 1024, 1, 8 * 1024},
        [&](Response &&r) {
            if (!r.text.startsWith(QLatin1String("* LIST"))) return;
            const std::optional<QString> flags = matchFixed(r.text, listFlagsPattern);
            if (!flags) return;
            QString name;
            // A name sent as a literal leaves just its "{n}" marker in the text, so the bytes
            // themselves are used and need no unquoting.
            if (!r.literals.isEmpty()) {
                name = QString::fromUtf8(r.literals.first());
            } else {
                const std::optional<QString> raw = matchFixed(r.text, listNamePattern);
                if (!raw) return;
                // A name sent without quotes is taken as it stands, backslashes included.
                name = raw->startsWith(QLatin1Char('"')) && raw->size() >= 2 ? unquote(*raw) : *raw;
            }
            if (out.size() == maxFolders) refuseAnswer();
            out.append({name, *flags});
        });
    return out;
}

std::optional<QString> IMAP::specialFolder(const QString &flag, const QStringList &fallbacks) {
    const QList<Folder> all = folders();
    // Done over the whole list before names are tried, so a flagged folder at the end still beats
    // a matching name at the start.
    for (const Folder &f : all)
        if (f.flags.contains(flag, Qt::CaseInsensitive)) return f.name;
    // The server's folder order decides, not the order of fallbacks: with folders Trash, Bin and
    // fallbacks Bin, Trash the result is Trash.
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
    // The copy must come first. If the server refuses it, command() throws and the originals
    // aren't flagged as deleted.
    command(QStringLiteral("UID COPY ") + set + QLatin1Char(' ') + quoted(mailbox));
    command(QStringLiteral("UID STORE ") + set + QStringLiteral(" +FLAGS.SILENT (\\Deleted)"));
    // A plain EXPUNGE would also remove every other message flagged \Deleted in the mailbox,
    // so without UIDPLUS the moved messages are left flagged for the user's own client.
    if (m_capabilities.contains(QStringLiteral("UIDPLUS"))) command(QStringLiteral("UID EXPUNGE ") + set);
}

void IMAP::addFlag(quint32 uid, const QString &flag) {
    // The flag is inserted unquoted, so the caller passes it in full, with the backslash of a
    // system flag such as \Flagged.
    command(QStringLiteral("UID STORE ") + QString::number(uid) + QStringLiteral(" +FLAGS.SILENT (") + flag +
            QLatin1Char(')'));
}

void IMAP::append(const QString &mailbox, const QByteArray &message) {
    // The announced size counts the bytes of the message alone; the CR LF written after it belongs
    // to the command line.
    const QString text = QStringLiteral(" APPEND ") + quoted(mailbox) + QStringLiteral(" (\\Seen) {") +
                         QString::number(message.size()) + QLatin1Char('}');
    refuseUnsendable(text);
    const QString tag = nextTag();
    // Set once, so the wait for the go-ahead and the wait for the final status share one deadline.
    bound();
    send(tag + text);
    for (;;) {
        const QString line = m_conn->readLine();
        // Consumes any literals of this line, whose bytes would otherwise be taken for further
        // lines.
        readResponse(line, nullptr);
        // Untagged news (a new EXISTS count) may come before the go-ahead.
        if (line.startsWith(QLatin1String("* "))) continue;
        // A tagged NO or BAD in place of the go-ahead lands here, and the message isn't sent.
        if (!line.startsWith(QLatin1Char('+'))) throw MailError::server(line);
        break;
    }
    m_conn->write(message + QByteArrayLiteral("\r\n"));
    // An empty Keep wants no response, so the empty callback is never called.
    readUntil(tag, Keep{}, {});
}

void IMAP::logout() {
    if (!m_conn) return;
    try {
        // The connection is closed whatever the answer is, so a refusal or a lost connection makes
        // no difference here.
        command(QStringLiteral("LOGOUT"));
    } catch (const MailError &) {
    }
    m_conn->close();
}

} // namespace EmailKit
