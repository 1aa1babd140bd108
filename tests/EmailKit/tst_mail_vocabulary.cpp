/*
 * Pins the mail vocabulary down as exact values: provider settings and routes, the verdict on
 * personal addresses, error sentences, and the JSON of accounts and messages. Where a slot has a
 * partner with the _data suffix, Qt Test runs that partner first to fill a table, then runs the
 * test once per row. The JSON tests write a value, read it back, and in their strict partners feed
 * the reader input with one thing wrong and expect a DecodingError. Mail routes are state shared
 * between rows, so the provider test resets them around its redirect.
 */
#include "EmailKit/Transport/Account.h"
#include "EmailKit/Transport/MailError.h"
#include "EmailKit/Transport/MailMessage.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "EmailKit/Transport/PersonalEmail.h"
#include "EmailKit/Transport/Provider.h"
#include "Platform/Json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace EmailKit;

// Lets a Provider travel through the QVariant-based test tables. The macro has to stand outside
// any namespace and ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(EmailKit::Provider)

namespace {

const QString schoolText = QStringLiteral(
    "Inkwren only connects to your personal email, not school accounts like @%1. For school email, use On "
    "screen: open the email, right-click the Halvenor tray icon, then Inkwren → Reply to Email on Screen.");
const QString googleText = QStringLiteral(
    "@%1 is a school or work Google account. Inkwren only connects to personal Gmail (addresses ending in "
    "@gmail.com). For other email, use On screen.");

// Malformed text gives an empty object, not an error. A typo in a strict row would therefore still
// make the reader throw, but for a missing key and not for the fault the row is named after.
QJsonObject parse(const QByteArray &json) {
    return QJsonDocument::fromJson(json).object();
}

} // namespace

class TstMailVocabulary : public QObject {
    Q_OBJECT
private slots:
    void providers_data() {
        QTest::addColumn<Provider>("provider");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("smtpPort");
        QTest::addColumn<bool>("smtpTls");
        QTest::addColumn<bool>("oauth");
        QTest::addColumn<bool>("sentCopy");
        // Empty means the provider has no app password page; the test then expects appPasswordURL
        // to hold no value.
        QTest::addColumn<QString>("appPasswordPath");
        QTest::newRow("gmail") << Provider::gmail << "gmail"
                               << "Gmail" << 465 << true << false << false << "/apppasswords";
        QTest::newRow("icloud") << Provider::icloud << "icloud"
                                << "iCloud Mail" << 587 << false << false << true << "/account/manage";
        QTest::newRow("yahoo") << Provider::yahoo << "yahoo"
                               << "Yahoo" << 465 << true << false << false << "/account/security";
        // The one row with OAuth, and the one without an app password page.
        QTest::newRow("outlook") << Provider::outlook << "outlook"
                                 << "Outlook" << 587 << false << true << false << "";
    }
    void providers() {
        QFETCH(Provider, provider);
        QFETCH(QString, raw);
        QFETCH(QString, label);
        QFETCH(int, smtpPort);
        QFETCH(bool, smtpTls);
        QFETCH(bool, oauth);
        QFETCH(bool, sentCopy);
        QFETCH(QString, appPasswordPath);
        QCOMPARE(toString(provider), raw);
        QVERIFY(providerFromString(raw) == provider);
        // Qualified because the local QString label, made by QFETCH, hides the function of that
        // name.
        QCOMPARE(EmailKit::label(provider), label);
        QCOMPARE(smtp(provider).port, smtpPort);
        QCOMPARE(smtp(provider).tls, smtpTls);
        QVERIFY(!smtp(provider).host.isEmpty());
        QVERIFY(!imapHost(provider).isEmpty());
        QCOMPARE(usesOAuth(provider), oauth);
        QCOMPARE(needsSentCopy(provider), sentCopy);
        QCOMPARE(helpURL(provider).path(), QStringLiteral("/inkwren"));
        QCOMPARE(helpURL(provider).fragment(), QStringLiteral("how-to-use"));
        // Checked ahead of the dereferences below: a failed QCOMPARE leaves the test, so an empty
        // optional is not read.
        QCOMPARE(appPasswordURL(provider).has_value(), !appPasswordPath.isEmpty());
        if (!appPasswordPath.isEmpty()) {
            QCOMPARE(appPasswordURL(provider)->path(), appPasswordPath);
            QCOMPARE(appPasswordURL(provider)->scheme(), QStringLiteral("https"));
        }
        // The app reaches the public servers unless a test redirects them.
        MailRoutes::reset();
        // All four providers are expected on IMAP port 993 with TLS; the host alone differs.
        QCOMPARE(MailRoutes::imap(provider), (MailServer{imapHost(provider), 993, true}));
        QCOMPARE(MailRoutes::smtp(provider), smtp(provider));
        MailRoutes::redirectSmtp(provider, QStringLiteral("localhost"), 2525);
        // A redirect swaps host and port but keeps the provider's TLS flag: Gmail on
        // localhost:2525 still says true, Outlook still says false.
        QCOMPARE(MailRoutes::smtp(provider), (MailServer{QStringLiteral("localhost"), 2525, smtpTls}));
        MailRoutes::reset();
    }

