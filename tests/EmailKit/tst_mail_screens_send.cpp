// The card's Send and Archive against the real servers: the Dovecot mailbox, the SMTP submission
// server and the test keyring (keyring-run.sh, with_dovecot.sh, smtp-run.sh).
#include "EmailKit/Digest/Day.h"
#include "EmailKit/MailCardFixture.h"
#include "EmailKit/Screens/CardButton.h"
#include "EmailKit/Screens/CardField.h"
#include "EmailKit/Screens/CardFooter.h"
#include "EmailKit/Screens/CardHeader.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/ChooseScreen.h"
#include "EmailKit/Screens/LineText.h"
#include "EmailKit/Screens/OptionRow.h"
#include "EmailKit/Screens/PreviewScreen.h"
#include "EmailKit/Transport/MIME.h"
#include "EmailKit/Transport/SMTP.h"
#include "EmailKit/tst_mailroom_fixture.h"

#include <QPlainTextEdit>
#include <cstdio>

using namespace EmailKit;
using namespace MailroomTest;

namespace {

ItemStatus statusOf(const Mailroom &store, const QString &id) {
    for (const DigestItem &i : store.data().digest->items)
        if (i.id() == id) return i.status;
    return ItemStatus::open;
}

QString header(const QByteArray &message, const QByteArray &name) {
    for (const QByteArray &line : message.left(message.indexOf("\r\n\r\n")).split('\n'))
        if (line.toLower().startsWith(name.toLower() + ':'))
            return QString::fromUtf8(line.mid(name.size() + 1)).trimmed();
    return {};
}

void click(QAbstractButton *b) {
    QVERIFY(b->isVisible());
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

} // namespace

class TestMailScreensSend : public QObject {
    Q_OBJECT

    Servers m_servers;
    QTemporaryDir m_dirs;
    int m_folder = 0;
    QString folder() { return m_dirs.filePath(QString::number(++m_folder)); }

    // Sam's inbox holds the two mails; the store's digest holds them as open items (the first with
    // two replies, the second with none).
    struct Setup {
        User sam = Servers::sam(Provider::yahoo);
        std::unique_ptr<Mailroom> store;
        QList<quint32> uids;
        std::unique_ptr<ScreenHelper> tabs;
        std::unique_ptr<CardView> card;
    };
    void setUp(Setup &s) {
        Servers::clear(s.sam);
        const Mail ask{QStringLiteral("Carpool Saturday"),
                       5,
                       QStringLiteral("Lena Park <lena@example.org>"),
                       QStringLiteral("Can you drive?"),
                       false,
                       QStringLiteral("Park Family <park.family@example.net>")};
        const Mail note{QStringLiteral("Gym closed"), 4, QStringLiteral("Coach B <coach@example.org>"),
                        QStringLiteral("No practice today.")};
        s.uids = Servers::seed(s.sam, {ask, note}, QDateTime::currentDateTime());
        s.store = storeWith(folder(), {s.sam});
        const QMap<quint32, QByteArray> inbox = Servers::messages(s.sam, QStringLiteral("INBOX"));
        Digest digest{Day::string(), QDateTime::currentDateTimeUtc(), {}, 0, QStringLiteral("Basic (no AI)")};
        digest.items.append({MIME::message(inbox.value(s.uids[0]), s.sam.account.id, s.uids[0]),
                             Analysis{QStringLiteral("Lena asks whether you can drive on Saturday."),
                                      QStringLiteral("friends"),
                                      true,
                                      true,
                                      {{QStringLiteral("Yes, I can"),
                                        QStringLiteral("Hi Lena,\n\nYes, I can drive. See you at 9!\n\nSam")},
                                       {QStringLiteral("Not this time"),
                                        QStringLiteral("Hi Lena,\n\nSorry, not this week.\n\nSam")}}},
                             ItemStatus::open});
        digest.items.append(
            {MIME::message(inbox.value(s.uids[1]), s.sam.account.id, s.uids[1]),
             Analysis{QStringLiteral("No practice today."), QStringLiteral("school"), true, false, {}},
             ItemStatus::open});
        s.store->edit([&](AppData &d) { d.digest = digest; });
        s.tabs = std::make_unique<ScreenHelper>(MailCardFixture::helperRoom(*s.store));
        s.card = std::make_unique<CardView>(*s.store, *s.tabs);
        s.card->resize(s.card->sizeHint());
        s.card->show();
    }

private slots:
    void initTestCase() {
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        QVERIFY2(m_servers.start(), "run through keyring-run.sh, with_dovecot.sh and smtp-run.sh");
    }

