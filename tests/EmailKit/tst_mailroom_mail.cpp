// The mail store's accounts, sending, archiving and sort-and-clean, against real Dovecot servers,
// the SMTP submission server and the test keyring (keyring-run.sh, with_dovecot.sh, smtp-run.sh).
#include "EmailKit/Digest/Day.h"
#include "EmailKit/Transport/MIME.h"
#include "EmailKit/tst_mailroom_fixture.h"
#include "Platform/Json.h"
#include "Platform/TestKeyring.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <cstdio>

using namespace EmailKit;
using namespace MailroomTest;

namespace {

// The message with the UID as the digest would hold it, in a digest item of the store.
DigestItem putInDigest(Mailroom &store, const User &u, quint32 uid, const QByteArray &bytes) {
    // The status starts as open, and the caller gets this same value back as a copy. Sending or
    // archiving changes the store's entry and not the copy, so tests ask statusOf() for the
    // current state.
    const DigestItem item{MIME::message(bytes, u.account.id, uid),
                          Analysis{QStringLiteral("s"), QStringLiteral("friends"), true, true, {}},
                          ItemStatus::open};
    // Appending to an existing digest lets one test call this several times. The reconnect test
    // puts in three items and later relies on them coming back in that order. Only the first call
    // makes a digest, dated with today's Day::string().
    store.edit([&](AppData &d) {
        if (!d.digest)
            d.digest = Digest{Day::string(), QDateTime::currentDateTimeUtc(), {}, 0, QStringLiteral("Basic")};
        d.digest->items.append(item);
    });
    return item;
}

// Finds the store's entry by id, because the caller's item is a copy from before the action under
// test. The store must already hold a digest, as the optional is dereferenced directly. An id that
// isn't in it reads as open.
ItemStatus statusOf(const Mailroom &store, const DigestItem &item) {
    for (const DigestItem &i : store.data().digest->items)
        if (i.id() == item.id()) return i.status;
    return ItemStatus::open;
}

// Runs the task to its end and turns a thrown MailError into a value; std::nullopt means it
// finished without one. Other exceptions pass through to the test. Callers check the result with
// QVERIFY before using ->, since that macro leaves the test function when it fails.
std::optional<MailError> failureOf(QCoro::Task<> task) {
    try {
        awaitTask(std::move(task));
    } catch (const MailError &e) {
        return e;
    }
    return std::nullopt;
}

// Looks only above the first blank line, so body text can't match. Splitting at '\n' leaves a '\r'
// on each line, which trimmed() removes: for "Subject: Re: Hi\r" the name has 7 characters, mid(8)
// gives " Re: Hi\r" and the result is "Re: Hi". Names match in either case, the first match wins,
// and a folded continuation line is not joined on.
QString header(const QByteArray &message, const QByteArray &name) {
    for (const QByteArray &line : message.left(message.indexOf("\r\n\r\n")).split('\n'))
        if (line.toLower().startsWith(name.toLower() + ':'))
            return QString::fromUtf8(line.mid(name.size() + 1)).trimmed();
    return {};
}

} // namespace

// Each test opens its own store on its own folder, but the servers, the keyring and the provider
// routes live on through the whole run. The sam and gmail mailboxes are used by several tests, so
// those that count messages in them call clear() first, while fresh() hands out a new user each
// time. The SMTP output only grows, so tests compare its size before and after. A test that
// changes a route or locks the keyring has to put it back.
class TstMailroomMail : public QObject {
    Q_OBJECT

    Servers m_servers;
    // Parent of the stores' data folders; QTemporaryDir deletes it with its contents when the test
    // object goes.
    QTemporaryDir m_dirs;
    int m_folder = 0;

    // Gives a new path on each call ("1", "2", ...), so no store reads another test's data. A test
    // that reopens its data must keep the returned path, or derive it from filePath(), because a
    // second call names a different folder.
    QString folder() { return m_dirs.filePath(QString::number(++m_folder)); }

private slots:
    void initTestCase() {
        // Line buffering puts each result line out as it is finished. A piped stdout would
        // otherwise be held back in blocks, and a crash would lose the last lines.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        // start() also points the providers' routes at the local servers, so it has to run before
        // a store makes a connection. Qt Test runs none of the test functions when initTestCase
        // fails.
        QVERIFY2(m_servers.start(), "run through keyring-run.sh, with_dovecot.sh and smtp-run.sh");
    }

    // --- accounts