    void providerOrderAndUnknownText() {
        // QCOMPARE would print Providers through the QString toString, so compare plainly.
        QVERIFY(allProviders() ==
                (QList<Provider>{Provider::gmail, Provider::icloud, Provider::yahoo, Provider::outlook}));
        // Names match by exact case: "gmail" is a provider, "Gmail" is not. Unknown text gives an
        // empty result here, while the JSON reader below throws for it.
        QVERIFY(!providerFromString(u"Gmail"));
        QVERIFY(!providerFromString(u""));
        QVERIFY_THROWS_EXCEPTION(Platform::DecodingError,
                                 providerFromJson(QJsonValue(QStringLiteral("aol")), "$"));
    }

    void personalEmail_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<Provider>("provider");
        QTest::addColumn<QString>("problem"); // empty: none
        QTest::newRow("personal gmail") << "ana@gmail.com" << Provider::gmail << "";
        QTest::newRow("googlemail") << "ana@googlemail.com" << Provider::gmail << "";
        // Case and the trailing blank must be gone before the domain is compared with gmail.com,
        // or this address would be taken for a work Google account.
        QTest::newRow("gmail in capitals, blanks") << "Ana@GMAIL.com " << Provider::gmail << "";
        QTest::newRow("upper-case .EDU, any provider")
            << "Ana@Mail.State.EDU" << Provider::icloud << schoolText.arg("mail.state.edu");
        // Both refusals could apply, since uni.edu is not a Gmail domain either. The school
        // sentence wins, so the school check has to come before the Google one.
        QTest::newRow(".edu with gmail") << "ana@uni.edu" << Provider::gmail << schoolText.arg("uni.edu");
        QTest::newRow("k12 in the middle")
            << "ana@students.k12.tx.us" << Provider::yahoo << schoolText.arg("students.k12.tx.us");
        // The ending must be ".edu" with its dot; "myedu" is an ordinary name.
        QTest::newRow("ends in edu without dot") << "ana@myedu" << Provider::yahoo << "";
        QTest::newRow("district domain")
            << "ana@tarrowbyschools.org" << Provider::outlook << schoolText.arg("tarrowbyschools.org");
        // A listed district covers its subdomains, but the match has to start at a dot and reach
        // the end of the domain. The next two rows hold that: "nottarrowbyschools.org" and
        // "tarrowbyschools.org.example" both pass.
        QTest::newRow("district subdomain") << "ana@students.tarrowbyschools.org" << Provider::icloud
                                            << schoolText.arg("students.tarrowbyschools.org");
        QTest::newRow("district text elsewhere") << "ana@nottarrowbyschools.org" << Provider::icloud << "";
        QTest::newRow("district text as prefix")
            << "ana@tarrowbyschools.org.example" << Provider::icloud << "";
        // The domain is refused for Gmail alone; the three rows after it accept the same address
        // with the other providers.
        QTest::newRow("work google account")
            << "ana@company.com" << Provider::gmail << googleText.arg("company.com");
        QTest::newRow("same address on icloud") << "ana@company.com" << Provider::icloud << "";
        QTest::newRow("same address on yahoo") << "ana@company.com" << Provider::yahoo << "";
        QTest::newRow("same address on outlook") << "ana@company.com" << Provider::outlook << "";
        // No domain is left to judge, so there is no problem to report, even though Gmail is
        // strict about other domains.
        QTest::newRow("at sign alone") << "@" << Provider::gmail << "";
        QTest::newRow("empty") << "" << Provider::gmail << "";
        QTest::newRow("no at sign is judged whole")
            << "Someone.EDU" << Provider::yahoo << schoolText.arg("someone.edu");
        // The text after the last at sign counts: the domain is gmail.com, and b.edu is part of
        // the name before it.
        QTest::newRow("last at sign wins") << "a@b.edu@gmail.com" << Provider::gmail << "";
        QTest::newRow("trailing at signs dropped")
            << "ana@uni.edu@@" << Provider::yahoo << schoolText.arg("uni.edu");
    }
    void personalEmail() {
        QFETCH(QString, email);
        QFETCH(Provider, provider);
        QFETCH(QString, problem);
        const std::optional<QString> got = PersonalEmail::problem(email, provider);
        QCOMPARE(got.value_or(QString()), problem);
        // value_or makes "no problem" and an empty sentence look alike, so this line tells them
        // apart: an accepted address must give no value at all.
        QCOMPARE(got.has_value(), !problem.isEmpty());
        Account account;
        account.provider = provider;
        account.email = email;
        QCOMPARE(account.notPersonal(), got);
    }

    void accountJson() {
        const QUuid id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
        const Account a{id, Provider::icloud, QStringLiteral("ana@icloud.com"), QStringLiteral("Ana")};
        // The id is parsed from lower case but written in upper case without braces, unlike
        // QUuid's own toString. Another spelling would be another key, and a password stored under
        // the old one would not be found.
        QCOMPARE(a.keychainKey(), QStringLiteral("account-E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
        const QJsonObject o = toJson(a).toObject();
        // Objects compare without regard to key order, but an extra or missing key fails.
        QCOMPARE(o, parse(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","provider":"icloud",
                              "email":"ana@icloud.com","name":"Ana"})"));
        QCOMPARE(Account::fromJson(o), a);
        QVERIFY(Account() != Account()); // each new account has its own id
        QVERIFY(QRegularExpression(QStringLiteral("^account-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                    .match(Account().keychainKey())
                    .hasMatch());
    }

    void accountJsonIsStrict_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("missing name") << QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                                                       "provider":"gmail","email":"a@gmail.com"})");
        QTest::newRow("unknown provider") << QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                                                           "provider":"aol","email":"a","name":""})");
        QTest::newRow("bad id") << QByteArray(R"({"id":"nope","provider":"gmail","email":"a","name":""})");
        QTest::newRow("email not text") << QByteArray(R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                                                         "provider":"gmail","email":5,"name":""})");
    }
    void accountJsonIsStrict() {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(Platform::DecodingError, Account::fromJson(parse(json)));
    }

    void mailErrorSentences_data() {
        // Serves twice: as the index into the list of errors and as the expected number of the
        // error's kind.
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("connect") << 0
                                 << "Couldn’t connect to imap.gmail.com. Check your internet connection.";
        QTest::newRow("auth")
            << 1
            << "iCloud Mail didn’t accept that email and app password. Double-check both (the "
               "app password is the 16-letter one you made, not your normal password).";
        QTest::newRow("server") << 2 << "The email server said: Mailbox doesn't exist";
        // This kind passes its text through unchanged, while the server row above puts a lead-in
        // before it.
        QTest::newRow("notSetUp") << 3 << "Add an account first.";
        QTest::newRow("timeout") << 4 << "The email server took too long to answer. Try again in a minute.";
        QTest::newRow("closed") << 5 << "The email server closed the connection.";
    }
    void mailErrorSentences() {
        QFETCH(int, which);
        QFETCH(QString, sentence);
        // The order must follow the numbers of the kinds, connect 0 to closed 5; a new kind in the
        // middle shifts both this list and the rows.
        const QList<MailError> errors{MailError::connect(QStringLiteral("imap.gmail.com")),
                                      MailError::auth(QStringLiteral("iCloud Mail")),
                                      MailError::server(QStringLiteral("Mailbox doesn't exist")),
                                      MailError::notSetUp(QStringLiteral("Add an account first.")),
                                      MailError::timeout(),
                                      MailError::closed()};
        const MailError &e = errors[which];
        QCOMPARE(int(e.kind()), which);
        QCOMPARE(e.description(), sentence);
        // what() has to be UTF-8: some sentences hold a curly apostrophe, which another encoding
        // would garble.
        QCOMPARE(QString::fromUtf8(e.what()), sentence);
    }

    void mailMessageJson() {
        const QUuid account = QUuid::fromString(QStringLiteral("0d2c7e4a-5f3b-4c1e-9a8d-7b6c5d4e3f2a"));
        const MailMessage m{account,
                            7,
                            QStringLiteral("<a1@mail.example>"),
                            QStringLiteral("<a0@mail.example>"),
                            QStringLiteral("Ms. Reyes"),
                            QStringLiteral("reyes@example.org"),
                            QStringLiteral("office@example.org"),
                            QStringLiteral("Field trip ✓"),
                            QDateTime(QDate(2026, 11, 5), QTime(14, 30, 15, 250), Qt::UTC),
                            QStringLiteral("Bring lunch."),
                            true};
        // The message id is the account's id in upper case, a hyphen, and the uid, here 7.
        QCOMPARE(m.id(), QStringLiteral("0D2C7E4A-5F3B-4C1E-9A8D-7B6C5D4E3F2A-7"));
        const QJsonObject o = toJson(m).toObject();
        // Dates are written in whole seconds, so the 250 milliseconds set above are dropped.
        QCOMPARE(o.value("date").toString(), QStringLiteral("2026-11-05T14:30:15Z"));
        QCOMPARE(o.value("accountID").toString(), QStringLiteral("0D2C7E4A-5F3B-4C1E-9A8D-7B6C5D4E3F2A"));
        // One key for each of the eleven values set above; a new stored field changes this count.
        QCOMPARE(o.keys().size(), 11);
        MailMessage back = MailMessage::fromJson(o);
        QCOMPARE(back.date, QDateTime(QDate(2026, 11, 5), QTime(14, 30, 15), Qt::UTC));
        // Puts the lost milliseconds back, so the comparison of whole messages can vouch for the
        // other fields.
        back.date = m.date;
        QCOMPARE(back, m);
    }

    void mailMessageJsonIsStrict_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value"); // undefined: remove the key
        // 4294967296 is 2 to the power 32, one more than the largest uid, which the test itself
        // shows to be accepted.
        QTest::newRow("uid above 32 bits") << "uid" << QJsonValue(4294967296.0);
        QTest::newRow("negative uid") << "uid" << QJsonValue(-1);
        QTest::newRow("fractional uid") << "uid" << QJsonValue(1.5);
        QTest::newRow("missing body") << "body" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("missing isBulk") << "isBulk" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("date without zone") << "date" << QJsonValue("2026-11-05T14:30:15");
        // Valid ISO 8601, yet refused: the reader takes the whole-second form that the writer
        // produces.
        QTest::newRow("date with fractional seconds") << "date" << QJsonValue("2026-11-05T14:30:15.250Z");
        QTest::newRow("date without seconds") << "date" << QJsonValue("2026-11-05T14:30Z");
        QTest::newRow("account id not a UUID") << "accountID" << QJsonValue("7");
    }
    void mailMessageJsonIsStrict() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        MailMessage m;
        m.accountID = QUuid::createUuid();
        m.uid = 4294967295u;
        m.date = QDateTime::currentDateTimeUtc();
        QJsonObject o = toJson(m).toObject();
        // The untouched object must parse first, at the highest uid. Otherwise the throw at the
        // end could come from something other than the key the row changes.
        QCOMPARE(MailMessage::fromJson(o).uid, 4294967295u);
        // An offset is accepted in place of Z: 09:30:15 at five hours behind UTC is 14:30:15 UTC.
        o.insert(QStringLiteral("date"), QStringLiteral("2026-11-05T09:30:15-05:00"));
        QCOMPARE(MailMessage::fromJson(o).date, QDateTime(QDate(2026, 11, 5), QTime(14, 30, 15), Qt::UTC));
        if (value.isUndefined())
            o.remove(key);
        else
            o.insert(key, value);
        QVERIFY_THROWS_EXCEPTION(Platform::DecodingError, MailMessage::fromJson(o));
    }
};

// Runs on a QCoreApplication, so no display is needed; a test that creates widgets would need
// QTEST_MAIN.
QTEST_GUILESS_MAIN(TstMailVocabulary)
#include "tst_mail_vocabulary.moc"
