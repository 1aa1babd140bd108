// The mail store's data and the daily digest run, against real Dovecot servers and the test
// keyring (tests/servers/keyring-run.sh, with_dovecot.sh, smtp-run.sh).
#include "EmailKit/Brain/BasicBrain.h"
#include "EmailKit/Brain/ClaudeBrain.h"
#include "EmailKit/Digest/Day.h"
#include "EmailKit/Transport/MIME.h"
#include "EmailKit/tst_mailroom_fixture.h"
#include "servers/Deadline.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>

using namespace EmailKit;
using namespace MailroomTest;

namespace {

// Gives every item a fresh account ID, so two calls never describe the same message even with
// equal subjects and UIDs. A test that needs the same message twice copies the item instead.
DigestItem itemOf(const QString &subject, quint32 uid, ItemStatus status = ItemStatus::open) {
    MailMessage m;
    m.accountID = QUuid::createUuid();
    m.uid = uid;
    m.subject = subject;
    m.date = wholeNow().toUTC();
    return DigestItem{m, Analysis{subject, QStringLiteral("other"), true, false, {}}, status};
}

QStringList subjects(const QList<DigestItem> &items) {
    QStringList out;
    for (const DigestItem &i : items)
        out.append(i.message.subject);
    return out;
}

// Every value busy() took, in order (nullopt as "-").
struct BusyLog {
    QStringList values;
    QMetaObject::Connection c;
    explicit BusyLog(Mailroom &store) {
        // The lambda appends to this object's own list, so the log must stay at one address and
        // must not outlive that connection. The store is captured as a pointer because the
        // constructor's reference parameter is gone by the time the signal fires.
        c = QObject::connect(&store, &Mailroom::busyChanged,
                             [&, s = &store] { values.append(s->busy().value_or(QStringLiteral("-"))); });
    }
    // Cuts the connection before values goes away. Tests declare the log after the store, so it is
    // destroyed first and a late signal from the store finds no dead list.
    ~BusyLog() { QObject::disconnect(c); }
};

} // namespace

class TstMailroomDigest : public QObject {
    Q_OBJECT

    Servers m_servers;
    QTemporaryDir m_dirs;
    int m_folder = 0;

    // Returns a new path per call ("1", "2", …) inside the temporary directory without creating
    // it, so no two stores meet by accident. A test that reopens a store keeps the path in a
    // variable.
    QString folder() { return m_dirs.filePath(QString::number(++m_folder)); }

private slots:
    void initTestCase() {
        // Line buffering makes results appear as they come, even when a wrapper script pipes the
        // output.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        // A failure here makes Qt Test skip the remaining test functions, so a missing server
        // gives one clear message and not a row of timeouts.
        QVERIFY2(m_servers.start(), "run through keyring-run.sh, with_dovecot.sh and smtp-run.sh");
    }

    // --- the store's own state

    void dataIsWrittenOnlyWhenItChanges() {
        const QString dir = folder();
        Mailroom store{DataFile(dir)};
        QSignalSpy changed(&store, &Mailroom::dataChanged);
        // Setting an equal value must neither emit the signal nor schedule a save.
        store.setData(store.data());
        QCOMPARE(changed.count(), 0);
        // Waits before looking for the file. Without this, a save still on its way would make the
        // absence check pass for the wrong reason.
        store.waitForSaved();
        QVERIFY(!QFile::exists(store.filePath()));

        store.edit([](AppData &d) { d.settings.signName = QStringLiteral("Ana"); });
        QCOMPARE(changed.count(), 1);
        store.waitForSaved();
        QVERIFY(QFile::exists(store.filePath()));
        // A second store on the same folder has to read the name from disk, so this checks the
        // saved file and not the first store's memory.
        QCOMPARE(Mailroom{DataFile(dir)}.data().settings.signName, QStringLiteral("Ana"));
    }