    void addAccountCleansAndReplaces() {
        const User sam = Servers::sam(Provider::yahoo);
        Mailroom store{DataFile(folder())};
        awaitTask(store.addAccount(Provider::yahoo, QStringLiteral(" \tSam@Example.COM  "),
                                   QStringLiteral("app-pw- 12 34")));
        QCOMPARE(store.data().accounts.size(), 1);
        const Account first = store.data().accounts.first();
        QCOMPARE(first.email, QStringLiteral("sam@example.com"));
        QCOMPARE(first.name, QString());
        QVERIFY(first.provider == Provider::yahoo);
        QCOMPARE(keychainItem(first.keychainKey()), QStringLiteral("app-pw-1234"));

        // Another account in between; then the same address again, in other letters: the entry moves
        // to the end under its old id, its keyring item holds the new password, its stale token goes.
        User other = m_servers.fresh(Provider::icloud);
        awaitTask(store.addAccount(Provider::icloud, other.account.email, other.password));
        // The token item shares the tail of the account's key: mid(8) drops the first eight
        // characters and "oauth-" takes their place. It is planted here so that its removal can be
        // seen after the second add.
        awaitTask(
            Keychain::setAsync(QStringLiteral("{}"), QStringLiteral("oauth-") + first.keychainKey().mid(8)));
        awaitTask(store.addAccount(Provider::yahoo, QStringLiteral("SAM@example.com"), sam.password));
        QCOMPARE(store.data().accounts.size(), 2);
        QCOMPARE(store.data().accounts.at(0).email, other.account.email);
        const Account second = store.data().accounts.at(1);
        // Compares the whole account, id included. Keeping the id matters because the keyring name
        // and the stored digest items both hang on it.
        QCOMPARE(second, first);
        QCOMPARE(keychainItem(second.keychainKey()), sam.password);
        QCOMPARE(keychainItem(QStringLiteral("oauth-") + first.keychainKey().mid(8)), std::nullopt);
        // Saving may still be under way, so wait before a second store reads the same file.
        // chopped(10) cuts the file name off the path to get back to the folder that DataFile
        // takes.
        store.waitForSaved();
        QCOMPARE(Mailroom{DataFile(store.filePath().chopped(10))}.data().accounts, store.data().accounts);
    }

    // A student whose password stopped working adds the address again: today's stored digest still
    // answers, sends and archives through it. An older twin of the address in other letters (a
    // hand-edited file) goes, its items following the account that stays.
    void reconnectKeepsTodaysItems() {
        const User sam = Servers::sam(Provider::yahoo);
        // Other tests leave mail in sam's mailbox, and the UIDs and flags checked below should
        // belong to this test's messages alone.
        Servers::clear(sam);
        // seed() gives the UIDs in ascending order, which is the order of filing: 0 is the slip, 1
        // the receipt, 2 the newsletter.
        const QList<quint32> uids = Servers::seed(
            sam,
            {{QStringLiteral("Permission slip"), 5, QStringLiteral("Ms. Hale <hale@example.org>"),
              QStringLiteral("Bring it Friday?")},
             {QStringLiteral("Receipt"), 5, {}, QStringLiteral("Thanks")},
             {QStringLiteral("Newsletter"), 5, {}, QStringLiteral("News")}},
            QDateTime::currentDateTime());
        const QMap<quint32, QByteArray> inbox = Servers::messages(sam, QStringLiteral("INBOX"));
        // The twin exists only in the data file and the keyring; its password opens no mailbox.
        // Its digest item carries a UID from sam's inbox, so archiving that item can work only
        // once it belongs to sam's account.
        const User twin{Account{QUuid::createUuid(), Provider::yahoo, QStringLiteral("Sam@Example.COM"), {}},
                        QStringLiteral("old-twin")};
        const QString dir = folder();
        DigestItem reply, receipt, twinItem;
        {
            // The first store lives in a block of its own, with its save waited for, so that it is
            // gone before the second one opens the same folder.
            auto store = storeWith(dir, {sam, twin});
            reply = putInDigest(*store, sam, uids.at(0), inbox.value(uids.at(0)));
            receipt = putInDigest(*store, sam, uids.at(1), inbox.value(uids.at(1)));
            twinItem = putInDigest(*store, twin, uids.at(2), inbox.value(uids.at(2)));
            store->waitForSaved();
        }
        // Puts a password in the keyring that the server refuses. The send and the archiving
        // further down then work only if addAccount replaces it.
        awaitTask(Keychain::setAsync(QStringLiteral("expired"), sam.account.keychainKey()));

        Mailroom store{DataFile(dir)};
        QCOMPARE(store.data().digest->items.size(), 3);
        awaitTask(store.addAccount(Provider::yahoo, QStringLiteral(" SAM@example.com"), sam.password));
        // One account is left, and it equals the old entry, id included. The reply and receipt
        // items still find their account through that id.
        QCOMPARE(store.data().accounts, QList<Account>{sam.account});
        QCOMPARE(keychainItem(sam.account.keychainKey()), sam.password);
        QCOMPARE(keychainItem(twin.account.keychainKey()), std::nullopt);
        // The expected form of the twin's item: same message and UID, now under sam's id. The
        // comparison below covers whole items and their order, so a merge that drops, reorders or
        // otherwise changes one of them shows up.
        twinItem.message.accountID = sam.account.id;
        QCOMPARE(store.openItems(), (QList<DigestItem>{reply, receipt, twinItem}));

        // Earlier tests' deliveries are still in the output folder, so only the growth by one
        // counts.
        const qsizetype before = m_servers.delivered().size();
        awaitTask(store.send(reply, QStringLiteral("My mom signed it, I will bring it Thursday. -- Sam")));
        QCOMPARE(m_servers.delivered().size(), before + 1);
        awaitTask(store.archive(receipt));
        awaitTask(store.archive(twinItem));
        // The server's side of the result: the answered message stays in INBOX with its flag, and
        // the two archived ones have left it.
        QVERIFY(Servers::flags(sam).value(uids.at(0)).contains(QLatin1String("\\Answered")));
        QVERIFY(!Servers::flags(sam).contains(uids.at(1)));
        QVERIFY(!Servers::flags(sam).contains(uids.at(2)));

        // Opens the folder once more to check that the merged account and the three new statuses
        // reached the disk and not just memory.
        store.waitForSaved();
        const Mailroom reread{DataFile(dir)};
        QCOMPARE(reread.data().accounts, QList<Account>{sam.account});
        QVERIFY(statusOf(reread, reply) == ItemStatus::sent);
        QVERIFY(statusOf(reread, receipt) == ItemStatus::archived);
        QVERIFY(statusOf(reread, twinItem) == ItemStatus::archived);
    }

