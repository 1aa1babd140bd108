// The brain without a model: every rule of the fetched-mail reading and of the screen reading, as
// tables, through the Brain interface.
#include "EmailKit/Brain/BasicBrain.h"
#include "Platform/AwaitTask.h"

#include <QTest>

using namespace EmailKit;

namespace {

const QString thanks = QStringLiteral("\n\nThanks for letting me know. Got it!\n\n");
const QString later =
    QStringLiteral("\n\nThanks for your email. I’ll look into this and get back to you soon.\n\n");
const QString screenSummary = QStringLiteral("Turn on On-device AI (or add a Claude key in Settings → AI) "
                                             "for a summary and replies written for this email.");

QList<Reply> replies(const QString &greeting, const QString &signOff) {
    return {{QStringLiteral("Thanks, got it"), greeting + thanks + signOff},
            {QStringLiteral("I’ll get back to you"), greeting + later + signOff}};
}

MailMessage mail(const QString &fromName, const QString &fromAddress, const QString &body, bool bulk = false,
                 const QString &subject = QStringLiteral("The subject")) {
    MailMessage m;
    m.fromName = fromName;
    m.fromAddress = fromAddress;
    m.subject = subject;
    m.body = body;
    m.isBulk = bulk;
    return m;
}

} // namespace

class TstBasicBrain : public QObject {
    Q_OBJECT

private slots:
    void name() { QCOMPARE(BasicBrain().name(), QStringLiteral("Basic (no AI)")); }

    void analyze_data() {
        QTest::addColumn<MailMessage>("message");
        QTest::addColumn<QString>("signName");
        QTest::addColumn<Analysis>("expected");
        const QString longSentence = QString(170, QLatin1Char('w'));
        QTest::newRow("a question from a person")
            << mail("Jordan Park", "jordan@example.com", "Can you come at 5? Thanks.") << ""
            << Analysis{"Can you come at 5", "other", true, true, replies("Hi Jordan,", "Thanks!")};
        QTest::newRow("a bulk newsletter that says please")
            << mail("News", "news@shop.com", "Please enjoy our sale. Click here!", true) << "Sam"
            << Analysis{"Please enjoy our sale", "promo", false, false, {}};
        QTest::newRow("a school address that asks nothing")
            << mail("Ms Rivera", "rivera@lincoln.edu", "The trip is on Friday.") << "Sam"
            << Analysis{"The trip is on Friday", "school", true, false,
                        replies("Hi Ms Rivera,", "Thanks,\nSam")};
        QTest::newRow("an address ending in .EDU")
            << mail("Office", "OFFICE@STATE.EDU", "Grades are out.") << ""
            << Analysis{"Grades are out", "school", true, false, replies("Hi Office,", "Thanks!")};
        QTest::newRow("edu without the full stop") << mail("Ed", "ed@myedu", "Grades are out.") << ""
                                                   << Analysis{"Grades are out", "other", false, false, {}};
        QTest::newRow("k12 in the address")
            << mail("Coach", "coach@district.k12.ca.us", "Practice moved.") << ""
            << Analysis{"Practice moved", "school", true, false, replies("Hi Coach,", "Thanks!")};
        QTest::newRow("school in the address")
            << mail("Desk", "desk@schoolmail.org", "Note.") << ""
            << Analysis{"Note", "school", true, false, replies("Hi Desk,", "Thanks!")};
        QTest::newRow("bulk wins over a school address")
            << mail("Lincoln", "noreply@lincoln.edu", "Please read.", true) << ""
            << Analysis{"Please read", "promo", false, false, {}};
        QTest::newRow("please, with pleased counting too")
            << mail("Gran", "gran@example.com", "I was so pleased to see you") << ""
            << Analysis{"I was so pleased to see you", "other", true, true, replies("Hi Gran,", "Thanks!")};
        QTest::newRow("let me know in any case")
            << mail("Alex", "alex@example.com", "Party on Saturday. LET ME KNOW") << ""
            << Analysis{"Party on Saturday", "other", true, true, replies("Hi Alex,", "Thanks!")};
        QTest::newRow("asks nothing, not from school")
            << mail("Alex", "alex@example.com", "See you there.") << ""
            << Analysis{"See you there", "other", false, false, {}};
        QTest::newRow("a first sentence over 160 characters")
            << mail("Alex", "alex@example.com", longSentence + ". Rest?") << ""
            << Analysis{longSentence.left(160), "other", true, true, replies("Hi Alex,", "Thanks!")};
        QTest::newRow("an empty body") << mail("Alex", "alex@example.com", "") << ""
                                       << Analysis{"The subject", "other", false, false, {}};
        QTest::newRow("blanks and a full stop first")
            << mail("Alex", "alex@example.com", "  . Real sentence here.") << ""
            << Analysis{"The subject", "other", false, false, {}};
        QTest::newRow("separators first, then the sentence, trimmed of blanks")
            << mail("Alex", "alex@example.com", "\n\n?!\t Hello there \n more") << ""
            << Analysis{"Hello there", "other", true, true, replies("Hi Alex,", "Thanks!")};
        QTest::newRow("an empty name")
            << mail("", "a@b.com", "Question?") << "Sam"
            << Analysis{"Question", "other", true, true, replies("Hi,", "Thanks,\nSam")};
        QTest::newRow("a name that is an address")
            << mail("a@b.com", "a@b.com", "Question?") << ""
            << Analysis{"Question", "other", true, true, replies("Hi,", "Thanks!")};
        // A title keeps the next word, as on the screen.
        QTest::newRow("a title with a full stop")
            << mail("Ms. Park", "park@example.org", "Can you call?") << ""
            << Analysis{"Can you call", "other", true, true, replies("Hi Ms. Park,", "Thanks!")};
        QTest::newRow("Coach and a family name")
            << mail("Coach Lee", "lee@club.org", "Can you call?") << ""
            << Analysis{"Can you call", "other", true, true, replies("Hi Coach Lee,", "Thanks!")};
        QTest::newRow("a title, then two more words")
            << mail("DR. Ana  Okafor", "okafor@clinic.org", "Can you call?") << ""
            << Analysis{"Can you call", "other", true, true, replies("Hi DR. Ana,", "Thanks!")};
        QTest::newRow("a title alone")
            << mail("Mrs.", "office@example.org", "Can you call?") << ""
            << Analysis{"Can you call", "other", true, true, replies("Hi Mrs.,", "Thanks!")};
        QTest::newRow("a first word that is no title")
            << mail("Mister Park", "park@example.org", "Can you call?") << ""
            << Analysis{"Can you call", "other", true, true, replies("Hi Mister,", "Thanks!")};
        QTest::newRow("runs of blanks before the first word")
            << mail("   Jordan   Park", "j@x.org", "Ok?") << "Sam"
            << Analysis{"Ok", "other", true, true, replies("Hi Jordan,", "Thanks,\nSam")};
        QTest::newRow("a blank signature name is a name")
            << mail("Jordan", "j@x.org", "Ok?") << " "
            << Analysis{"Ok", "other", true, true, replies("Hi Jordan,", "Thanks,\n ")};
    }
    void analyze() {
        QFETCH(MailMessage, message);
        QFETCH(QString, signName);
        QTEST(awaitTask(BasicBrain().analyze(message, signName, QStringLiteral("formal"))), "expected");
    }