    void sendThenArchive() {
        Setup s;
        setUp(s);
        CardView &card = *s.card;
        const QString first = card.currentItem()->id();
        const qsizetype before = m_servers.delivered().size();

        QTest::mouseClick(card.chooseScreen()->optionRows()[0], Qt::LeftButton, {}, QPoint(4, 4));
        click(card.chooseScreen()->previewButton());
        QCOMPARE(card.screen(), CardView::Screen::preview);
        QCOMPARE(card.previewScreen()->toText()->text(),
                 QStringLiteral("Lena Park <park.family@example.net>"));
        click(card.previewScreen()->sendButton());
        // While it works a second click does nothing.
        QVERIFY(card.isWorking());
        QVERIFY(!card.previewScreen()->sendButton()->isEnabled());
        card.send();

        QTRY_VERIFY_WITH_TIMEOUT(statusOf(*s.store, first) == ItemStatus::sent, 30000);
        QTRY_VERIFY(!card.isWorking());
        const auto delivered = m_servers.delivered();
        QCOMPARE(delivered.size(), before + 1);
        const auto &[envelope, bytes] = delivered.last();
        QCOMPARE(envelope.value("rcpt_tos").toArray().toVariantList(),
                 QVariantList{"park.family@example.net"});
        QCOMPARE(header(bytes, "Subject"), QStringLiteral("Re: Carpool Saturday"));
        QVERIFY(
            bytes.contains(QByteArray("Yes, I can drive. See you at 9!").toBase64().left(20)) ||
            QByteArray::fromBase64(bytes.mid(bytes.indexOf("\r\n\r\n") + 4)).contains("Yes, I can drive."));
        QVERIFY(Servers::flags(s.sam).value(s.uids[0]).contains(QLatin1String("\\Answered")));

        // The next item opens fresh on its choose screen: no replies, Archive and Next.
        QCOMPARE(card.screen(), CardView::Screen::choose);
        QCOMPARE(card.chooseScreen()->header()->right(), QStringLiteral("2 of 2 important"));
        QVERIFY(card.chooseScreen()->noReplyPart()->isVisible());
        QVERIFY(card.draft().isEmpty());
        click(card.chooseScreen()->archiveButton());
        QVERIFY(card.chooseScreen()->archiveButton()->isBusy());
        QTRY_VERIFY_WITH_TIMEOUT(card.screen() == CardView::Screen::allDone, 30000);
        QVERIFY(statusOf(*s.store, card.room().data().digest->items[1].id()) == ItemStatus::archived);
        QVERIFY(!Servers::flags(s.sam).contains(s.uids[1]));
        QCOMPARE(Servers::messages(s.sam, QStringLiteral("Archive")).size(), 1);
    }

    // The draft the student edited, left by Back and previewed again, is the reply that goes out.
    void editedReplyIsSent() {
        Setup s;
        setUp(s);
        CardView &card = *s.card;
        const QString first = card.currentItem()->id();
        const qsizetype before = m_servers.delivered().size();
        QTest::mouseClick(card.chooseScreen()->optionRows()[0], Qt::LeftButton, {}, QPoint(4, 4));
        click(card.chooseScreen()->previewButton());
        QPlainTextEdit *editor = card.previewScreen()->editor()->editor();
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("Hi Lena, my mom has the car Saturday, so no. -- Sam"));
        click(card.previewScreen()->backButton());
        click(card.chooseScreen()->previewButton());
        click(card.previewScreen()->sendButton());