    void addAccountRefusals() {
        Mailroom store{DataFile(folder())};
        // A school address is refused before any traffic: the provider's server here counts visitors.
        QTcpServer counter;
        QVERIFY(counter.listen(QHostAddress::LocalHost));
        // The counter takes the place of the iCloud mailbox server for this one call, so a
        // connection attempt would show up as pending on it.
        MailRoutes::redirectImap(Provider::icloud, QStringLiteral("localhost"), counter.serverPort());
        auto school =
            failureOf(store.addAccount(Provider::icloud, QStringLiteral("kid@lincoln.k12.ca.us"), "x"));
        // Lets the event loop run once, so that a connection made during the call is noticed by
        // the counter before it is asked.
        QCoreApplication::processEvents();
        // Put back ahead of the checks: a failing QVERIFY returns at once and would leave iCloud
        // pointing at the counter for the tests that follow.
        MailRoutes::redirectImap(Provider::icloud, QStringLiteral("localhost"), m_servers.imapPort);
        QVERIFY(school);
        QVERIFY(school->kind() == MailError::Kind::notSetUp);
        QVERIFY(school->description().contains(QLatin1String("lincoln.k12.ca.us")));
        QVERIFY(!counter.hasPendingConnections());

        // A wrong password: the provider's sentence, nothing stored.
        const User u = m_servers.fresh(Provider::icloud);
        // The address is a real mailbox user and only the password is wrong, so this refusal comes
        // from the login and not from the check of the address.
        auto wrong = failureOf(store.addAccount(Provider::icloud, u.account.email, QStringLiteral("nope")));
        QVERIFY(wrong);
        QCOMPARE(wrong->description(), MailError::auth(QStringLiteral("iCloud Mail")).description());
        QVERIFY(store.data().accounts.isEmpty());

        // A keyring that doesn't take the password fails the add with its sentence.
        QVERIFY(TestKeyring::setLocked(true));
        // The login itself is right this time, which leaves the keyring as the step that fails.
        // The account must not stay behind in the data without a stored password.
        auto locked = failureOf(store.addAccount(Provider::icloud, u.account.email, u.password));
        // Unlocked before the result is looked at, since the keyring is shared and a check that
        // fails first would leave it locked for later tests.
        QVERIFY(TestKeyring::setLocked(false));
        QVERIFY(locked);
        QCOMPARE(locked->description(),
                 QStringLiteral("Your keyring didn’t allow that. Unlock it and try again."));
        QVERIFY(store.data().accounts.isEmpty());

        auto outlook = failureOf(store.addOutlookAccount());
        QVERIFY(outlook);
        QCOMPARE(outlook->description(),
                 QStringLiteral("Outlook sign-in isn’t available in this version yet."));
        QVERIFY(store.data().accounts.isEmpty());
        // Waits for a save that might be pending, then expects no file at all: four refused adds
        // must not have written even an empty data file.
        store.waitForSaved();
        QVERIFY(!QFile::exists(store.filePath()));
    }

