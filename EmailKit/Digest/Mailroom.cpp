/*
 * Gathers mail from the personal accounts, has a brain judge it and keeps the important messages
 * as a daily digest; it also sends replies, archives, sorts inboxes and manages accounts. The
 * state is one AppData record: setData swaps it, queues a snapshot for a single writer thread and
 * signals the change. The coroutines pass blocking IMAP and SMTP work to Platform::background in
 * jobs that hold copies, and change the record once the job is done. A digest run and the sort
 * loads share one busy text through m_runText and m_loads.
 */
#include "EmailKit/Digest/Mailroom.h"

#include "EmailKit/Brain/AppleBrain.h"
#include "EmailKit/Brain/BasicBrain.h"
#include "EmailKit/Brain/ClaudeBrain.h"
#include "EmailKit/Digest/Day.h"
#include "EmailKit/Digest/FailureText.h"
#include "EmailKit/Transport/IMAP.h"
#include "EmailKit/Transport/Keychain.h"
#include "EmailKit/Transport/MIME.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/OutlookAuth.h"
#include "EmailKit/Transport/SMTP.h"
#include "Platform/Background.h"
#include "Platform/Json.h"
#include "Platform/SaveNotice.h"
#include "Platform/Text.h"

#include <QCoroTimer>
#include <QSet>
#include <algorithm>
#include <exception>

namespace EmailKit {

const QString Mailroom::checkingText = QStringLiteral("Checking your email…");
const QString Mailroom::lookingText = QStringLiteral("Looking through your inbox…");
const QString Mailroom::noAccountText =
    QStringLiteral("Add your personal email first: right-click the Halvenor tray icon → Inkwren → Settings.");
const QString Mailroom::notPersonalText = QStringLiteral(
    "The daily summary only works with personal email. Add a personal account in Settings, or use "
    "On screen for school email.");
const QString Mailroom::accountGoneText = QStringLiteral("That email account was removed.");

// The position counts from one; runSummaryBody passes its loop index plus one.
QString Mailroom::readingText(int position, int count) {
    return QStringLiteral("Reading email %1 of %2…").arg(position).arg(count);
}

QString Mailroom::reconnectText(const QString &email) {
    return QStringLiteral("Reconnect ") + email + QStringLiteral(" in Settings → Accounts.");
}

namespace {

const QString inbox = QStringLiteral("INBOX");
const QString claudeKey = QStringLiteral("claude-key");

QString oauthKey(const Account &account) {
    return QStringLiteral("oauth-") + Platform::Json::uuidText(account.id);
}

// Both keyring items of an account, each removed whatever became of the other; an account added
// again under the same id keeps the item it was just given.
QCoro::Task<> forgetSecrets(Account account, std::optional<Account> successor = std::nullopt) {
    // There are three cases. With no successor, or one with another id, both items go. With the
    // same id and a password provider only the OAuth item goes, and with the same id and an OAuth
    // provider only the password goes.
    const bool kept = successor && successor->id == account.id;
    const bool keptOAuth = kept && usesOAuth(successor->provider);
    const QString key = account.keychainKey(), oauth = oauthKey(account);
    if (!kept || keptOAuth) {
        try {
            co_await Keychain::removeAsync(key);
        } catch (...) {
        }
    }
    if (!kept || !keptOAuth) {
        try {
            co_await Keychain::removeAsync(oauth);
        } catch (...) {
        }
    }
}

// The last count items, in their order.
QList<quint32> lastOf(const QList<quint32> &uids, int count) {
    // Seven uids and a count of three give mid(4), the last three; a shorter list comes back
    // whole.
    return uids.size() > count ? uids.mid(uids.size() - count) : uids;
}

// Runs the work on a logged-in connection and logs out whatever happens.
template <class F> auto withLogout(IMAP &imap, F work) {
    try {
        // A void result can't be held in a variable across the logout, so work that returns
        // nothing needs its own branch.
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            imap.logout();
        } else {
            auto result = work();
            imap.logout();
            return result;
        }
    } catch (...) {
        imap.logout();
        throw;
    }
}

// One account's part of the digest: the new inbox messages since the window's start that are
// neither answered, deleted, older nor sent by the account itself. Blocking.
QList<MailMessage> fetchAccount(const Account &account, const Secret &secret, const QDateTime &since) {
    IMAP imap(account, secret);
    const QList<IMAP::Message> fetched = withLogout(imap, [&] {
        imap.select(inbox);
        const QList<quint32> uids = lastOf(imap.searchSince(since), Mailroom::fetchPerAccount);
        return imap.fetch(uids, Mailroom::bytesPerMessage);
    });
    QList<MailMessage> kept;
    for (const IMAP::Message &m : fetched) {
        if (m.flags.contains(QLatin1String("\\Answered")) || m.flags.contains(QLatin1String("\\Deleted")))
            continue;
        MailMessage message = MIME::message(m.data, account.id, m.uid);
        // An IMAP date search goes by whole days, so a hit can still be some hours older than the
        // window's start.
        if (message.date < since) continue;
        // The stored address is already lower case, as addAccount and addOutlookAccount make it,
        // so only the sender's needs lowering.
        if (message.fromAddress.toLower() == account.email) continue;
        kept.append(std::move(message));
    }
    return kept;
}

} // namespace