    void skipAndOpenItems() {
        const QString dir = folder();
        Mailroom store{DataFile(dir)};
        const DigestItem a = itemOf(QStringLiteral("Field trip form"), 1);
        const DigestItem b = itemOf(QStringLiteral("Quiz moved"), 2);
        store.skip(a); // no digest: nothing
        QVERIFY(!store.data().digest);
        QVERIFY(store.openItems().isEmpty());

        // Yesterday's digest still lists its open items today.
        store.edit([&](AppData &d) {
            // The digest's day is yesterday while its creation time is now. Open items are
            // therefore kept until a new run replaces them, not hidden when the date changes.
            d.digest = Digest{Day::string(QDateTime::currentDateTime().addDays(-1)),
                              wholeNow().toUTC(),
                              {a, b},
                              3,
                              BasicBrain::displayName};
        });
        QCOMPARE(subjects(store.openItems()), (QStringList{"Field trip form", "Quiz moved"}));

        QSignalSpy changed(&store, &Mailroom::dataChanged);
        DigestItem copy = a; // same message id, another analysis: only the status moves
        // The changed summary makes the two items unequal, so skip() has to find its target by the
        // message. It must also leave the stored analysis alone and not overwrite it with the
        // caller's copy.
        copy.analysis.summary = QStringLiteral("something else");
        store.skip(copy);
        QCOMPARE(changed.count(), 1);
        QVERIFY(store.data().digest->items.at(0).status == ItemStatus::skipped);
        QCOMPARE(store.data().digest->items.at(0).analysis, a.analysis);
        store.skip(copy); // already skipped: nothing written
        QCOMPARE(changed.count(), 1);
        // An item from an unknown account and UID matches nothing, so it is neither added nor
        // saved.
        store.skip(itemOf(QStringLiteral("not in the digest"), 9));
        QCOMPARE(changed.count(), 1);

        store.skip(b);
        QVERIFY(store.openItems().isEmpty());
        // Skipping changes the status but keeps the entry. openItems() filters it out, and a later
        // run on the same day can still recognise the message.
        QCOMPARE(store.data().digest->items.size(), 2);
        store.waitForSaved();
        QCOMPARE(Mailroom{DataFile(dir)}.data(), store.data());
    }

    // Claude is chosen when the setting is on and the stored key is not empty. An empty key counts
    // as no key, but a single blank counts as a key because the text is not trimmed.
    void brainChoice_data() {
        QTest::addColumn<bool>("useClaude");
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<QString>("brain");
        QTest::newRow("Claude off, key stored")
            << false << std::optional<QString>("sk-1") << BasicBrain::displayName;
        QTest::newRow("Claude on, no key") << true << std::optional<QString>() << BasicBrain::displayName;
        QTest::newRow("Claude on, empty key")
            << true << std::optional<QString>("") << BasicBrain::displayName;
        QTest::newRow("Claude on, key") << true << std::optional<QString>("sk-1") << ClaudeBrain::displayName;
        QTest::newRow("Claude on, one blank")
            << true << std::optional<QString>(" ") << ClaudeBrain::displayName;
    }
    void brainChoice() {
        QFETCH(bool, useClaude);
        QFETCH(std::optional<QString>, key);
        QFETCH(QString, brain);
        // The keychain entry is shared by all rows, so each row sets or removes it first and does
        // not depend on what ran before.
        if (key)
            awaitTask(Keychain::setAsync(*key, QStringLiteral("claude-key")));
        else
            awaitTask(Keychain::removeAsync(QStringLiteral("claude-key")));
        Mailroom store{DataFile(folder())};
        store.edit([&](AppData &d) { d.settings.useClaude = useClaude; });
        const std::unique_ptr<Brain> chosen = awaitTask(store.brain());
        QCOMPARE(chosen->name(), brain);
        // The key must reach the brain exactly as stored, the single blank included.
        if (auto *claude = dynamic_cast<ClaudeBrain *>(chosen.get())) QCOMPARE(claude->apiKey(), *key);
        awaitTask(Keychain::removeAsync(QStringLiteral("claude-key")));
    }

    // --- the tick