    void testAccess_data() {
        QTest::addColumn<int>("messages");
        QTest::addColumn<QString>("inboxLine");
        // The counts 0, 1 and 2 cover both sides of the singular, as only 1 reads "email".
        QTest::newRow("none") << 0 << "Can read your inbox (0 emails in the last day)";
        QTest::newRow("one") << 1 << "Can read your inbox (1 email in the last day)";
        QTest::newRow("two") << 2 << "Can read your inbox (2 emails in the last day)";
    }
    void testAccess() {
        QFETCH(int, messages);
        QFETCH(QString, inboxLine);
        const User sam = Servers::sam(Provider::yahoo);
        Servers::clear(sam);
        QList<Mail> mail;
        for (int i = 0; i < messages; ++i)
            mail.append({QStringLiteral("Hi %1").arg(i), 1});
        // The mailbox was emptied above and the messages are dated one minute ago, so the number
        // in the inbox row has to be exactly the number seeded.
        Servers::seed(sam, mail, QDateTime::currentDateTime());
        auto store = storeWith(folder(), {sam});
        const QList<AccessCheck> rows = awaitTask(store->testAccess(sam.account));
        // The order of the rows is part of the check: keyring first, then inbox, then sending.
        QCOMPARE(rows,
                 (QList<AccessCheck>{{true, QStringLiteral("Password found in your keyring")},
                                     {true, inboxLine},
                                     {true, QStringLiteral("Can send replies (only when you press Send)")}}));
    }

    void testAccessFailures() {
        // SMTP knows this login, the mailbox server doesn't.
        const User ana{Account{QUuid::createUuid(), Provider::yahoo, QStringLiteral("ana@example.com"), {}},
                       QStringLiteral("p@ss \"quoted\" \\ wörd")};
        auto store = storeWith(folder(), {ana});
        QList<AccessCheck> rows = awaitTask(store->testAccess(ana.account));
        // Three rows even though the middle one fails: a refused mailbox login doesn't keep the
        // sending check from running. The password's quotes, backslash and non-ASCII letter also
        // have to reach the SMTP server intact for the last row to be ok.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).ok, true);
        QCOMPARE(rows.at(1),
                 (AccessCheck{false, QStringLiteral("Can’t read your inbox: ") +
                                         MailError::auth(QStringLiteral("Yahoo")).description()}));
        QCOMPARE(rows.at(2).ok, true);

        // With no password there is nothing to log in with, so the list ends after the keyring
        // row, which carries the reconnect text.
        awaitTask(Keychain::removeAsync(ana.account.keychainKey()));
        rows = awaitTask(store->testAccess(ana.account));
        QCOMPARE(rows,
                 (QList<AccessCheck>{{false, Mailroom::reconnectText(QStringLiteral("ana@example.com"))}}));
    }

    void removeAccount() {
        const User u = m_servers.fresh();
        const User keep = m_servers.fresh();
        auto store = storeWith(folder(), {u, keep});
        const QString oauth = QStringLiteral("oauth-") + u.account.keychainKey().mid(8);
        awaitTask(Keychain::setAsync(QStringLiteral("{}"), oauth));
        // UID 7 and these bytes exist only in the digest. That is enough here, because neither
        // removing the account nor the refusals below need the message on the server.
        const DigestItem item = putInDigest(*store, u, 7, "From: a@example.org\r\nSubject: x\r\n\r\nhi\r\n");
        // A copy taken before the removal; comparing it afterwards shows that the removed
        // account's items stay in the digest.
        const Digest digest = *store->data().digest;
        QSignalSpy changed(store.get(), &Mailroom::dataChanged);
        awaitTask(store->removeAccount(u.account));
        // One removal gives one dataChanged, although it touches the account list and two keyring
        // items.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store->data().accounts, QList<Account>{keep.account});
        QCOMPARE(keychainItem(u.account.keychainKey()), std::nullopt);
        QCOMPARE(keychainItem(oauth), std::nullopt);
        QCOMPARE(keychainItem(keep.account.keychainKey()), keep.password);
        QCOMPARE(*store->data().digest, digest);
        // Only one of the two items existing is no problem either.
        awaitTask(store->removeAccount(keep.account));
        QVERIFY(store->data().accounts.isEmpty());

        // The digest still holds the item but its account is gone. Both actions must say so and
        // leave the status open.
        auto sent = failureOf(store->send(item, QStringLiteral("hi")));
        QVERIFY(sent);
        QCOMPARE(sent->description(), Mailroom::accountGoneText);
        auto archived = failureOf(store->archive(item));
        QVERIFY(archived);
        QCOMPARE(archived->description(), Mailroom::accountGoneText);
        QVERIFY(statusOf(*store, item) == ItemStatus::open);
    }

    // --- sending

