#pragma once
// The mail tool's one store and controller. It holds the data file's record, two texts for the
// screens (busy, problem), and runs every mail operation: the daily digest run, sending,
// skipping and archiving digest items, the sort-and-clean list, and account handling.
//
// Main thread only. Every mailbox dialogue runs as one blocking job on the thread pool
// (Platform::background) and is awaited, so the UI thread never waits on the network; the
// operations change the store's state on the main thread between those waits. The store must
// outlive the operations it started (the mail tool keeps one until the app quits).
//
// Published state, each group with its own signal, emitted after the change and only when the
// value really changed:
//   data()    → dataChanged()     accounts, settings and the latest digest; each real change
//                                 writes data.json whole: encoded and written in order on a
//                                 writer thread of the store's own, so a large digest's disk
//                                 write never holds the UI thread (waitForSaved() waits for it)
//   busy()    → busyChanged()     progress text of an operation under way, nullopt when idle
//   problem() → problemChanged()  the last problem to show on the card and in the mini view
//
// Errors: the operations that can fail throw MailError only; its description() is the sentence
// to show. Failures of the keyring, of Outlook's token service and of the brains are turned
// into MailError::notSetUp with their own sentence.
#include "EmailKit/Brain/Brain.h"
#include "EmailKit/Digest/AccessCheck.h"
#include "EmailKit/Digest/AppData.h"
#include "EmailKit/Digest/DataFile.h"
#include "EmailKit/Digest/SortLoad.h"
#include "EmailKit/Digest/SortRow.h"
#include "EmailKit/Transport/Account.h"
#include "EmailKit/Transport/Secret.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace EmailKit {

class IMAP;

class Mailroom : public QObject {
    Q_OBJECT
public:
    // Busy and problem texts.
    static const QString checkingText;    // "Checking your email…"
    static const QString lookingText;     // "Looking through your inbox…"
    static const QString noAccountText;   // no account at all
    static const QString notPersonalText; // accounts, but none personal
    static const QString accountGoneText; // "That email account was removed."
    // "Reading email 3 of 25…"
    static QString readingText(int position, int count);
    // "Reconnect <address> in Settings → Accounts."
    static QString reconnectText(const QString &email);

    // Limits of the digest run and of sort-and-clean.
    static constexpr qint64 oneDay = 86400;
    static constexpr qint64 longestLookBack = 3 * oneDay;
    static constexpr int fetchPerAccount = 40;
    static constexpr int bytesPerMessage = 60000;
    static constexpr int analysedPerRun = 25;
    static constexpr qint64 sortLookBack = 30 * oneDay;
    static constexpr int sortPerAccount = 150;

    // Reads the data file (IW_DATA_DIR, else the user's data folder); nothing is written yet.
    explicit Mailroom(QObject *parent = nullptr);
    // The data file in the given folder.
    explicit Mailroom(DataFile file, QObject *parent = nullptr);
    ~Mailroom() override;

    // --- published state

    const AppData &data() const { return m_data; }
    // The one assignment every change goes through: equal data emit and write nothing.
    void setData(AppData data);
    // Changes a copy of the data and assigns it (the settings window edits through this).
    void edit(const std::function<void(AppData &)> &change);

    const std::optional<QString> &busy() const { return m_busy; }
    void setBusy(std::optional<QString> text);
    const std::optional<QString> &problem() const { return m_problem; }
    void setProblem(std::optional<QString> text);

    // Opens the summary card; the mail screens install it. The digest run calls it when asked
    // to show its result.
    void setShowCard(std::function<void()> hook);

    QString filePath() const { return m_path; }
    // Returns once every change so far is on disk (or failed to be written).
    void waitForSaved();

    // The stored digest's open items in stored order, whatever the digest's day.
    QList<DigestItem> openItems() const;

    // The brain for the next job, chosen anew each time: Claude when chosen in the settings and
    // a key is stored under "claude-key" (used as stored), else the on-device model when
    // available, else the basic rules.
    QCoro::Task<std::unique_ptr<Brain>> brain() const;

    // --- digest items

    // Marks the item (found by id) skipped; nothing when it is not in the stored digest.
    void skip(const DigestItem &item);
    // Sends the reply to the message's reply address, flags the message \Answered (iCloud Mail:
    // also files the reply in Sent) and marks the item sent. Only failures up to the delivery
    // are thrown. The account's name, else the settings' sign name, is the sender name. Text that
    // came with the message (reply address, names, subject) never adds a command or a header line:
    // an address holding CR, LF or NUL is refused before anything is sent.
    QCoro::Task<> send(DigestItem item, QString body);
    // Moves the message to the account's archive mailbox and marks the item archived. An item
    // whose account is gone throws accountGoneText.
    QCoro::Task<> archive(DigestItem item);