    void tick_data() {
        // With default settings the daily run is due from 15:30 on, and that minute itself counts.
        // The last three rows are past the time and each has one other reason not to start.
        QTest::addColumn<QString>("clock");
        QTest::addColumn<bool>("summaryDoneToday");
        QTest::addColumn<bool>("anyAccount");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("starts");
        QTest::newRow("15:29") << "15:29" << false << true << false << false;
        QTest::newRow("15:30") << "15:30" << false << true << false << true;
        QTest::newRow("23:59") << "23:59" << false << true << false << true;
        QTest::newRow("done today") << "23:00" << true << true << false << false;
        QTest::newRow("no account") << "16:00" << false << false << false << false;
        QTest::newRow("busy") << "16:00" << false << true << true << false;
    }
    void tick() {
        QFETCH(QString, clock);
        QFETCH(bool, summaryDoneToday);
        QFETCH(bool, anyAccount);
        QFETCH(bool, busy);
        QFETCH(bool, starts);
        const QDateTime at(QDate(2026, 11, 5), QTime::fromString(clock, QStringLiteral("HH:mm")));
        Mailroom store{DataFile(folder())};
        // The clock is captured by value, so the tick and any run it starts see one fixed instant
        // whatever the real time is.
        store.setClock([at] { return at; });
        int cards = 0;
        store.setShowCard([&] { ++cards; });
        // A school account: a started run stops at once at its personal check, with no traffic.
        store.edit([&](AppData &d) {
            // The address decides that this account is not personal. The provider is an ordinary
            // mail service and makes no difference.
            if (anyAccount)
                d.accounts.append(
                    Account{QUuid::createUuid(), Provider::yahoo, QStringLiteral("kid@stanford.edu"), {}});
            if (summaryDoneToday) d.settings.lastSummaryDay = Day::string(at);
        });
        // Stands for other work in progress, and the text alone is enough to hold the tick back.
        if (busy) store.setBusy(Mailroom::lookingText);
        store.tick();
        // The result can be checked right after tick() without waiting, because a run refused at
        // its personal check ends before it needs the event loop. The card and the problem text
        // together show whether it started.
        QCOMPARE(cards, starts ? 1 : 0);
        QCOMPARE(store.problem(), starts ? std::optional(Mailroom::notPersonalText) : std::nullopt);
    }

    // The clock is read through a reference, so moving the variable moves the store's time: 15:30,
    // 15:31 and 16:31 on the first day give one card, and 16:31 on the next day gives the second.
    void withoutPersonalAccountTheTickShowsTheCardOnceADay() {
        QDateTime at(QDate(2026, 11, 5), QTime(15, 30));
        Mailroom store{DataFile(folder())};
        store.setClock([&at] { return at; });
        int cards = 0;
        store.setShowCard([&] { ++cards; });
        store.edit([&](AppData &d) {
            d.accounts.append(
                Account{QUuid::createUuid(), Provider::gmail, QStringLiteral("kid@myschool.org"), {}});
        });
        store.tick();
        at = at.addSecs(60);
        store.tick();
        at = at.addSecs(3600);
        store.tick();
        QCOMPARE(cards, 1);
        // The day is not recorded as summarised when no personal account could be read. What holds
        // back the second and third tick must therefore be remembered apart from this setting.
        QCOMPARE(store.data().settings.lastSummaryDay, QString());
        at = at.addDays(1);
        store.tick();
        QCOMPARE(cards, 2);

        // By hand the card comes every time, with the text for the case.
        awaitTask(store.runSummary());
        QCOMPARE(cards, 3);
        store.edit([](AppData &d) { d.accounts.clear(); });
        awaitTask(store.runSummary());
        QCOMPARE(cards, 4);
        QCOMPARE(store.problem(), Mailroom::noAccountText);
        // Passing false runs the same checks without showing the card. The busy text must be
        // cleared on this early way out too, or later ticks would be held back.
        awaitTask(store.runSummary(false));
        QCOMPARE(cards, 4);
        QCOMPARE(store.busy(), std::nullopt);
        QVERIFY(!store.data().digest);
    }

    // --- the run against Dovecot