    void sendDeliversAndFlags_data() {
        QTest::addColumn<Provider>("provider");
        QTest::addColumn<bool>("sentCopy");
        // Both rows run against the same local servers and the same login, so the copy in Sent
        // depends on the provider's rule alone.
        QTest::newRow("Yahoo: no copy") << Provider::yahoo << false;
        QTest::newRow("iCloud Mail: copy in Sent") << Provider::icloud << true;
    }
    void sendDeliversAndFlags() {
        QFETCH(Provider, provider);
        QFETCH(bool, sentCopy);
        const User sam = Servers::sam(provider);
        Servers::clear(sam);
        // From and Reply-To name different people, so the recipient checked below shows which of
        // the two the reply used.
        const Mail mail{QStringLiteral("Carpool Saturday"),
                        5,
                        QStringLiteral("Lena Park <lena@example.org>"),
                        QStringLiteral("Can you drive?"),
                        false,
                        QStringLiteral("Park Family <park.family@example.net>")};
        const QDateTime now = QDateTime::currentDateTime();
        const quint32 uid = Servers::seed(sam, {mail}, now).first();
        auto store = storeWith(folder(), {sam});
        store->edit([](AppData &d) { d.settings.signName = QStringLiteral("Sam Rivera"); });
        const DigestItem item =
            putInDigest(*store, sam, uid, Servers::messages(sam, QStringLiteral("INBOX")).value(uid));
        const qsizetype before = m_servers.delivered().size();

        awaitTask(store->send(item, QStringLiteral("Yes, I can drive. See you at 9!")));

        const auto delivered = m_servers.delivered();
        // This has to hold before delivered.last() is read: an unchanged count would make the last
        // entry another test's message.
        QCOMPARE(delivered.size(), before + 1);
        const auto &[envelope, bytes] = delivered.last();
        // The envelope decides where the mail goes and the To header is only what the reader sees,
        // so both are checked.
        QCOMPARE(envelope.value("rcpt_tos").toArray().toVariantList(),
                 QVariantList{"park.family@example.net"});
        QCOMPARE(envelope.value("mail_from").toString(), QStringLiteral("sam@example.com"));
        QVERIFY2(header(bytes, "To").endsWith(QLatin1String("<park.family@example.net>")),
                 qPrintable(header(bytes, "To")));
        QCOMPARE(header(bytes, "Subject"), QStringLiteral("Re: Carpool Saturday"));
        // The account has no name: the sign name is the sender's.
        QVERIFY2(header(bytes, "From").contains(QLatin1String("Sam Rivera")),
                 qPrintable(header(bytes, "From")));
        // The sign name is borrowed for the header only; sending must not write it into the stored
        // account.
        QVERIFY(store->data().accounts.first().name.isEmpty());
        QVERIFY(Servers::flags(sam).value(uid).contains(QLatin1String("\\Answered")));
        QVERIFY(statusOf(*store, item) == ItemStatus::sent);

        // clear() emptied this folder at the start of the row, so a copy found here comes from the
        // send above.
        const QMap<quint32, QByteArray> copies = Servers::messages(sam, QStringLiteral("Sent"));
        if (sentCopy) {
            QCOMPARE(copies.size(), 1);
            // The same bytes, but for the empty last line the SMTP sender ends every message with.
            QCOMPARE(copies.first() + "\r\n", bytes);
        } else {
            QVERIFY(copies.isEmpty());
        }
    }

    void sendFailures() {
        const User sam = Servers::sam(Provider::yahoo);
        Servers::clear(sam);
        // A sender to answer: a message without one is refused before the login is tried.
        const quint32 uid =
            Servers::seed(sam,
                          {{QStringLiteral("Hi"), 5, QStringLiteral("Lena Park <lena@example.org>"),
                            QStringLiteral("Free?")}},
                          QDateTime::currentDateTime())
                .first();
        auto store = storeWith(folder(), {sam});
        const DigestItem item =
            putInDigest(*store, sam, uid, Servers::messages(sam, QStringLiteral("INBOX")).value(uid));
        // The seeded mail has no Reply-To header, so the parsed message falls back to the From
        // address. This makes sure the failures below come from the password and not from a
        // missing recipient.
        QCOMPARE(item.message.replyTo, QStringLiteral("lena@example.org"));
        const qsizetype before = m_servers.delivered().size();

        // The item exists but holds a wrong password, so the SMTP server's refusal must come back
        // as the provider's login error.
        awaitTask(Keychain::setAsync(QStringLiteral("not it"), sam.account.keychainKey()));
        auto refused = failureOf(store->send(item, QStringLiteral("Yes")));
        QVERIFY(refused);
        QCOMPARE(*refused, MailError::auth(QStringLiteral("Yahoo")));
        QVERIFY(statusOf(*store, item) == ItemStatus::open);

        // With no item at all the student gets the reconnect text instead of the login error.
        awaitTask(Keychain::removeAsync(sam.account.keychainKey()));
        auto missing = failureOf(store->send(item, QStringLiteral("Yes")));
        QVERIFY(missing);
        QCOMPARE(missing->description(), Mailroom::reconnectText(sam.account.email));
        // Covers both attempts: nothing went out, and the message wasn't marked as answered.
        QCOMPARE(m_servers.delivered().size(), before);
        QVERIFY(!Servers::flags(sam).value(uid).contains(QLatin1String("\\Answered")));
    }