    // --- the daily digest

    // The once-a-minute check: starts a run from the summary minute on, once a day, while there
    // is an account and nothing is busy. Returns at once.
    void tick();
    // One run over every personal account; never throws. With show, calls the card hook at its
    // end. Returns at once while another run is going on or busy() is set.
    QCoro::Task<> runSummary(bool show = true);
    // Whether a digest run is going on.
    bool isRunning() const { return m_running; }

    // --- sort and clean

    // The last 30 days of every personal inbox (at most 150 messages each), each account's rows
    // newest first, bulk mail ticked, and what could not be read. Per-account failures also go to
    // problem(); never throws.
    QCoro::Task<SortLoad> loadSort();
    // Moves the ticked rows of each personal account to its Trash (trash) or archive mailbox,
    // one account after another; throws the first failure (earlier accounts stay moved).
    QCoro::Task<> applySort(QList<SortRow> rows, bool trash);

    // --- accounts

    std::optional<Account> account(const QUuid &id) const;
    // Outlook: a current access token; else the app password from the keyring; else
    // MailError::notSetUp(reconnectText).
    QCoro::Task<Secret> secret(Account account);
    // Adds an app-password account once its login works: the address trimmed of blanks and
    // lower-cased, the password without spaces. A stored account with the same address (any letter
    // case) is replaced: the new one is last and keeps the old one's id, its keyring item holds the
    // new password, and the old one's other keyring items go. Refuses school and work
    // addresses before any traffic; a password that doesn't reach the keyring fails the add.
    QCoro::Task<> addAccount(Provider provider, QString email, QString password);
    // Fails while Microsoft sign-in has no registered client id (see OutlookAuth).
    QCoro::Task<> addOutlookAccount();
    // One to three lines: the credential, reading the inbox, signing in to send.
    QCoro::Task<QList<AccessCheck>> testAccess(Account account);
    // Deletes both keyring items of the account, then the account; its digest items stay.
    // Keyring failures are not reported.
    QCoro::Task<> removeAccount(Account account);

    // The archive mailbox of the account on an open, logged-in connection: "\All" or
    // "[Gmail]/All Mail" for Gmail, "\Archive" or "Archive" for the others. Blocking; throws the
    // listing's MailError.
    static QString archiveFolder(IMAP &imap, const Account &account);
    // The Trash mailbox: "\Trash", else the first of the usual names listed, else "Trash".
    static QString trashFolder(IMAP &imap);

    // Test only: the source of "now" (default: the current time).
    void setClock(std::function<QDateTime()> now);

signals:
    void dataChanged();
    void busyChanged();
    void problemChanged();

private:
    QDateTime now() const;
    void setStatus(const DigestItem &item, ItemStatus status);
    bool hasPersonalAccount() const;
    // busy() once an operation that showed its own text ends.
    std::optional<QString> restingBusy() const;
    QCoro::Task<Analysis> analyse(const Brain &brain, const MailMessage &message);
    QCoro::Task<> runSummaryBody(bool show);
    // The id of the stored account with this address (any letter case), else a new one: an account
    // added again stays the one today's digest items point at.
    QUuid idFor(const QString &email) const;
    // Puts `added` in the place of every account with its address (any letter case), today's items
    // of those accounts following it; the accounts it replaced.
    QList<Account> replaceAccount(const Account &added);

    DataFile m_file; // used only on m_writer once the data is read
    QString m_path;
    AppData m_data;
    std::optional<QString> m_busy;
    std::optional<QString> m_problem;
    std::function<void()> m_showCard;
    std::function<QDateTime()> m_now;

    // A run is going on: runs never overlap, whatever busy() shows meanwhile.
    bool m_running = false;
    // The text the running digest shows, given back when a sort load ends before it.
    std::optional<QString> m_runText;
    // Sort loads going on.
    int m_loads = 0;
    // The day the tick last showed the card for a list with no personal account.
    QString m_notPersonalShownDay;
    // One thread: the writes reach the disk in the order the changes were made. Declared last, so
    // it is gone (its writes done) before the file it writes.
    QThreadPool m_writer;
};

} // namespace EmailKit