    void digestCapsAndTests() {
        const QDateTime now = wholeNow();
        User a = m_servers.fresh(Provider::yahoo);
        User b = m_servers.fresh(Provider::icloud);

        // a: 45 messages; the 5 with the lowest UIDs fall outside the last 40 that are fetched.
        QList<Mail> mailA;
        QStringList expectedItems;
        // These are recent, not bulk and ask a question, so nothing but the limit of 40 can keep
        // them out of the digest.
        for (int i = 0; i < 5; ++i)
            mailA.append({QStringLiteral("Beyond the forty %1").arg(i), 2,
                          QStringLiteral("Ms. Lee <lee@example.org>"), QStringLiteral("Can you help?")});
        // This and the next message ask something and are recent, so they would be listed if their
        // flag were ignored. They are not counted among the others either.
        mailA.append({QStringLiteral("Answered already"),
                      3,
                      {},
                      QStringLiteral("Free Saturday?"),
                      false,
                      {},
                      0,
                      {},
                      {QStringLiteral("\\Answered")}});
        mailA.append({QStringLiteral("Deleted already"),
                      4,
                      {},
                      QStringLiteral("Free Sunday?"),
                      false,
                      {},
                      0,
                      {},
                      {QStringLiteral("\\Deleted")}});
        // 25 hours is just past the one day that a first run looks back.
        mailA.append({QStringLiteral("Older than the window"), 25 * 60, {}, QStringLiteral("Lunch?")});
        // The sender is the account's own address in capitals, so it is recognised as the user's
        // own mail only if the comparison ignores case.
        mailA.append({QStringLiteral("From myself"), 5,
                      QStringLiteral("Me <") + a.account.email.toUpper() + '>',
                      QStringLiteral("Note to self?")});
        // Bulk mail is counted but not analysed. The question in the text would make these items
        // important if they reached the brain.
        for (int i = 0; i < 5; ++i)
            mailA.append({QStringLiteral("Newsletter %1").arg(i), 10 + i,
                          QStringLiteral("News <news@example.org>"), QStringLiteral("Please read our deals?"),
                          true});
        // A long message whose question sits beyond the 60,000 bytes that are read.
        mailA.append({QStringLiteral("Long report"),
                      20,
                      QStringLiteral("Coach Diaz <diaz@example.org>"),
                      QStringLiteral("Season report attached below."),
                      false,
                      {},
                      90000,
                      QStringLiteral("Can you confirm by Friday?")});
        // 30 ordinary messages, newest first; every third one asks something.
        for (int i = 0; i < 30; ++i) {
            // Messages 00, 03, … 27 ask. Of these, 09 and 21 also have the alternative form set
            // below, so the expected list depends on finding the question in that form too.
            const bool asks = i % 3 == 0;
            Mail m{QStringLiteral("Message %1").arg(i, 2, 10, QLatin1Char('0')), 30 + i,
                   QStringLiteral("Friend %1 <friend%1@example.org>").arg(i),
                   asks ? QStringLiteral("Could you send the notes?") : QStringLiteral("Great game today."),
                   false};
            m.alternative = i % 4 == 1;
            mailA.append(m);
        }
        // b: two messages, the newest of all; one asks.
        const QList<Mail> mailB{{QStringLiteral("From b, asks"), 0, QStringLiteral("Dad <dad@example.org>"),
                                 QStringLiteral("Please call me.")},
                                {QStringLiteral("From b, tells"), 1, QStringLiteral("Mom <mom@example.org>"),
                                 QStringLiteral("Dinner at six.")}};
        const QList<quint32> uidsA = Servers::seed(a, mailA, now);
        Servers::seed(b, mailB, now);
        // Guards the numbers used below: 5 + 1 + 1 + 1 + 1 + 5 + 1 + 30 = 45.
        QCOMPARE(uidsA.size(), 45);

        // Non-bulk messages passing the tests, newest first: b's two, the long report (20 min),
        // then the 30 ordinary ones (30 … 59 min). The newest 25 are analysed: b's two, the long
        // report and Message 00 … 21.
        expectedItems << QStringLiteral("From b, asks");
        // Adds eight subjects, 00 to 21 in steps of three, which makes nine expected items.
        // Messages 24 and 27 ask as well but come after the newest 25, so they are merely counted.
        for (int i = 0; i <= 21; i += 3)
            expectedItems << QStringLiteral("Message %1").arg(i, 2, 10, QLatin1Char('0'));
        // 38 in total. Of a's 45 messages, 5 are beyond the limit and 4 are dropped (answered,
        // deleted, too old, from the user), which leaves 36, plus b's two.
        const int gathered = 2 + 1 + 5 + 30; // b, long report, newsletters, ordinary

        const QString dir = folder();
        auto store = storeWith(dir, {a, b});
        store->setClock([now] { return now; });
        int cards = 0;
        store->setShowCard([&] { ++cards; });
        BusyLog busy(*store);
        awaitTask(store->runSummary());

        QCOMPARE(store->problem(), std::nullopt);
        QCOMPARE(cards, 1);
        QStringList expectedBusy{Mailroom::checkingText};
        // The total is the 25 messages to be analysed, not the 38 gathered, and counting starts at
        // 1. With the first text and the final clearing the log holds 27 values, with no repeats.
        for (int i = 1; i <= 25; ++i)
            expectedBusy << Mailroom::readingText(i, 25);
        expectedBusy << QStringLiteral("-");
        QCOMPARE(busy.values, expectedBusy);

        const Digest digest = *store->data().digest;
        // The order is by date across accounts, not account by account: b's message comes first
        // although b is second in the list.
        QCOMPARE(subjects(digest.items), expectedItems);
        // Items and others must add up to everything gathered. Here 9 are items and 29 are others:
        // 16 that were analysed but ask nothing, 5 newsletters, and 8 ordinary messages past the
        // limit of 25.
        QCOMPARE(digest.items.size() + digest.otherCount, gathered);
        QCOMPARE(digest.day, Day::string(now));
        QCOMPARE(digest.brain, BasicBrain::displayName);
        for (const DigestItem &item : digest.items)
            QVERIFY(item.status == ItemStatus::open);
        // The next window starts at the instant the store's clock gave for this run.
        QCOMPARE(store->data().settings.lastCheck, now);
        QCOMPARE(store->data().settings.lastSummaryDay, Day::string(now));
        store->waitForSaved();
        QCOMPARE(Mailroom{DataFile(dir)}.data().digest->items.size(), expectedItems.size());

        // The long report was read only up to its cut: its question never reached the brain.
        // Nothing was marked read.
        const QMap<quint32, QString> flags = Servers::flags(a);
        // In IMAP a plain body fetch sets \Seen, while a peek does not. This catches a fetch that
        // changes the user's mailbox.
        for (auto it = flags.cbegin(); it != flags.cend(); ++it)
            QVERIFY2(!it.value().contains(QLatin1String("\\Seen")), qPrintable(it.value()));
        // Makes sure both messages were reported, since the loop below would pass on an empty
        // answer.
        QVERIFY(Servers::flags(b).size() == 2);
        for (const QString &f : Servers::flags(b))
            QVERIFY(!f.contains(QLatin1String("\\Seen")));
    }

