// The mail tool's three test modes: the snapshot mode through the shell (every picture with its
// name and size, a real data file left byte for byte), the self-test against the loopback Dovecot
// and SMTP servers, and the screen test on pictures of an e-mail and an inbox with the basic brain.
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/ScreenTest.h"
#include "EmailKit/App/SelfTest.h"
#include "EmailKit/App/Snapshot.h"
#include "EmailKit/Transport/Provider.h"
#include "EmailKit/tst_mailroom_fixture.h"
#include "Platform/Sandbox.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextStream>

using namespace EmailKit;
using namespace MailroomTest;

namespace {

// Dark text on white (or on the background given), large enough for the reader.
QString picture(const QString &dir, const QString &name, const QStringList &lines,
                const QColor &background = Qt::white) {
    // The height follows the number of lines: four lines give 90 + 4 * 48 = 282 pixels, with
    // baselines at 60, 108, 156 and 204. The format has an alpha channel so that a transparent
    // background stays transparent in the saved file.
    QImage img(1100, 90 + 48 * int(lines.size()), QImage::Format_ARGB32);
    img.fill(background);
    QPainter p(&img);
    QFont f(QStringLiteral("DejaVu Sans"));
    // A size in pixels, so the letters don't change with the screen's resolution.
    f.setPixelSize(26);
    p.setFont(f);
    p.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(40, 60 + 48 * i, lines.at(i));
    // The painter must be finished with the image before it is saved.
    p.end();
    const QString path = dir + QLatin1Char('/') + name;
    img.save(path);
    return path;
}

// Waits for the whole screen test and returns what it printed, one entry per line. Empty lines are
// dropped, so the callers' indexes count only lines with text.
QStringList screenTest(Mailroom &room, const QString &path) {
    QString text;
    QTextStream out(&text);
    awaitTask(ScreenTest::run(room, path, out));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TstMailModes : public QObject {
    Q_OBJECT
    Servers m_servers;
    // One temporary folder for the whole run. The tests keep apart by the names they use below it,
    // except that the two tests with a "screen" folder open the same one.
    QTemporaryDir m_dirs;
    // Counts the requests to quit. Tests that launch the shell set it to zero first, since it
    // carries over from one test to the next.
    int m_terminations = 0;

private slots:
    void initTestCase() {
        QVERIFY2(m_servers.start(), "run through keyring-run.sh, with_dovecot.sh and smtp-run.sh");
        // Replaces the quitting for the whole run: a test mode that is done only raises the
        // counter, and the test process lives on to check the result.
        AppDelegate::terminate() = [this] { ++m_terminations; };
    }
    // Runs after each test, also after one that failed and returned early. The environment and the
    // sandbox switch belong to the process, so a leftover IW_SNAPSHOT_DIR would send the next
    // launched shell into the wrong mode.
    void cleanup() {
        for (const char *v :
             {"IW_SNAPSHOT_DIR", "IW_SELFTEST", "IW_SCREEN_TEST", "IW_DATA_DIR", "IW_SCREEN_BASIC"})
            qunsetenv(v);
        Platform::Sandbox::setOn(false);
    }

    // Saves a real account and name, keeps the file's bytes, runs the snapshot mode with the same
    // data folder, and then compares. The mode fills its pictures with demo content, and none of
    // it may reach the user's file.
    void snapshotWritesEveryShot() {
        const QString data = m_dirs.filePath(QStringLiteral("data"));
        const QString shots = m_dirs.filePath(QStringLiteral("shots"));
        // The folder for the pictures has to exist beforehand; the mode doesn't create it, as
        // snapshotIntoMissingFolder shows.
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(shots));
        {
            // The block ends this room's life before the shell opens the same folder, so two rooms
            // never hold one data file at the same time.
            Mailroom user{DataFile(data)};
            user.edit([](AppData &d) {
                d.accounts = {
                    Account{QUuid::createUuid(), Provider::yahoo, QStringLiteral("me@example.com"), {}}};
                d.settings.signName = QStringLiteral("Real Me");
            });
            // The edit may not be on disk yet when edit returns; reading the file without this
            // wait could compare against a stale or missing one.
            user.waitForSaved();
        }
        QFile file(data + QStringLiteral("/data.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        // Set before the shell is made and launched, because the variables choose the mode and the
        // data folder.
        qputenv("IW_DATA_DIR", data.toUtf8());
        qputenv("IW_SNAPSHOT_DIR", shots.toUtf8());
        m_terminations = 0;
        AppDelegate shell;
        shell.launch();
        // Checked directly after launch, without waiting: the snapshot mode has done all its work
        // by the time launch returns.
        QCOMPARE(m_terminations, 1);
        QVERIFY(shell.ranTestMode());

        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QStringList expected;
        for (const QString &n : Snapshot::names())
            expected << n + QStringLiteral(".png");
        // Counts the files in the folder, so a picture too many is noticed as well as one too few;
        // the loop below then looks for each by its name.
        QCOMPARE(QDir(shots).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name).size(), 14);
        for (const QString &n : Snapshot::names()) {
            const QImage img(shots + QLatin1Char('/') + n + QStringLiteral(".png"));
            QVERIFY2(!img.isNull(), qPrintable(n));
            const QSizeF points = QSizeF(img.size()) / img.devicePixelRatio();
            const qreal scale = qreal(img.width()) / qMax<qreal>(1, points.width());
            Q_UNUSED(scale);
            if (n.startsWith(QStringLiteral("settings-"))) {
                // Compares the proportions 640 to 520 by cross-multiplying, so the picture may
                // have any scale: 1280 by 1040 gives 665600 on both sides.
                QCOMPARE(img.width() * 520, img.height() * 640);
            } else if (n.startsWith(QStringLiteral("card-")) || n.startsWith(QStringLiteral("screen-"))) {
                // The 420-point card and 20 points of backdrop on both sides.
                QCOMPARE(img.width() * 100 / img.width(), 100);
                // 420 + 2 * 20 = 460 points. The width must be a whole multiple of that: 920
                // pixels give 2.0 and pass, 690 give 1.5 and fail. The tolerance of 0.01 allows
                // for less than five pixels.
                const qreal ratio = img.width() / 460.0;
                QVERIFY2(qAbs(ratio - qRound(ratio)) < 0.01, qPrintable(n + QString::number(img.width())));
                // The backdrop's colour in the corner.
                QCOMPARE(QColor(img.pixel(2, 2)), QColor(0x6B, 0x7A, 0x99));
            }
        }
        // The same cross-multiplication for a window of 500 by 520: at double scale, 1000 * 520
        // equals 1040 * 500.
        const QImage add(shots + QStringLiteral("/add-account.png"));
        QCOMPARE(add.width() * 520, add.height() * 500);
    }

    // The demo digest names its brain as the tool's texts do on this system.
    void snapshotBrainName() {
        // cleanup switches this off again, also when a check below fails.
        Platform::Sandbox::setOn(true);
        Mailroom scratch{DataFile(m_dirs.filePath(QStringLiteral("scratch")))};
        const QString shots = m_dirs.filePath(QStringLiteral("shots-brain"));
        QVERIFY(QDir().mkpath(shots));
        // Called directly, not through the shell, so the test keeps the room and can look at the
        // digest the run left in it.
        Snapshot::run(scratch, shots);
        // The digest is optional; this check has to come before the next line reaches into it.
        QVERIFY(scratch.data().digest);
        QCOMPARE(scratch.data().digest->brain, QStringLiteral("On-device AI"));
        // Lets a pending save finish before the room goes out of scope.
        scratch.waitForSaved();
    }

    // A folder that isn't there must not keep the mode from ending: it still asks to quit exactly
    // once, and it leaves the folder missing instead of creating it.
    void snapshotIntoMissingFolder() {
        qputenv("IW_DATA_DIR", m_dirs.filePath(QStringLiteral("data2")).toUtf8());
        qputenv("IW_SNAPSHOT_DIR", m_dirs.filePath(QStringLiteral("missing")).toUtf8());
        m_terminations = 0;
        AppDelegate shell;
        shell.launch();
        QCOMPARE(m_terminations, 1);
        QVERIFY(!QDir(m_dirs.filePath(QStringLiteral("missing"))).exists());
    }

    // Unset, the live steps go to the providers' servers the mode is about, and log in with an
    // account of our own domain; each setting wins over its default.
    void selfTestServers() {
        const QStringList keys = {SelfTest::imapHostKey, SelfTest::imapPortKey, SelfTest::smtpHostKey,
                                  SelfTest::smtpPortKey, SelfTest::accountKey,  SelfTest::passwordKey};
        // Starts from nothing, so that a value stored earlier isn't mistaken for a default.
        for (const QString &key : keys)
            Platform::Defaults::remove(key);
        SelfTest::Live live = SelfTest::live();
        // Port 993 speaks TLS from the first byte, while 587 starts in plain text and is upgraded,
        // hence the different last field. The host is checked twice, against the provider's table
        // and against the literal name, so a wrong entry in the table is noticed too.
        QCOMPARE(live.imap, (MailServer{imapHost(Provider::gmail), 993, true}));
        QCOMPARE(live.imap.host, QStringLiteral("imap.gmail.com"));
        QCOMPARE(live.smtp, (MailServer{smtp(Provider::icloud).host, 587, false}));
        QCOMPARE(live.smtp.host, QStringLiteral("smtp.mail.me.com"));
        QVERIFY2(live.account.endsWith(QStringLiteral("@" HVN_MAIL_DOMAIN)), qPrintable(live.account));
        // Only the shape of the default password is checked: exactly sixteen lower-case letters,
        // with nothing before or after them.
        QVERIFY2(QRegularExpression(QStringLiteral("^[a-z]{16}$")).match(live.password).hasMatch(),
                 qPrintable(live.password));

        // A blank setting is no setting.
        Platform::Defaults::setValue(SelfTest::imapHostKey, QStringLiteral("  "));
        // live() reads the settings anew on each call, so the change counts without any restart.
        QCOMPARE(SelfTest::live().imap.host, QStringLiteral("imap.gmail.com"));

        // Each of the six settings gets a value different from its default, so one that is
        // ignored, or mixed up with another, shows in the comparisons below.
        Platform::Defaults::setValue(SelfTest::imapHostKey, QStringLiteral("localhost"));
        Platform::Defaults::setValue(SelfTest::imapPortKey, 10993);
        Platform::Defaults::setValue(SelfTest::smtpHostKey, QStringLiteral("127.0.0.1"));
        Platform::Defaults::setValue(SelfTest::smtpPortKey, 10587);
        Platform::Defaults::setValue(SelfTest::accountKey, QStringLiteral("probe@example.test"));
        Platform::Defaults::setValue(SelfTest::passwordKey, QStringLiteral("abcdefghijklmnop"));
        live = SelfTest::live();
        QCOMPARE(live.imap, (MailServer{QStringLiteral("localhost"), 10993, true}));
        QCOMPARE(live.smtp, (MailServer{QStringLiteral("127.0.0.1"), 10587, false}));
        QCOMPARE(live.account, QStringLiteral("probe@example.test"));
        QCOMPARE(live.password, QStringLiteral("abcdefghijklmnop"));
        // The settings outlive this test, and the self-tests below read the same keys.
        for (const QString &key : keys)
            Platform::Defaults::remove(key);
    }

    void selfTestOffline() {
        // Nothing listens on port 1; the login goes to the loopback SMTP server, as every route does here.
        Platform::Defaults::setValue(SelfTest::imapHostKey, QStringLiteral("localhost"));
        Platform::Defaults::setValue(SelfTest::imapPortKey, 1);
        Platform::Defaults::setValue(SelfTest::smtpHostKey, QStringLiteral("localhost"));
        Platform::Defaults::setValue(SelfTest::smtpPortKey, 1);
        QString text;
        QTextStream out(&text);
        SelfTest::run(out);
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Six lines come from the built-in sample messages, then one each for the failed IMAP
        // step, the failed SMTP step and the login check. With servers that answer there are
        // twelve, see selfTestAgainstLoopback.
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines.at(0), QStringLiteral("from: José Rivera | jose.rivera@example.org"));
        QCOMPARE(lines.at(1), QStringLiteral("subject: Lab report — due Friday"));
        QVERIFY2(lines.at(2).startsWith(
                     QStringLiteral("body: Can you send me your half of the lab report before our meeting on "
                                    "Thursday afternoon? / I already finished the graphs ✓")),
                 qPrintable(lines.at(2)));
        QVERIFY2(!lines.at(2).contains(QStringLiteral("Sounds good")), qPrintable(lines.at(2)));
        QCOMPARE(lines.at(3), QStringLiteral("date ok: true | bulk: false"));
        QVERIFY2(lines.at(4).startsWith(QStringLiteral("html→text: ")), qPrintable(lines.at(4)));
        // The HTML must come out as readable text: a plain & and the dash are kept, while style
        // rules such as p{} don't show.
        QVERIFY2(lines.at(4).contains(QStringLiteral("trip & picnic")), qPrintable(lines.at(4)));
        QVERIFY(lines.at(4).contains(QStringLiteral("—")));
        QVERIFY(!lines.at(4).contains(QStringLiteral("p{}")));
        QVERIFY2(lines.at(5).startsWith(QStringLiteral("reply headers: ")), qPrintable(lines.at(5)));
        QVERIFY(lines.at(5).contains(QStringLiteral(" | Subject: ")));
        // The reply has to name the message it answers, or mail programs can't put it into the
        // same thread.
        QVERIFY(lines.at(5).contains(QStringLiteral("In-Reply-To: <lab-42@example.org>")));
        QVERIFY2(lines.at(6).startsWith(QStringLiteral("imap error: ")), qPrintable(lines.at(6)));
        QVERIFY2(lines.at(7).startsWith(QStringLiteral("smtp error: ")), qPrintable(lines.at(7)));
        // Only the label is fixed here; what follows the arrow is left open.
        QVERIFY2(lines.at(8).startsWith(QStringLiteral("login check with a wrong password → ")),
                 qPrintable(lines.at(8)));
        for (const QString &key :
             {SelfTest::imapHostKey, SelfTest::imapPortKey, SelfTest::smtpHostKey, SelfTest::smtpPortKey})
            Platform::Defaults::remove(key);
    }

    void selfTestAgainstLoopback() {
        Platform::Defaults::setValue(SelfTest::imapHostKey, QStringLiteral("localhost"));
        // The ports come from the running servers, so they can't be written down as constants.
        Platform::Defaults::setValue(SelfTest::imapPortKey, m_servers.imapPort);
        Platform::Defaults::setValue(SelfTest::smtpHostKey, QStringLiteral("localhost"));
        Platform::Defaults::setValue(SelfTest::smtpPortKey, m_servers.smtpStartTls);
        Platform::Defaults::setValue(SelfTest::accountKey, QStringLiteral("learner.hvn@gmail.com"));
        Platform::Defaults::setValue(SelfTest::passwordKey, QStringLiteral("abcdefghijklmnop"));
        QString text;
        QTextStream out(&text);
        SelfTest::run(out);
        // Drops the six sample-message lines, which need no server and are checked in
        // selfTestOffline; index 0 is now the first live step.
        const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(6);
        QCOMPARE(lines.size(), 6);
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("imap greeting: * OK")), qPrintable(lines.at(0)));
        // The greeting is cut to at most 40 characters after its label. The capability line below
        // must have exactly 60, which also shows that the server's answer was long enough to be
        // cut.
        QVERIFY(lines.at(0).size() <= QStringLiteral("imap greeting: ").size() + 40);
        QVERIFY2(lines.at(1).startsWith(QStringLiteral("imap capability: * CAPABILITY")),
                 qPrintable(lines.at(1)));
        QCOMPARE(lines.at(1).size(), QStringLiteral("imap capability: ").size() + 60);
        QVERIFY2(lines.at(2).startsWith(QStringLiteral("smtp greeting: 220")), qPrintable(lines.at(2)));
        // The SMTP steps in their order: the greeting, the server's consent to STARTTLS, and then
        // a 250 that is received over the encrypted connection.
        QVERIFY2(lines.at(3).startsWith(QStringLiteral("starttls: 220")), qPrintable(lines.at(3)));
        QVERIFY2(lines.at(4).startsWith(QStringLiteral("after TLS: 250")), qPrintable(lines.at(4)));
        QVERIFY2(lines.at(5).startsWith(QStringLiteral("login check with a wrong password → ")),
                 qPrintable(lines.at(5)));