    void sendWithoutMailboxAccessStillCountsAsSent() {
        // The SMTP server takes this login, the mailbox server refuses it: the reply is out.
        const User ana{Account{QUuid::createUuid(), Provider::icloud, QStringLiteral("ana@example.com"), {}},
                       QStringLiteral("p@ss \"quoted\" \\ wörd")};
        auto store = storeWith(folder(), {ana});
        const DigestItem item =
            putInDigest(*store, ana, 3, "From: Li <li@example.org>\r\nSubject: Notes\r\n\r\nThe notes?\r\n");
        const qsizetype before = m_servers.delivered().size();
        // Awaited without failureOf(), so an error thrown by the mailbox step would fail the test.
        // Reporting one after delivery would invite the student to send the same reply twice.
        awaitTask(store->send(item, QStringLiteral("Here they are.")));
        QCOMPARE(m_servers.delivered().size(), before + 1);
        QVERIFY(statusOf(*store, item) == ItemStatus::sent);
    }

    // Text from received mail never adds a command or a header line on its way out.
    void outsideTextStaysOnItsLine_data() {
        QTest::addColumn<QString>("replyTo");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("fromName");
        QTest::addColumn<bool>("delivered");
        // A Reply-To with a line break or a NUL is refused outright, because it would become the
        // recipient. The subject and name rows expect delivery, with the text kept from starting a
        // line of its own.
        QTest::newRow("reply-to with CR LF") << "a@example.org\r\nRCPT TO:<evil@example.org>"
                                             << "Hi"
                                             << "A" << false;
        // The NUL is added as a QChar, since converting a plain C string would stop at it.
        QTest::newRow("reply-to with NUL") << QStringLiteral("a@example.org") + QChar(0) + "x"
                                           << "Hi"
                                           << "A" << false;
        QTest::newRow("subject with CR LF") << "a@example.org"
                                            << "Hi\r\nBcc: evil@example.org"
                                            << "A" << true;
        QTest::newRow("subject with LF and NUL")
            << "a@example.org" << QStringLiteral("Hi\nBcc: evil@example.org") + QChar(0) << "A" << true;
        QTest::newRow("name with LF") << "a@example.org"
                                      << "Hi"
                                      << "A\nBcc: evil@example.org" << true;
    }
    void outsideTextStaysOnItsLine() {
        QFETCH(QString, replyTo);
        QFETCH(QString, subject);
        QFETCH(QString, fromName);
        QFETCH(bool, delivered);
        const User sam = Servers::sam(Provider::gmail);
        // Gmail's rules refuse example.com; the store reads the address only through the account.
        User u = sam;
        u.account.provider = Provider::yahoo;
        auto store = storeWith(folder(), {u});
        MailMessage m;
        m.accountID = u.account.id;
        // No message is seeded for this item, so the reply has to go out without an original in
        // the mailbox to flag.
        m.uid = 999999;
        m.fromName = fromName;
        m.fromAddress = QStringLiteral("a@example.org");
        m.replyTo = replyTo;
        m.subject = subject;
        // Set in all rows, so the header check on delivered mail also covers whatever the reply
        // takes from the original's message id.
        m.messageID = QStringLiteral("<x@example.org>\r\nBcc: evil@example.org");
        m.date = QDateTime::currentDateTimeUtc();
        const DigestItem item{m, Analysis{}, ItemStatus::open};
        // Built by hand rather than through putInDigest(), which would parse raw bytes and so
        // couldn't hand these exact field values to the store.
        store->edit([&](AppData &d) {
            d.digest = Digest{Day::string(), m.date, {item}, 0, QStringLiteral("Basic")};
        });
        const qsizetype before = m_servers.delivered().size();
        const std::optional<MailError> error =
            failureOf(store->send(item, QStringLiteral("Hello\r\n.\r\nQUIT")));
        const auto after = m_servers.delivered();
        // An error and a delivery exclude each other: a refused row must report a MailError and
        // add no file, a delivered one must do neither less nor more than add one.
        QCOMPARE(error.has_value(), !delivered);
        QCOMPARE(after.size(), before + (delivered ? 1 : 0));
        if (!delivered) return;
        const auto &[envelope, bytes] = after.last();
        QCOMPARE(envelope.value("rcpt_tos").toArray().toVariantList(), QVariantList{"a@example.org"});
        const QByteArray head = bytes.left(bytes.indexOf("\r\n\r\n"));
        // Searches for the name right after a line break, so "Bcc:" may survive as plain text
        // inside the Subject line but not as a header of its own.
        QVERIFY2(!head.toLower().contains("\nbcc:"), head.constData());
        QVERIFY(!head.contains('\0'));
    }

    // --- archiving

    void archiveMovesToTheArchiveMailbox() {
        const User u = m_servers.fresh(Provider::yahoo);
        const quint32 uid = Servers::seed(u, {{QStringLiteral("Receipt"), 5, {}, QStringLiteral("Thanks")}},
                                          QDateTime::currentDateTime())
                                .first();
        auto store = storeWith(folder(), {u});
        const DigestItem item =
            putInDigest(*store, u, uid, Servers::messages(u, QStringLiteral("INBOX")).value(uid));
        awaitTask(store->archive(item));
        // flags() reads INBOX by default, so an empty map means the message has left it. The
        // Archive check below shows it was moved and not just deleted.
        QVERIFY(Servers::flags(u).isEmpty());
        QCOMPARE(Servers::messages(u, QStringLiteral("Archive")).size(), 1);
        QVERIFY(statusOf(*store, item) == ItemStatus::archived);
    }