Mailroom::Mailroom(QObject *parent)
    : Mailroom(DataFile(), parent) {}

Mailroom::Mailroom(DataFile file, QObject *parent)
    : QObject(parent)
    , m_file(std::move(file))
    , m_path(m_file.path())
    , m_showCard([] {}) {
    // Read before any save can be queued; from then on the file is touched by the writer's jobs.
    m_data = m_file.read();
    // One thread runs the saves one after another in the order queued, so an older snapshot can't
    // overwrite a newer one. The negative expiry keeps that thread alive between saves.
    m_writer.setMaxThreadCount(1);
    m_writer.setExpiryTimeout(-1);
    // Made here, on the main thread, before the writer first reports to it.
    Platform::SaveNotice::shared();
}

Mailroom::~Mailroom() {
    // Queued jobs point at m_file, so they must end before the members are destroyed.
    m_writer.waitForDone();
}

void Mailroom::setData(AppData data) {
    // A change that leaves the record equal costs no save and sends no signal.
    if (data == m_data) return;
    m_data = std::move(data);
    // The copy shares the data; the writer gets a snapshot that later changes leave alone.
    // A failure is told to the student once; the data stays here and the next change writes it all.
    m_writer.start([file = &m_file, snapshot = m_data] {
        Platform::SaveNotice::shared().report(QStringLiteral("Inkwren"), file->save(snapshot));
    });
    emit dataChanged();
}

void Mailroom::waitForSaved() {
    // Blocks the calling thread until the queued saves have run.
    m_writer.waitForDone();
}

// Works on a copy and hands it to setData, so listeners see the change as one step, however many
// fields it touches.
void Mailroom::edit(const std::function<void(AppData &)> &change) {
    AppData copy = m_data;
    change(copy);
    setData(std::move(copy));
}

void Mailroom::setBusy(std::optional<QString> text) {
    // Signals only on a real change, so repeating the same text doesn't stir the listeners.
    if (text == m_busy) return;
    m_busy = std::move(text);
    emit busyChanged();
}

void Mailroom::setProblem(std::optional<QString> text) {
    if (text == m_problem) return;
    m_problem = std::move(text);
    emit problemChanged();
}

void Mailroom::setShowCard(std::function<void()> hook) {
    // An empty hook becomes one that does nothing, so m_showCard can be called without a test.
    m_showCard = hook ? std::move(hook) : [] {};
}

void Mailroom::setClock(std::function<QDateTime()> now) {
    m_now = std::move(now);
}