    void sameDayMergeAndNewDay() {
        // Noon, so that ten minutes later is still the same day whenever the suite runs.
        QDateTime now(QDate::currentDate(), QTime(12, 0));
        User a = m_servers.fresh();
        Servers::seed(a,
                      {{QStringLiteral("First asks"), 30, {}, QStringLiteral("Are you coming?")},
                       {QStringLiteral("First tells"), 20, {}, QStringLiteral("Bus at eight.")}},
                      now);
        auto store = storeWith(folder(), {a});
        store->setClock([&now] { return now; });
        awaitTask(store->runSummary(false));
        QCOMPARE(subjects(store->data().digest->items), QStringList{"First asks"});
        QCOMPARE(store->data().digest->otherCount, 1);
        // Skipped between the two runs, so that the merge has a status to preserve.
        store->skip(store->data().digest->items.first());

        // Later the same day: the window starts at the last check, so the first two stay out,
        // unless the check is moved back, when the known message is not added twice.
        const QDateTime firstCheck = now;
        now = now.addSecs(600);
        Servers::seed(a,
                      {{QStringLiteral("Second asks"), 2, {}, QStringLiteral("Please sign the form.")},
                       {QStringLiteral("Second tells"), 1, {}, QStringLiteral("Game moved.")}},
                      now);
        // The first pair dates from 11:30 and 11:40 and the second from 12:08 and 12:09. Moving
        // the check back to 11:00 puts all four in the second run's window.
        store->edit([&](AppData &d) { d.settings.lastCheck = firstCheck.addSecs(-3600); });
        awaitTask(store->runSummary(false));
        Digest digest = *store->data().digest;
        // Known items keep their place and new ones follow. The skipped status must survive
        // although the second run reads that message again.
        QCOMPARE(subjects(digest.items), (QStringList{"First asks", "Second asks"}));
        QVERIFY(digest.items.at(0).status == ItemStatus::skipped);
        QVERIFY(digest.items.at(1).status == ItemStatus::open);
        // First run: 1 other. Second: 4 gathered, 2 important (one already known, not added).
        QCOMPARE(digest.otherCount, 1 + 2);
        QCOMPARE(digest.createdAt, now);

        // The next day's first run replaces the digest, open items included.
        now = now.addDays(1);
        // The window covers one minute and holds no mail, so an empty digest shows that the change
        // of day alone replaces the old one.
        store->edit([&](AppData &d) { d.settings.lastCheck = now.addSecs(-60); });
        awaitTask(store->runSummary(false));
        digest = *store->data().digest;
        QCOMPARE(digest.day, Day::string(now));
        QVERIFY(digest.items.isEmpty());
        QCOMPARE(digest.otherCount, 0);
    }

