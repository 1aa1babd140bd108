#pragma once
#include "EmailKit/Transport/Account.h"
#include "EmailKit/Transport/Secret.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace EmailKit {

class LineConn;

// A blocking IMAP4 client: one object is one logged-in connection to one account's mailbox.
// Like LineConn it lives inside one Platform::background closure: construct, select(), work,
// logout(). Every failure is a MailError; after one the client is not usable.
class IMAP {
public:
    // One untagged response: its lines joined (literal markers kept, literal bytes not), and
    // its literals in order of arrival.
    struct Response {
        QString text;
        QList<QByteArray> literals;
    };
    struct Folder {
        QString name;  // as it must be given back to the server
        QString flags; // the text between the LIST parentheses, unparsed
        bool operator==(const Folder &) const = default;
    };
    struct Message {
        quint32 uid = 0;
        QString flags;
        QByteArray data;
    };
    struct Header {
        quint32 uid = 0;
        QByteArray data;
    };

    static constexpr int defaultFetchLimit = 60000;
    // The bounds of one command's whole answer, however many responses it holds and however
    // slowly they come: far above a digest fetch (60,000 bytes of each chosen message) or the
    // headers of a month of mail, far below what would fill memory or hold a worker for good.
    // Going over the bytes ends with MailError::closed, over the time with MailError::timeout.
    static constexpr qsizetype maxAnswerBytes = 128 * 1024 * 1024;
    static constexpr std::chrono::milliseconds answerDeadline{std::chrono::minutes(5)};
    // Of an answer, only the responses its command asks for are kept, and only as much of them as
    // it needs; the rest is read, counted against the bytes above and dropped at once. A kept
    // response with more text than this is dropped too (a real one has a few kilobytes; a search
    // of a million messages, eight megabytes).
    static constexpr qsizetype maxKeptChars = 16 * 1024 * 1024;
    // A search answer naming more messages than this, or a folder list longer than this, is
    // refused as MailError::closed: far above any real mailbox, well below what would fill memory.
    static constexpr qsizetype maxSearchUids = 1000 * 1000;
    static constexpr qsizetype maxFolders = 100 * 1000;

    // Connects to the provider's IMAP server, checks the greeting, logs in (XOAUTH2 when the
    // secret has a token) and reads the capabilities. A refused login is MailError::auth with
    // the provider's label.
    IMAP(const Account &account, const Secret &secret);
    // The same over a connection already made (a replay of a server's bytes).
    IMAP(std::unique_ptr<LineConn> conn, const Account &account, const Secret &secret);
    ~IMAP();
    IMAP(const IMAP &) = delete;
    IMAP &operator=(const IMAP &) = delete;

    // Sends one tagged command and returns its untagged responses named keep ("FETCH", "EXISTS":
    // the word after "* " and a number), in order; the others are dropped. NO or BAD throw
    // MailError::server. Text holding CR, LF or NUL is refused unsent.
    QList<Response> command(const QString &text, const QString &keep = QString());

    void select(const QString &mailbox = QStringLiteral("INBOX"));
    // UIDs of messages since the day of date in local time, in the server's order.
    QList<quint32> searchSince(const QDateTime &date);
    // The first limit bytes of each message, without setting \Seen.
    QList<Message> fetch(const QList<quint32> &uids, int limit = defaultFetchLimit);
    // The header fields the sort-and-clean list shows and the ones that mark bulk mail.
    QList<Header> fetchHeaders(const QList<quint32> &uids);
    QList<Folder> folders();
    // The first folder carrying the special-use flag, else the first whose name is one of the
    // fallbacks (any case), else nullopt.
    std::optional<QString> specialFolder(const QString &flag, const QStringList &fallbacks);
    // MOVE when the server has it, else COPY and flag \Deleted, expunging only with UIDPLUS.
    void move(const QList<quint32> &uids, const QString &mailbox);
    void addFlag(quint32 uid, const QString &flag);
    // Files the message with \Seen; the server picks the internal date.
    void append(const QString &mailbox, const QByteArray &message);
    // Never throws; closes the connection.
    void logout();

    // Upper-cased CAPABILITY words read after login.
    const QSet<QString> &capabilities() const { return m_capabilities; }

    // IMAP quoted string: backslash and double quote escaped.
    static QString quoted(const QString &text);

    // Test only: tighter answer bounds for the clients made afterwards; a call without
    // arguments restores the ones above.
    static void setAnswerBounds(qsizetype bytes = maxAnswerBytes,
                                std::chrono::milliseconds deadline = answerDeadline);

private:
    // What a command keeps of its answer: the untagged responses named name (none when empty), as
    // long as their text fits textChars, each with its first literals, each up to literalBytes.
    struct Keep {
        QString name;
        qsizetype textChars = maxKeptChars;
        int literals = std::numeric_limits<int>::max();
        qsizetype literalBytes = std::numeric_limits<qsizetype>::max();
    };
    using Take = std::function<void(Response &&)>;

    void logIn(const Account &account, const Secret &secret);
    void bound();
    QString nextTag();
    void send(const QString &line);
    // Sends the command and hands each kept response to take as soon as it is read.
    void run(const QString &text, const Keep &keep, const Take &take);
    // Reads the response that began with line; gives it only when kept (keep not null) and within
    // keep's text, else nullopt. Literals not kept are read past, never held.
    std::optional<Response> readResponse(QString line, const Keep *keep);
    void readUntil(const QString &tag, const Keep &keep, const Take &take);
    // Ends the connection over an answer that holds more than any real one.
    [[noreturn]] void refuseAnswer();

    std::unique_ptr<LineConn> m_conn;
    int m_tagNumber = 0;
    QSet<QString> m_capabilities;
    Account m_account;
};

// Group 1 of the first case-insensitive match of pattern in text; nullopt when the pattern is
// invalid, nothing matches or the group took no part.
std::optional<QString> match(const QString &text, const QString &pattern);

} // namespace EmailKit