QDateTime Mailroom::now() const {
    // Until a clock is set, the system time is used.
    return m_now ? m_now() : QDateTime::currentDateTime();
}

QList<DigestItem> Mailroom::openItems() const {
    QList<DigestItem> open;
    // Gives copies in the digest's order; they don't follow later status changes.
    if (!m_data.digest) return open;
    for (const DigestItem &item : m_data.digest->items)
        if (item.status == ItemStatus::open) open.append(item);
    return open;
}

QCoro::Task<std::unique_ptr<Brain>> Mailroom::brain() const {
    // Falls from one choice to the next: Claude when it is switched on and a non-empty key is
    // found, then the on-device model if it reports itself available, then the basic rules. The
    // caller therefore always gets a brain.
    if (m_data.settings.useClaude) {
        std::optional<QString> key;
        try {
            key = co_await Keychain::getAsync(claudeKey);
        } catch (...) {
            // A keyring that can't be asked holds no usable key.
        }
        if (key && !key->isEmpty()) co_return std::make_unique<ClaudeBrain>(*key);
    }
    bool onDevice = false;
    // A failed availability check counts as not available.
    try {
        onDevice = co_await AppleBrain::isAvailable();
    } catch (...) {
    }
    if (onDevice) co_return std::make_unique<AppleBrain>();
    co_return std::make_unique<BasicBrain>();
}

// --- digest items

void Mailroom::setStatus(const DigestItem &item, ItemStatus status) {
    // The caller's item may be a copy from before an await, so the stored one is looked up by id.
    // If the digest or the item has gone meanwhile, nothing changes.
    if (!m_data.digest) return;
    AppData copy = m_data;
    QList<DigestItem> &items = copy.digest->items;
    const QString id = item.id();
    auto it = std::find_if(items.begin(), items.end(), [&](const DigestItem &i) { return i.id() == id; });
    if (it == items.end()) return;
    it->status = status;
    setData(std::move(copy));
}

void Mailroom::skip(const DigestItem &item) {
    setStatus(item, ItemStatus::skipped);
}

// The item and body are taken by value because the coroutine outlives the caller's expression.
// Only a failure up to and including the SMTP step reaches the caller, as a MailError, and then
// the item stays open.
QCoro::Task<> Mailroom::send(DigestItem item, QString body) {
    std::exception_ptr failure;
    try {
        std::optional<Account> stored = account(item.message.accountID);
        if (!stored) throw MailError::notSetUp(accountGoneText);
        // A From that held no readable address leaves nobody to answer: nothing is asked of the keyring
        // or the server.
        if (item.message.replyTo.trimmed().isEmpty()) throw MailError::notSetUp(SMTP::noAddressText());
        Account from = *stored;
        // Only this copy gets the sign name; the stored account keeps its empty name.
        if (from.name.isEmpty()) from.name = m_data.settings.signName;
        const Secret secret = co_await this->secret(from);
        const QByteArray bytes = MIME::reply(from, item.message, body);
        const quint32 uid = item.message.uid;
        const QString to = item.message.replyTo;
        // Runs on another thread, so it holds copies and doesn't touch the Mailroom.
        auto job = [from, secret, bytes, uid, to] {
            SMTP::send(from, secret, {to}, bytes);
            // The reply is out: what follows only files it, and its failures are not the user's concern.
            try {
                IMAP imap(from, secret);
                // Each filing step has its own handler, so a failed select or flag doesn't keep
                // the copy from reaching the sent folder.
                try {
                    imap.select(inbox);
                } catch (const MailError &) {
                }
                try {
                    // fetchAccount passes over messages with this flag, so an answered one doesn't
                    // come back in a later digest.
                    imap.addFlag(uid, QStringLiteral("\\Answered"));
                } catch (const MailError &) {
                }
                if (needsSentCopy(from.provider)) {
                    try {
                        const std::optional<QString> sent =
                            imap.specialFolder(QStringLiteral("\\Sent"),
                                               {QStringLiteral("Sent Messages"), QStringLiteral("Sent")});
                        // The same bytes that went out are filed; when no sent folder is found, no
                        // copy is made.
                        if (sent) imap.append(*sent, bytes);
                    } catch (const MailError &) {
                    }
                }
                imap.logout();
            } catch (...) {
            }
        };
        co_await Platform::background(std::move(job));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) throw FailureText::asMailError(failure);
    setStatus(item, ItemStatus::sent);
}