    void archiveGmail() {
        const User g = Servers::gmail();
        Servers::clear(g);
        const quint32 uid = Servers::seed(g, {{QStringLiteral("Receipt"), 5, {}, QStringLiteral("Thanks")}},
                                          QDateTime::currentDateTime())
                                .first();
        auto store = storeWith(folder(), {g});
        const DigestItem item =
            putInDigest(*store, g, uid, Servers::messages(g, QStringLiteral("INBOX")).value(uid));
        // Neither "\All" nor "[Gmail]/All Mail" exists: the move there is refused and reported.
        onWorker([&] {
            IMAP imap(g.account, g.secret());
            // The server refuses to delete a mailbox it doesn't have, and that refusal is ignored:
            // either way the mailbox is gone afterwards.
            try {
                imap.command(QStringLiteral("DELETE \"[Gmail]/All Mail\""));
            } catch (const MailError &) {
            }
            imap.logout();
        });
        auto refused = failureOf(store->archive(item));
        QVERIFY(refused);
        QVERIFY(refused->kind() == MailError::Kind::server);
        // After the refusal the message is still in INBOX and the item still open, which is what
        // lets the same item be archived again once the mailbox exists.
        QVERIFY(statusOf(*store, item) == ItemStatus::open);
        QCOMPARE(Servers::flags(g).size(), 1);

        onWorker([&] {
            IMAP imap(g.account, g.secret());
            imap.command(QStringLiteral("CREATE \"[Gmail]/All Mail\""));
            imap.logout();
        });
        awaitTask(store->archive(item));
        QCOMPARE(Servers::messages(g, QStringLiteral("[Gmail]/All Mail")).size(), 1);
        QVERIFY(Servers::flags(g).isEmpty());
        QVERIFY(statusOf(*store, item) == ItemStatus::archived);

        // The item is archived by now, yet without a password the call still reports the reconnect
        // text.
        awaitTask(Keychain::removeAsync(g.account.keychainKey()));
        auto missing = failureOf(store->archive(item));
        QVERIFY(missing);
        QCOMPARE(missing->description(), Mailroom::reconnectText(g.account.email));
    }

    // --- sort and clean

    void sortAndClean() {
        const User u = m_servers.fresh(Provider::yahoo);
        const QDateTime now = QDateTime::currentDateTime();
        // 200 messages; senders chosen for each group.
        const QStringList senders{QStringLiteral("Teacher <mr.ortiz@lincoln.edu>"),
                                  QStringLiteral("Office <office@ParkSchool.org>"),
                                  QStringLiteral("District <news@District.K12.wa.us>"),
                                  QStringLiteral("Deals <deals@lincoln.edu>"),
                                  QStringLiteral("Mia <mia@example.org>")};
        QList<Mail> mail;
        for (int i = 0; i < 200; ++i) {
            // Message i is 200 - i minutes old, so message 0 is the oldest and message 199 one
            // minute old. UIDs and dates therefore rise together.
            Mail m{QStringLiteral("Message %1").arg(i), 200 - i, senders.at(i % 5)};
            m.bulk = i % 5 == 3;
            mail.append(m);
        }
        const QList<quint32> uids = Servers::seed(u, mail, now);
        const User broken = m_servers.fresh(Provider::icloud);
        // The broken account comes first, so the rows found below also show that its failed login
        // doesn't stop the search in the next account.
        auto store = storeWith(folder(), {broken, u});
        awaitTask(Keychain::setAsync(QStringLiteral("wrong"), broken.account.keychainKey()));
        QStringList busy;
        // Records the state at each signal, with "-" for no longer busy. The list is compared
        // right after loadSort(), before applySort() runs.
        connect(store.get(), &Mailroom::busyChanged, [&] { busy.append(store->busy().value_or("-")); });

        const SortLoad found = awaitTask(store->loadSort());
        QList<SortRow> rows = found.rows;
        QCOMPARE(busy, (QStringList{Mailroom::lookingText, "-"}));
        const QString brokenLine = broken.account.email + QStringLiteral(": ") +
                                   MailError::auth(QStringLiteral("iCloud Mail")).description();
        QCOMPARE(store->problem(), brokenLine);
        QCOMPARE(found.problems, QStringList{brokenLine});
        // The mailbox holds 200 messages, and the search is expected to stop at the 150 newest:
        // messages 199 down to 50.
        QCOMPARE(rows.size(), 150);
        static const QStringList groups{SortRow::school, SortRow::school, SortRow::school, SortRow::promos,
                                        SortRow::people};
        for (int r = 0; r < 150; ++r) {
            // Row 0 is message 199, where 199 % 5 = 4 gives Mia and the people group; row 149 is
            // message 50, from the teacher.
            const int i = 199 - r; // newest first
            const SortRow &row = rows.at(r);
            QCOMPARE(row.uid, uids.at(i));
            QCOMPARE(row.accountID, u.account.id);
            QCOMPARE(row.subject, QStringLiteral("Message %1").arg(i));
            QCOMPARE(row.group, groups.at(i % 5));
            // Only the bulk rows come already ticked, and the next call acts on exactly that
            // choice.
            QCOMPARE(row.selected, i % 5 == 3);
        }
        QCOMPARE(rows.first().from, QStringLiteral("Mia"));
        QCOMPARE(rows.first().id(),
                 Platform::Json::uuidText(u.account.id) + QStringLiteral("-") + QString::number(uids.last()));

        // Bulk rows to the Trash; then two people's rows to the archive.
        awaitTask(store->applySort(rows, true));
        // Among messages 50 to 199, those with i % 5 == 3 run from 53 to 198, which makes 30.
        // INBOX keeps 200 - 30 = 170, including the older bulk mail that was never listed.
        QCOMPARE(Servers::messages(u, QStringLiteral("Trash")).size(), 30);
        QCOMPARE(Servers::flags(u).size(), 170);
        // Both messages are Mia's (199 % 5 and 194 % 5 are 4). The rows already in the Trash are
        // still in the list, so they must be unticked here.
        for (SortRow &row : rows)
            row.selected =
                row.subject == QLatin1String("Message 199") || row.subject == QLatin1String("Message 194");
        // The account with the wrong password has no ticked rows, so it doesn't make either call
        // fail.
        awaitTask(store->applySort(rows, false));
        QCOMPARE(Servers::messages(u, QStringLiteral("Archive")).size(), 2);
        QCOMPARE(Servers::flags(u).size(), 168);
    }