    void onlyBulkMail() {
        const QDateTime now = wholeNow();
        User a = m_servers.fresh();
        QList<Mail> mail;
        for (int i = 0; i < 3; ++i)
            mail.append({QStringLiteral("Deal %1").arg(i), 5 + i, QStringLiteral("Shop <shop@example.org>"),
                         QStringLiteral("Please buy?"), true});
        Servers::seed(a, mail, now);
        auto store = storeWith(folder(), {a});
        store->setClock([now] { return now; });
        BusyLog busy(*store);
        awaitTask(store->runSummary(false));
        // No reading text appears because there is nothing to analyse. The run still finishes and
        // names its brain.
        QCOMPARE(busy.values, (QStringList{Mailroom::checkingText, "-"}));
        QVERIFY(store->data().digest->items.isEmpty());
        QCOMPARE(store->data().digest->otherCount, 3);
        QCOMPARE(store->data().digest->brain, BasicBrain::displayName);
    }

    // Identity is the account and the UID: one message delivered to two accounts is two items.
    void sameMessageInTwoAccounts() {
        const QDateTime now = wholeNow();
        User a = m_servers.fresh(Provider::yahoo);
        User b = m_servers.fresh(Provider::icloud);
        Mail mail{QStringLiteral("Team dinner"), 5, {}, QStringLiteral("Can you come?")};
        // Both copies carry the same Message-ID, which must not be used to merge them.
        mail.messageID = QStringLiteral("team-dinner");
        Servers::seed(a, {mail}, now);
        Servers::seed(b, {mail}, now);
        auto store = storeWith(folder(), {a, b});
        store->setClock([now] { return now; });
        awaitTask(store->runSummary(false));
        const QList<DigestItem> items = store->data().digest->items;
        QCOMPARE(subjects(items), (QStringList{"Team dinner", "Team dinner"}));
        // The two dates are equal, so the accounts' order in the settings decides which comes
        // first.
        QCOMPARE(items.at(0).message.accountID, a.account.id);
        QCOMPARE(items.at(1).message.accountID, b.account.id);
        QCOMPARE(items.at(0).message.messageID, items.at(1).message.messageID);
    }

    void window_data() {
        QTest::addColumn<int>("lastCheckHoursAgo"); // -1: none, -3: three hours ahead
        QTest::addColumn<QStringList>("read");
        // Without a last check the window is one day: 20 h is in and 50 h is out.
        QTest::newRow("no last check: one day") << -1 << QStringList{"1 h", "2 h", "20 h"};
        QTest::newRow("two hours ago") << 2 << QStringList{"1 h"};
        // However old the last check is, the run looks back three days at most. The 50 h message
        // is inside these 72 hours and the 80 h one is not.
        QTest::newRow("five days ago: three days") << 5 * 24 << QStringList{"1 h", "2 h", "20 h", "50 h"};
        // A last check ahead of the clock leaves nothing to read. The run then sets it back to the
        // current time, so the next run has a normal window again.
        QTest::newRow("in the future") << -3 << QStringList{};
    }
    void window() {
        QFETCH(int, lastCheckHoursAgo);
        QFETCH(QStringList, read);
        const QDateTime now = wholeNow();
        User a = m_servers.fresh();
        QList<Mail> mail;
        // Apart from the first, the messages are five minutes older than their names say, which
        // keeps them off the edges. With a check two hours ago, "2 h" is 125 minutes old and falls
        // outside.
        for (int hours : {1, 2, 20, 50, 80})
            mail.append(
                {QStringLiteral("%1 h").arg(hours), hours * 60 + 5, {}, QStringLiteral("Can we talk?")});
        mail[0].minutesAgo = 55;
        Servers::seed(a, mail, now);
        auto store = storeWith(folder(), {a});
        store->setClock([now] { return now; });
        store->edit([&](AppData &d) {
            // -1 reaches neither branch and leaves the last check unset.
            if (lastCheckHoursAgo == -3)
                d.settings.lastCheck = now.addSecs(3 * 3600);
            else if (lastCheckHoursAgo >= 0)
                d.settings.lastCheck = now.addSecs(-3600LL * lastCheckHoursAgo);
        });
        awaitTask(store->runSummary(false));
        QCOMPARE(subjects(store->data().digest->items), read);
        // Messages outside the window are not counted as others.
        QCOMPARE(store->data().digest->otherCount, 0);
        QCOMPARE(store->data().settings.lastCheck, now);
    }