    void analyzeScreen_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("signName");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("greeting");
        QTest::newRow("a sender line") << "Inbox\nJordan Park <jordan@example.com>\nHi!"
                                       << ""
                                       << "Jordan Park"
                                       << "Hi Jordan,";
        QTest::newRow("no line with < and then @") << "Inbox\nJordan Park jordan@example.com\n<b> bold"
                                                   << "Sam"
                                                   << ""
                                                   << "Hi,";
        QTest::newRow("the @ must come after the <") << "a@b <x\nMs Lee <lee@x.org>"
                                                     << ""
                                                     << "Ms Lee"
                                                     << "Hi Ms Lee,";
        QTest::newRow("five words keep the last four") << "Message from Anna Maria de Souza <anna@x.org>"
                                                       << ""
                                                       << "Anna Maria de Souza"
                                                       << "Hi Anna,";
        QTest::newRow("the last column before the <") << "Inbox   Sent   Coach Rivera <rivera@club.org>"
                                                      << ""
                                                      << "Coach Rivera"
                                                      << "Hi Coach Rivera,";
        QTest::newRow("a < that begins a column gives no name, the walk goes on")
            << "Archive   <list@x.org>\nDr. Okafor <okafor@clinic.org>"
            << ""
            << "Dr. Okafor"
            << "Hi Dr. Okafor,";
        QTest::newRow("six blanks make an empty column") << "Jordan Park      <j@x.org>\nZed <z@x.org>"
                                                         << ""
                                                         << "Zed"
                                                         << "Hi Zed,";
        QTest::newRow("a label in the same column stays in the name")
            << "From: Jordan Park <jordan@example.com>"
            << ""
            << "From: Jordan Park"
            << "Hi From:,";
        QTest::newRow("a single word Coach") << "Coach <coach@club.org>"
                                             << ""
                                             << "Coach"
                                             << "Hi Coach,";
        QTest::newRow("Prof with a family name") << "Prof Ng <ng@uni.edu>"
                                                 << ""
                                                 << "Prof Ng"
                                                 << "Hi Prof Ng,";
        QTest::newRow("PROFESSOR in capitals") << "PROFESSOR Ng Wei <ng@uni.edu>"
                                               << ""
                                               << "PROFESSOR Ng Wei"
                                               << "Hi PROFESSOR Ng,";
        QTest::newRow("no title") << "Sam Lee <sam@x.org>"
                                  << ""
                                  << "Sam Lee"
                                  << "Hi Sam,";
        QTest::newRow("an address as the name") << "sam@x.org <sam@x.org>"
                                                << ""
                                                << "sam@x.org"
                                                << "Hi,";
    }
    void analyzeScreen() {
        QFETCH(QString, words);
        QFETCH(QString, signName);
        QFETCH(QString, from);
        QFETCH(QString, greeting);
        QImage picture(10, 10, QImage::Format_RGB32);
        const ScreenEmail screen =
            awaitTask(BasicBrain().analyzeScreen(words, picture, signName, QStringLiteral("x")));
        QCOMPARE(screen, (ScreenEmail{true, from, QString(), screenSummary,
                                      replies(greeting, signName.isEmpty()
                                                            ? QStringLiteral("Thanks!")
                                                            : QStringLiteral("Thanks,\n") + signName)}));
    }
};

QTEST_MAIN(TstBasicBrain)
#include "tst_basic_brain.moc"