    void applySortStopsAtTheFirstFailure() {
        const QDateTime now = QDateTime::currentDateTime();
        const User g = Servers::gmail();
        Servers::clear(g);
        // The archiving test creates this mailbox on the same server, so it is removed again to
        // make the Gmail move fail.
        onWorker([&] {
            IMAP imap(g.account, g.secret());
            try {
                imap.command(QStringLiteral("DELETE \"[Gmail]/All Mail\""));
            } catch (const MailError &) {
            }
            imap.logout();
        });
        const User y = m_servers.fresh(Provider::yahoo);
        const User idle = m_servers.fresh(Provider::yahoo); // no ticked rows, no password: never asked
        const quint32 gu = Servers::seed(g, {{QStringLiteral("G"), 5}}, now).first();
        const quint32 yu = Servers::seed(y, {{QStringLiteral("Y"), 5}}, now).first();
        // The Gmail row stands before the Yahoo row in both calls below. The last row is ticked,
        // but its new id belongs to none of the store's accounts.
        const QList<SortRow> rows{{g.account.id, gu, "G", "G", SortRow::people, true},
                                  {y.account.id, yu, "Y", "Y", SortRow::people, true},
                                  {idle.account.id, 1, "I", "I", SortRow::people, false},
                                  {QUuid::createUuid(), 1, "N", "N", SortRow::people, true}};

        // Gmail first: its refusal stops the call before the Yahoo account is touched.
        auto store = storeWith(folder(), {g, idle, y});
        awaitTask(Keychain::removeAsync(idle.account.keychainKey()));
        auto first = failureOf(store->applySort(rows, false));
        QVERIFY(first);
        QVERIFY(first->kind() == MailError::Kind::server);
        // The Yahoo message is ticked as well, so finding it still in INBOX shows that nothing was
        // tried after the failure.
        QCOMPARE(Servers::flags(y).size(), 1);

        // Yahoo first: it stays moved when Gmail then fails.
        store->edit([&](AppData &d) { d.accounts = {y.account, idle.account, g.account}; });
        auto second = failureOf(store->applySort(rows, false));
        QVERIFY(second);
        // What was moved before the failure is not undone: the Yahoo message is in Archive, while
        // the Gmail one is still in its INBOX.
        QVERIFY(Servers::flags(y).isEmpty());
        QCOMPARE(Servers::messages(y, QStringLiteral("Archive")).size(), 1);
        QCOMPARE(Servers::flags(g).size(), 1);
    }

    void sortWithoutAccounts() {
        Mailroom store{DataFile(folder())};
        QSignalSpy busy(&store, &Mailroom::busyChanged);
        QCOMPARE(awaitTask(store.loadSort()), (SortLoad{{}, {Mailroom::noAccountText}}));
        // Busy is set and cleared even when there is nothing to search, so a view that follows the
        // signal doesn't stay in its waiting state.
        QCOMPARE(busy.count(), 2);
        QCOMPARE(store.busy(), std::nullopt);
        // With no rows there is nothing to do, so the missing accounts are no error here.
        awaitTask(store.applySort({}, true));
    }
};

// Makes the main function, with the application object that awaiting tasks and sockets rely on.
// The .moc include has to follow because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(TstMailroomMail)
#include "tst_mailroom_mail.moc"