QCoro::Task<> Mailroom::archive(DigestItem item) {
    std::exception_ptr failure;
    try {
        // Reported, unlike a silent return: the user pressed Archive and nothing moved.
        const std::optional<Account> stored = account(item.message.accountID);
        if (!stored) throw MailError::notSetUp(accountGoneText);
        const Account acc = *stored;
        const Secret secret = co_await this->secret(acc);
        const quint32 uid = item.message.uid;
        // The job doesn't capture this: archiveFolder is static and works from its arguments
        // alone.
        auto job = [acc, secret, uid] {
            IMAP imap(acc, secret);
            withLogout(imap, [&] {
                imap.select(inbox);
                imap.move({uid}, archiveFolder(imap, acc));
            });
        };
        co_await Platform::background(std::move(job));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) throw FailureText::asMailError(failure);
    // Reached only after the move succeeded, so a failed archive leaves the item's status as it
    // was.
    setStatus(item, ItemStatus::archived);
}

QString Mailroom::archiveFolder(IMAP &imap, const Account &account) {
    // Gmail has no archive folder of its own: a message out of the inbox remains in All Mail. The
    // server's folder marked \All is preferred, and the English name is the last resort.
    if (account.provider == Provider::gmail) {
        const QString allMail = QStringLiteral("[Gmail]/All Mail");
        return imap.specialFolder(QStringLiteral("\\All"), {allMail}).value_or(allMail);
    }
    const QString archive = QStringLiteral("Archive");
    return imap.specialFolder(QStringLiteral("\\Archive"), {archive}).value_or(archive);
}

QString Mailroom::trashFolder(IMAP &imap) {
    // Looks for the folder by its \Trash mark or these usual names, and falls back to "Trash" when
    // the lookup finds none.
    return imap
        .specialFolder(QStringLiteral("\\Trash"),
                       {QStringLiteral("Trash"), QStringLiteral("Deleted Messages"),
                        QStringLiteral("Deleted Items"), QStringLiteral("[Gmail]/Trash")})
        .value_or(QStringLiteral("Trash"));
}

// --- the daily digest

bool Mailroom::hasPersonalAccount() const {
    // notPersonal gives a refusal text or nothing, so an empty result means personal. With no
    // accounts at all the answer is false.
    return std::any_of(m_data.accounts.cbegin(), m_data.accounts.cend(),
                       [](const Account &a) { return !a.notPersonal(); });
}

std::optional<QString> Mailroom::restingBusy() const {
    // The text to fall back to when one task ends: a sort load still going comes first, then the
    // digest run's own progress, and with neither the busy text is cleared. Callers must update
    // m_loads or m_runText before asking.
    if (m_loads > 0) return lookingText;
    return m_runText;
}

void Mailroom::tick() {
    const QDateTime t = now().toLocalTime();
    // Minutes since local midnight: 7:30 gives 450. Anything from the set minute on passes, so a
    // computer switched on later in the day still gets its digest.
    const int minute = t.time().hour() * 60 + t.time().minute();
    if (minute < m_data.settings.summaryMinutes) return;
    const QString today = Day::string(t);
    // runSummaryBody sets this day at the end of a run. Its early exit without a personal account
    // doesn't, which is why m_notPersonalShownDay is kept as well.
    if (m_data.settings.lastSummaryDay == today) return;
    if (m_data.accounts.isEmpty()) return;
    if (m_busy || m_running) return;
    // With no personal account a run only shows the card with its advice: once a day is enough.
    if (!hasPersonalAccount()) {
        if (m_notPersonalShownDay == today) return;
        m_notPersonalShownDay = today;
    }
    // A QCoro task starts at once and goes on after its Task object is dropped, so m_running is
    // already set when tick returns.
    QCoro::Task<> detached = runSummary(true);
}