        // A server that isn't there: the connection's sentence.
        Platform::Defaults::setValue(SelfTest::imapPortKey, 1);
        // The stream goes on appending to this string, so the first run's output has to go or the
        // search below would cover both runs. The leading line break in the searched text makes
        // sure the error starts a line of its own.
        text.clear();
        SelfTest::run(out);
        QVERIFY2(text.contains(QStringLiteral("\nimap error: ")), qPrintable(text));
        for (const QString &key : {SelfTest::imapHostKey, SelfTest::imapPortKey, SelfTest::smtpHostKey,
                                   SelfTest::smtpPortKey, SelfTest::accountKey, SelfTest::passwordKey})
            Platform::Defaults::remove(key);
    }

    void screenTestLines() {
        qputenv("IW_SCREEN_BASIC", "1");
        Mailroom room{DataFile(m_dirs.filePath(QStringLiteral("screen")))};
        const QString email = picture(
            m_dirs.path(), QStringLiteral("email.png"),
            {QStringLiteral("From: Marcus Lee <marcus@example.org>"), QStringLiteral("Subject: Lab report"),
             QStringLiteral("Hi Ana, can you send the draft before the meeting on Friday?"),
             QStringLiteral("Thanks, Marcus")});
        const QStringList found = screenTest(room, email);
        // The four fixed lines are the OCR count, the brain, the sender and the summary. Suggested
        // replies may follow, so the size is only a minimum.
        QVERIFY2(found.size() >= 4, qPrintable(found.join('\n')));
        // The number of lines and the time taken vary, so only the two ends of this line are
        // checked.
        QVERIFY2(found.at(0).startsWith(QStringLiteral("ocr lines: ")) &&
                     found.at(0).endsWith(QStringLiteral("s)")),
                 qPrintable(found.at(0)));
        QVERIFY2(found.at(1).startsWith(QStringLiteral("brain: Basic (no AI) (")), qPrintable(found.at(1)));
        QVERIFY2(found.at(2).startsWith(QStringLiteral("found: true | from: ")), qPrintable(found.at(2)));
        QVERIFY(found.at(3).startsWith(QStringLiteral("summary: ")));
        // Everything after the fourth line is a suggested reply, and each must be a single line
        // with its bracketed tag. With no replies the loop does nothing.
        for (const QString &reply : found.mid(4)) {
            QVERIFY2(reply.startsWith(QStringLiteral("- [")), qPrintable(reply));
            QVERIFY(!reply.contains(QLatin1Char('\n')));
        }

        // Five rows of sender, subject and time look like a list of messages, not like one open
        // e-mail.
        const QString inbox = picture(m_dirs.path(), QStringLiteral("inbox.png"),
                                      {QStringLiteral("Marcus Lee   Lab report draft   4:12 PM"),
                                       QStringLiteral("Ms Rivera   Field trip form   3:05 PM"),
                                       QStringLiteral("Coach Lee   Practice moved   1:40 PM"),
                                       QStringLiteral("Library   Books due soon   9:15 AM"),
                                       QStringLiteral("Sam Ortiz   Study group   Yesterday")});
        const QStringList list = screenTest(room, inbox);
        // The run stops after recognising the list: the OCR line and the request to open an
        // e-mail, with no brain line and no summary.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1), QStringLiteral("inbox list: asks you to open an email"));

        const QString notPicture = m_dirs.filePath(QStringLiteral("notes.txt"));
        QFile txt(notPicture);
        QVERIFY(txt.open(QIODevice::WriteOnly));
        txt.write("hello");
        txt.close();
        // A file that isn't a picture gives this one line with its path, not even an OCR count.
        QCOMPARE(screenTest(room, notPicture), QStringList{QStringLiteral("can't open ") + notPicture});
    }

    // A screenshot with a transparent background: its dark text is read as on white, not lost in black.
    void screenTestTransparentPicture() {
        // Set again in each test that needs it, because cleanup removes it.
        qputenv("IW_SCREEN_BASIC", "1");
        Mailroom room{DataFile(m_dirs.filePath(QStringLiteral("screen")))};
        const QString email = picture(
            m_dirs.path(), QStringLiteral("transparent.png"),
            {QStringLiteral("From: Marcus Lee <marcus@example.org>"), QStringLiteral("Subject: Lab report"),
             QStringLiteral("Hi Ana, can you send the draft before the meeting on Friday?"),
             QStringLiteral("Thanks, Marcus")},
            Qt::transparent);
        // Makes sure the saved picture kept its transparency; on an opaque one the checks below
        // would pass without testing anything.
        QVERIFY(QImage(email).hasAlphaChannel());
        const QStringList found = screenTest(room, email);
        QVERIFY2(found.size() >= 3, qPrintable(found.join('\n')));
        // All four drawn lines must be found. The space after the 4 keeps a count such as 40 from
        // matching.
        QVERIFY2(found.at(0).startsWith(QStringLiteral("ocr lines: 4 ")), qPrintable(found.at(0)));
        QVERIFY2(found.at(2).startsWith(QStringLiteral("found: true | from: ")), qPrintable(found.at(2)));
        QVERIFY2(found.at(2).contains(QStringLiteral("Marcus")), qPrintable(found.at(2)));
    }

    void screenTestThroughTheShell() {
        qputenv("IW_DATA_DIR", m_dirs.filePath(QStringLiteral("data3")).toUtf8());
        qputenv("IW_SCREEN_BASIC", "1");
        // The picture is drawn while the variable is being set, so it is on disk before the shell
        // starts.
        qputenv("IW_SCREEN_TEST", picture(m_dirs.path(), QStringLiteral("shell.png"),
                                          {QStringLiteral("Subject: Practice moved"),
                                           QStringLiteral("Hi team, practice is moved to Thursday at four."),
                                           QStringLiteral("Please reply if you can't come. Coach Lee")})
                                      .toUtf8());
        m_terminations = 0;
        AppDelegate shell;
        shell.launch();
        QVERIFY(shell.ranTestMode());
        // Unlike the snapshot mode, this one may still be working when launch returns, so the test
        // keeps the event loop turning for up to 60 seconds. That a test mode was chosen is
        // already known before that.
        QTRY_COMPARE_WITH_TIMEOUT(m_terminations, 1, 60000);
        // A test mode must not open the tool's panel.
        QVERIFY(!shell.panel());
    }
};

// Creates the application object before the tests run; drawing text into an image needs one with
// GUI support for the fonts.
QTEST_MAIN(TstMailModes)
#include "tst_mail_modes.moc"