    void failingAccounts() {
        const QDateTime now = wholeNow();
        User good = m_servers.fresh(Provider::yahoo);
        User noPassword = m_servers.fresh(Provider::icloud);
        User refused = m_servers.fresh(Provider::icloud);
        Servers::seed(good, {{QStringLiteral("Hello?"), 5, {}, QStringLiteral("Are you there?")}}, now);
        const QString dir = folder();
        // The good account stands between the two failing ones, so this shows both that a failure
        // does not stop the run and that a later failure does not undo what was read.
        auto store = storeWith(dir, {noPassword, good, refused});
        // Creates the two failures: one account has no stored password, the other has one that the
        // server refuses.
        awaitTask(Keychain::removeAsync(noPassword.account.keychainKey()));
        awaitTask(Keychain::setAsync(QStringLiteral("wrong"), refused.account.keychainKey()));
        store->setClock([now] { return now; });
        awaitTask(store->runSummary(false));
        // The last failure wins; the good account still counts.
        QCOMPARE(store->problem(), refused.account.email + QStringLiteral(": ") +
                                       MailError::auth(QStringLiteral("iCloud Mail")).description());
        QCOMPARE(subjects(store->data().digest->items), QStringList{"Hello?"});
        // One account that could be read is enough to move the last check forward.
        QCOMPARE(store->data().settings.lastCheck, now);

        // Every account failing: the digest, the day and the card are still done, the window
        // stays where it was so the next run reads what this one couldn't.
        const QDateTime before = now.addSecs(-7200);
        // The last check is set to a recognisable earlier time, because the first run had already
        // moved it and an unchanged value would prove nothing.
        store->edit([&](AppData &d) {
            d.settings.lastCheck = before;
            d.accounts.removeIf([&](const Account &x) { return x.id == good.account.id; });
        });
        int cards = 0;
        store->setShowCard([&] { ++cards; });
        store->setClock([now] { return now.addSecs(60); });
        awaitTask(store->runSummary());
        QCOMPARE(cards, 1);
        QCOMPARE(store->problem(), refused.account.email + QStringLiteral(": ") +
                                       MailError::auth(QStringLiteral("iCloud Mail")).description());
        QCOMPARE(store->data().settings.lastCheck, before);
        QCOMPARE(store->data().settings.lastSummaryDay, Day::string(now));
        QCOMPARE(store->busy(), std::nullopt);
        // The failed run is on the same day, so it merges nothing into the digest and the earlier
        // item stays.
        QCOMPARE(subjects(store->data().digest->items), QStringList{"Hello?"});

        // With this account alone and its password gone, the missing password text is visible. In
        // the first run a later failure had replaced it.
        store->edit([&](AppData &d) { d.accounts = {refused.account}; });
        awaitTask(Keychain::removeAsync(refused.account.keychainKey()));
        awaitTask(store->runSummary(false));
        QCOMPARE(store->problem(), refused.account.email + QStringLiteral(": ") +
                                       Mailroom::reconnectText(refused.account.email));
    }