QCoro::Task<> Mailroom::runSummary(bool show) {
    // Also refuses while a sort load shows its busy text, so a digest run doesn't start in the
    // middle of one.
    if (m_running || m_busy) co_return;
    m_running = true;
    try {
        co_await runSummaryBody(show);
    } catch (...) {
        // The body handles every failure it meets; nothing may leave the run marked running.
    }
    m_running = false;
    m_runText.reset();
}

QCoro::Task<Analysis> Mailroom::analyse(const Brain &brain, const MailMessage &message) {
    // A handler can't contain co_await, so the failure is kept and the fallback to the basic rules
    // runs after the try block.
    std::exception_ptr failure;
    try {
        // Copied before the await, because setData may replace the settings while the brain is
        // working.
        const QString signName = m_data.settings.signName, tone = m_data.settings.tone;
        Analysis analysis = co_await brain.analyze(message, signName, tone);
        co_return analysis;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a Claude failure is shown to the user; another brain's failure leads silently to the
    // basic rules.
    if (dynamic_cast<const ClaudeBrain *>(&brain)) setProblem(FailureText::of(failure));
    try {
        const BasicBrain basic;
        const QString signName = m_data.settings.signName, tone = m_data.settings.tone;
        Analysis analysis = co_await basic.analyze(message, signName, tone);
        co_return analysis;
    } catch (...) {
    }
    // The last resort is marked unimportant, so the caller counts the message among the others and
    // makes no item of it.
    co_return Analysis{message.subject, QStringLiteral("other"), false, false, {}};
}

QCoro::Task<> Mailroom::runSummaryBody(bool show) {
    setProblem(std::nullopt);
    if (!hasPersonalAccount()) {
        setProblem(m_data.accounts.isEmpty() ? noAccountText : notPersonalText);
        if (show) m_showCard();
        co_return;
    }
    auto progress = [this](const QString &text) {
        // Kept apart from the busy text, so a sort load that ends during the run can put this
        // progress back.
        m_runText = text;
        setBusy(text);
    };
    progress(checkingText);

    const QDateTime started = now();
    const QDateTime earliest = started.addSecs(-longestLookBack);
    const QDateTime start = m_data.settings.lastCheck.value_or(started.addSecs(-oneDay));
    // The window opens at the last check, or a day ago on the first run, but never further back
    // than longestLookBack, however long the tool was off.
    const QDateTime since = std::max(start, earliest);

    QList<MailMessage> gathered;
    int personal = 0, failed = 0;
    // A copy, since m_data may be replaced while the loop waits on an account.
    const QList<Account> accounts = m_data.accounts;
    for (const Account &account : accounts) {
        if (account.notPersonal()) continue;
        ++personal;
        std::exception_ptr failure;
        try {
            const Secret secret = co_await this->secret(account);
            auto job = [account, secret, since] { return fetchAccount(account, secret, since); };
            const QList<MailMessage> fetched = co_await Platform::background(std::move(job));
            gathered += fetched;
        } catch (...) {
            failure = std::current_exception();
        }
        // One account's failure doesn't stop the rest; a later failure replaces the problem text
        // of an earlier one.
        if (failure) {
            ++failed;
            setProblem(account.email + QStringLiteral(": ") + FailureText::of(failure));
        }
    }

    // Newest first across the accounts, because only the first n are analysed. Messages with equal
    // dates keep the order they were gathered in.
    std::stable_sort(gathered.begin(), gathered.end(),
                     [](const MailMessage &a, const MailMessage &b) { return a.date > b.date; });
    QList<MailMessage> toAnalyse;
    for (const MailMessage &m : std::as_const(gathered))
        if (!m.isBulk) toAnalyse.append(m);
    const int n = int(std::min<qsizetype>(toAnalyse.size(), analysedPerRun));
    // Starts with the bulk mail and whatever exceeds the limit. With 12 gathered, 4 of them bulk
    // and a limit of at least 8, n is 8 and this starts at 4; two judged unimportant make it 6.
    int otherCount = int(gathered.size()) - n;

    const std::unique_ptr<Brain> chosen = co_await brain();
    QList<DigestItem> items;
    for (int i = 0; i < n; ++i) {
        progress(readingText(i + 1, n));
        // A brain that answers at once (the basic rules) would otherwise hold the UI thread for
        // the whole list, and the progress text would never be painted.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        const MailMessage &message = toAnalyse.at(i);
        const Analysis analysis = co_await analyse(*chosen, message);
        if (analysis.important)
            items.append(DigestItem{message, analysis, ItemStatus::open});
        else
            ++otherCount;
    }

    // Whole seconds, as the file keeps them: the data read back equals the data held.
    QDateTime finished = now();
    finished = finished.addMSecs(-finished.time().msec());
    const QString today = Day::string(finished);
    Digest digest{today, finished, items, otherCount, chosen->name()};
    // A second run on the same day adds to the digest. The old items come first and keep their
    // status, so one already sent doesn't reopen, and a message with a known id isn't added twice.
    if (const std::optional<Digest> &old = m_data.digest; old && old->day == today) {
        QSet<QString> seen;
        for (const DigestItem &item : old->items)
            seen.insert(item.id());
        digest.items = old->items;
        for (const DigestItem &item : std::as_const(items))
            if (!seen.contains(item.id())) digest.items.append(item);
        digest.otherCount = old->otherCount + otherCount;
    }
    edit([&](AppData &d) { d.digest = digest; });
    // When no account could be read, the next run must start where this one did, or mail that
    // came in meanwhile would never be read.
    if (failed < personal) edit([&](AppData &d) { d.settings.lastCheck = finished; });
    // Set even when no account could be read, so tick starts no further run today.
    edit([&](AppData &d) { d.settings.lastSummaryDay = today; });
    // Must come before restingBusy, which would otherwise return this run's last progress text.
    m_runText.reset();
    setBusy(restingBusy());
    if (show) m_showCard();
}

// --- sort and clean

QCoro::Task<SortLoad> Mailroom::loadSort() {
    // A counter, not a flag, because loads may overlap: the looking text stays until the last one
    // ends.
    ++m_loads;
    setBusy(lookingText);
    SortLoad found;
    QList<SortRow> &rows = found.rows;
    if (!hasPersonalAccount())
        found.problems.append(m_data.accounts.isEmpty() ? noAccountText : notPersonalText);
    const QDateTime since = now().addSecs(-sortLookBack);
    const QList<Account> accounts = m_data.accounts;
    for (const Account &account : accounts) {
        if (account.notPersonal()) continue;
        std::exception_ptr failure;
        try {
            const Secret secret = co_await this->secret(account);
            auto job = [account, secret, since] {
                IMAP imap(account, secret);
                return withLogout(imap, [&] {
                    imap.select(inbox);
                    return imap.fetchHeaders(lastOf(imap.searchSince(since), sortPerAccount));
                });
            };
            const QList<IMAP::Header> headers = co_await Platform::background(std::move(job));
            // Goes from the last header to the first, so each account's rows start with the end of
            // the fetched list.
            for (auto it = headers.crbegin(); it != headers.crend(); ++it) {
                const MailMessage m = MIME::message(it->data, account.id, it->uid);
                rows.append(SortRow{account.id, it->uid, m.fromName, m.subject,
                                    SortRow::groupOf(m.fromAddress, m.isBulk), m.isBulk, m.date});
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            // The caller gets a line for each failed account, while the shared problem text holds
            // just the latest.
            found.problems.append(account.email + QStringLiteral(": ") + FailureText::of(failure));
            setProblem(found.problems.last());
        }
    }
    --m_loads;
    // A digest run going on keeps its progress text.
    setBusy(restingBusy());
    co_return found;
}

QCoro::Task<> Mailroom::applySort(QList<SortRow> rows, bool trash) {
    std::exception_ptr failure;
    try {
        const QList<Account> accounts = m_data.accounts;
        // Goes account by account, so the selected rows of one account share a connection and a
        // single move. The first failure ends the loop: accounts already done stay moved, and
        // later ones are left alone.
        for (const Account &account : accounts) {
            if (account.notPersonal()) continue;
            QList<quint32> uids;
            for (const SortRow &row : std::as_const(rows))
                if (row.selected && row.accountID == account.id) uids.append(row.uid);
            if (uids.isEmpty()) continue;
            const Secret secret = co_await this->secret(account);
            auto job = [account, secret, uids, trash] {
                IMAP imap(account, secret);
                withLogout(imap, [&] {
                    imap.select(inbox);
                    imap.move(uids, trash ? trashFolder(imap) : archiveFolder(imap, account));
                });
            };
            co_await Platform::background(std::move(job));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) throw FailureText::asMailError(failure);
}

// --- accounts

std::optional<Account> Mailroom::account(const QUuid &id) const {
    // Returns a copy, so the caller can hold it across an await while m_data changes.
    for (const Account &a : m_data.accounts)
        if (a.id == id) return a;
    return std::nullopt;
}

// Gives a Secret with exactly one half filled: the access token for OAuth providers, the password
// for the others. Whatever goes wrong leaves as a MailError.
QCoro::Task<Secret> Mailroom::secret(Account account) {
    std::exception_ptr failure;
    try {
        if (usesOAuth(account.provider)) {
            const QString token = co_await OutlookAuth::accessToken(account);
            co_return Secret{std::nullopt, token};
        }
        const QString key = account.keychainKey();
        const std::optional<QString> password = co_await Keychain::getAsync(key);
        // A keyring without the item isn't an exception: control runs past the handler to the
        // reconnect advice at the end.
        if (password) co_return Secret{*password, std::nullopt};
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) throw FailureText::asMailError(failure);
    throw MailError::notSetUp(reconnectText(account.email));
}

QCoro::Task<> Mailroom::addAccount(Provider provider, QString email, QString password) {
    const QString address = Platform::Text::trimBlanks(email).toLower();
    // idFor returns the id of an account already stored under this address, so digest items that
    // refer to it still find their account.
    const Account added{idFor(address), provider, address, QString()};
    if (const std::optional<QString> refusal = added.notPersonal()) throw MailError::notSetUp(*refusal);
    // Spaces inside go too, so a password pasted in groups, "abcd efgh", becomes "abcdefgh".
    password.remove(QLatin1Char(' '));
    const Secret secret{password, std::nullopt};

    std::exception_ptr failure;
    try {
        auto job = [added, secret] {
            // Making the connection logs in, so a wrong password fails here, before the keyring or
            // the record is changed.
            IMAP imap(added, secret);
            imap.logout();
        };
        co_await Platform::background(std::move(job));
        // An account whose password didn't reach the keyring could never be read: the add fails.
        const QString key = added.keychainKey();
        co_await Keychain::setAsync(password, key);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) throw FailureText::asMailError(failure);

    // The replaced account's secrets would otherwise stay in the keyring for good.
    const QList<Account> replaced = replaceAccount(added);
    for (const Account &old : replaced)
        co_await forgetSecrets(old, added);
}

QCoro::Task<> Mailroom::addOutlookAccount() {
    std::exception_ptr failure;
    try {
        const auto [address, tokens] = co_await OutlookAuth::signIn();
        const Account added{idFor(address.toLower()), Provider::outlook, address.toLower(), QString()};
        // The address is known only after the sign-in, so the refusal can't come earlier, but it
        // still comes before the tokens are saved.
        if (const std::optional<QString> refusal = added.notPersonal()) throw MailError::notSetUp(*refusal);
        // Saved before the account is listed, so that secret can find the tokens as soon as the
        // account appears.
        OutlookAuth::save(tokens, added);
        const QList<Account> replaced = replaceAccount(added);
        for (const Account &old : replaced)
            co_await forgetSecrets(old, added);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) throw FailureText::asMailError(failure);
}

// Gives its failures as rows instead of throwing. Without a secret neither server can be tried, so
// that row stands alone; otherwise reading and sending are tested independently.
QCoro::Task<QList<AccessCheck>> Mailroom::testAccess(Account account) {
    std::optional<Secret> secret;
    std::exception_ptr failure;
    try {
        secret = co_await this->secret(account);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) co_return QList<AccessCheck>{{false, FailureText::of(failure)}};

    QList<AccessCheck> rows;
    rows.append({true, usesOAuth(account.provider) ? QStringLiteral("Signed in with Microsoft")
                                                   : QStringLiteral("Password found in your keyring")});
    const QDateTime since = now().addSecs(-oneDay);
    const Secret s = *secret;
    try {
        auto job = [account, s, since] {
            IMAP imap(account, s);
            return withLogout(imap, [&] {
                imap.select(inbox);
                return imap.searchSince(since).size();
            });
        };
        const qsizetype count = co_await Platform::background(std::move(job));
        // One message gives "1 email", none or three give "0 emails" and "3 emails".
        rows.append({true, QStringLiteral("Can read your inbox (%1 email%2 in the last day)")
                               .arg(count)
                               .arg(count == 1 ? QString() : QStringLiteral("s"))});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rows.append({false, QStringLiteral("Can’t read your inbox: ") + FailureText::of(failure)});
    // Without this reset a failed inbox test would be reported a second time as a failure to send.
    failure = nullptr;
    try {
        auto job = [account, s] { SMTP::checkLogin(account, s); };
        co_await Platform::background(std::move(job));
        rows.append({true, QStringLiteral("Can send replies (only when you press Send)")});
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) rows.append({false, QStringLiteral("Can’t send email: ") + FailureText::of(failure)});
    co_return rows;
}

QUuid Mailroom::idFor(const QString &email) const {
    // The same address in another case counts as the same account; an unknown one gets a fresh id.
    for (const Account &a : m_data.accounts)
        if (a.email.compare(email, Qt::CaseInsensitive) == 0) return a.id;
    return QUuid::createUuid();
}

// Drops every stored account with the added one's address and puts the new one at the end of the
// list. It all happens in one edit, and the dropped accounts are returned so the caller can clear
// their keyring items.
QList<Account> Mailroom::replaceAccount(const Account &added) {
    QList<Account> replaced;
    edit([&](AppData &d) {
        for (auto it = d.accounts.begin(); it != d.accounts.end();) {
            if (it->email.compare(added.email, Qt::CaseInsensitive) == 0) {
                replaced.append(*it);
                // erase returns the next position, so the iterator advances only in the other
                // branch.
                it = d.accounts.erase(it);
            } else {
                ++it;
            }
        }
        d.accounts.append(added);
        // Today's items of an older twin of the address are read from the account that stays.
        if (!d.digest) return;
        for (DigestItem &item : d.digest->items)
            for (const Account &old : replaced)
                if (item.message.accountID == old.id) item.message.accountID = added.id;
    });
    return replaced;
}

QCoro::Task<> Mailroom::removeAccount(Account account) {
    // Keyring failures are swallowed in there, so the account leaves the record regardless. Its
    // digest items stay, and sending or archiving one then reports accountGoneText.
    co_await forgetSecrets(account);
    edit([&](AppData &d) { d.accounts.removeIf([&](const Account &a) { return a.id == account.id; }); });
}

} // namespace EmailKit