        QTRY_VERIFY_WITH_TIMEOUT(statusOf(*s.store, first) == ItemStatus::sent, 30000);
        const auto delivered = m_servers.delivered();
        QCOMPARE(delivered.size(), before + 1);
        const QString body = MIME::message(delivered.last().second, s.sam.account.id, 1).body;
        QVERIFY2(body.contains(QLatin1String("my mom has the car Saturday")), qPrintable(body));
        QVERIFY2(!body.contains(QLatin1String("Yes, I can drive")), qPrintable(body));
    }

    // A From that is only an encoded word gives no address: a send all the same (Send is off) is
    // refused before the keyring or the server hears of it.
    void noAddressToAnswer() {
        Setup s;
        setUp(s);
        CardView &card = *s.card;
        const DigestItem first = *card.currentItem();
        const MailMessage nobody = MIME::message(
            "From: =?utf-8?q?Boss_=3Cboss=40school.edu=3E?=\r\nSubject: Meeting\r\n\r\nCome by.",
            s.sam.account.id, first.message.uid);
        QCOMPARE(nobody.replyTo, QString());
        s.store->edit([&](AppData &d) { d.digest->items[0].message = nobody; });
        const qsizetype before = m_servers.delivered().size();

        click(card.chooseScreen()->previewButton());
        QVERIFY(!card.previewScreen()->sendButton()->isEnabled());

        card.send();
        QTRY_VERIFY_WITH_TIMEOUT(!card.isWorking(), 30000);
        QCOMPARE(card.note(), SMTP::noAddressText());
        QCOMPARE(card.screen(), CardView::Screen::preview);
        QVERIFY(!card.previewScreen()->sendButton()->isEnabled());
        QVERIFY(statusOf(*s.store, first.id()) == ItemStatus::open);
        QCOMPARE(m_servers.delivered().size(), before);
    }

    void sendFailureStaysOnPreview() {
        Setup s;
        setUp(s);
        CardView &card = *s.card;
        awaitTask(Keychain::setAsync(QStringLiteral("not it"), s.sam.account.keychainKey()));
        const qsizetype before = m_servers.delivered().size();
        click(card.chooseScreen()->previewButton());
        card.previewScreen()->editor()->setText(QStringLiteral("edited"));
        card.setDraft(QStringLiteral("Edited reply"));
        click(card.previewScreen()->sendButton());
        QTRY_VERIFY_WITH_TIMEOUT(!card.isWorking(), 30000);
        QCOMPARE(card.screen(), CardView::Screen::preview);
        QCOMPARE(card.note(), MailError::auth(QStringLiteral("Yahoo")).description());
        QVERIFY(card.previewScreen()->footer()->noteText()->isVisible());
        QCOMPARE(card.draft(), QStringLiteral("Edited reply"));
        QVERIFY(card.previewScreen()->sendButton()->isEnabled());
        QVERIFY(statusOf(*s.store, card.currentItem()->id()) == ItemStatus::open);
        QCOMPARE(m_servers.delivered().size(), before);

        // Archive fails the same way and shows its sentence on the choose screen.
        click(card.previewScreen()->backButton());
        s.store->skip(*card.currentItem());
        click(card.chooseScreen()->archiveButton());
        QTRY_VERIFY_WITH_TIMEOUT(!card.isWorking(), 30000);
        QCOMPARE(card.screen(), CardView::Screen::choose);
        QCOMPARE(card.note(), MailError::auth(QStringLiteral("Yahoo")).description());
        QVERIFY(card.chooseScreen()->footer()->noteText()->isVisible());
        QVERIFY(card.chooseScreen()->archiveButton()->isEnabled());
    }
};

QTEST_MAIN(TestMailScreensSend)
#include "tst_mail_screens_send.moc"