    void claudeFailureFallsBackAndIsShown() {
        const QDateTime now = wholeNow();
        User a = m_servers.fresh();
        Servers::seed(a, {{QStringLiteral("Trip form"), 5, {}, QStringLiteral("Please sign it?")}}, now);
        auto store = storeWith(folder(), {a});
        awaitTask(Keychain::setAsync(QStringLiteral("sk-test"), QStringLiteral("claude-key")));
        store->edit([](AppData &d) { d.settings.useClaude = true; });
        store->setClock([now] { return now; });
        awaitTask(store->runSummary(false));
        // Removed before the checks, since a failing check returns at once and would leave the key
        // for the tests that follow.
        awaitTask(Keychain::removeAsync(QStringLiteral("claude-key")));
        // Nothing listens where the Claude requests go: the basic rules read the message instead.
        QVERIFY(store->problem());
        // The problem must not name the mail account, because the failure lies with Claude and not
        // with the mailbox.
        QVERIFY(!store->problem()->contains(a.account.email));
        QCOMPARE(subjects(store->data().digest->items), QStringList{"Trip form"});
        // Running the basic rules directly on the stored message must give the same analysis,
        // which proves who really read it. The digest still names the brain that was chosen at the
        // start.
        QCOMPARE(store->data().digest->items.first().analysis,
                 BasicBrain::analyzeNow(store->data().digest->items.first().message, QString()));
        QCOMPARE(store->data().digest->brain, ClaudeBrain::displayName);
    }

    // A sort load that ends while a run is still reading leaves the run's text, and no second
    // run starts meanwhile.
    void runsNeverOverlap() {
        const QDateTime now = wholeNow();
        User a = m_servers.fresh();
        Servers::seed(a, {{QStringLiteral("Held"), 5, {}, QStringLiteral("Can you?")}}, now);
        auto store = storeWith(folder(), {a});
        store->setClock([now] { return now; });

        // The Claude request goes to a server that takes it and says nothing until told.
        QTcpServer held;
        QVERIFY(held.listen(QHostAddress::LocalHost));
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey,
                                     QStringLiteral("http://127.0.0.1:%1").arg(held.serverPort()));
        awaitTask(Keychain::setAsync(QStringLiteral("sk-test"), QStringLiteral("claude-key")));
        store->edit([](AppData &d) {
            d.settings.useClaude = true;
            // Makes the daily run due at any time of day, so the tick below is held back by the
            // running run and not by the clock.
            d.settings.summaryMinutes = 0;
        });

        // A QCoro task starts running when it is called. It is not awaited here, so the test can
        // act while the run is suspended in its request.
        QCoro::Task<> run = store->runSummary(false);
        // Keeps the event loop turning until the request arrives. From then on the run is known to
        // be in the middle of reading.
        QTRY_VERIFY_WITH_TIMEOUT(held.hasPendingConnections(), HvnTest::deadlineMs());
        QTcpSocket *request = held.nextPendingConnection();
        QCOMPARE(store->busy(), Mailroom::readingText(1, 1));

        // The load completes while the run is waiting, and must neither clear nor replace the
        // run's busy text.
        const QList<SortRow> rows = awaitTask(store->loadSort()).rows;
        QCOMPARE(rows.size(), 1);
        QCOMPARE(store->busy(), Mailroom::readingText(1, 1));
        QVERIFY(store->isRunning());

        // Neither a run by hand nor the tick starts another.
        store->setBusy(std::nullopt);
        QCoro::Task<> second = store->runSummary(false);
        // A refused run returns without suspending, so its task is already finished here.
        QVERIFY(second.isReady());
        store->tick();
        QCOMPARE(store->busy(), std::nullopt); // a run that started would show its first text at once

        // Whatever the client tries again is turned away too.
        connect(&held, &QTcpServer::newConnection, [&] {
            while (held.hasPendingConnections())
                held.nextPendingConnection()->abort();
        });
        held.close();
        request->abort();
        // Waits with a deadline first, so a run that hangs fails the test here and does not block
        // the await below for good.
        QTRY_VERIFY_WITH_TIMEOUT(!store->isRunning(), HvnTest::deadlineMs());
        awaitTask(std::move(run));
        // After the lost request the message is still in the digest, and just once.
        QCOMPARE(store->data().digest->items.size(), 1);
        QCOMPARE(store->data().digest->otherCount, 0);
        awaitTask(Keychain::removeAsync(QStringLiteral("claude-key")));
        // The address is kept in the application's defaults and would outlast this test. It goes
        // back to a port where nothing listens, so later Claude requests fail quickly.
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey,
                                     QStringLiteral("http://127.0.0.1:1"));
    }
};

QTEST_MAIN(TstMailroomDigest)
#include "tst_mailroom_digest.moc"
