// The calendar link's answers, heard over the real accessibility bus (at-spi2's bus and registry,
// Qt's bridge) by a reader in a process of its own, against an HTTPS server on loopback and a real
// keyring: a link refused is said and the keyboard goes back to the link to fix; a link kept and a
// Check Now say what was found (or the problem), with the keyboard on Check Now.
#include "CalendarKit/CalendarFeed/CalendarFeed.h"
#include "CalendarKit/CalendarFeed/FeedLink.h"
#include "CalendarKit/Setup/SchoologySection.h"
#include "Platform/AwaitTask.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Theme.h"
#include "servers/Announced.h"
#include "servers/FakeHttpServer.h"
#include "servers/TestCertificates.h"
#include "tst_setup_fixture.h"

#include <QLineEdit>

using namespace CalendarKit;
using namespace SetupFixture;

namespace {
QByteArray fixture(const QString &name) {
    QFile f(QStringLiteral(HVN_FIXTURES "/feed/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}
} // namespace

class TstFeedReading : public QObject {
    Q_OBJECT
    QTemporaryDir m_certs;
    HvnTest::AtspiReader m_reader;

    QStringList hearUntil(const std::function<bool(const QString &)> &match) {
        QStringList heard;
        HvnTest::hearAnnouncement(m_reader, match, &heard);
        return heard;
    }
    static void press(QWidget *window, QWidget *on) {
        on->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(on->hasFocus());
        QTest::keyClick(window->windowHandle(), Qt::Key_Space);
    }

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        const QList<QSslCertificate> ca = makeTestCertificates(m_certs.path());
        QVERIFY(!ca.isEmpty());
        CalendarFeed::shared().addCaCertificates(ca);
        CalendarFeed::shared().setRequestTimeout(std::chrono::milliseconds(5000));
        ThemeKit::Theme::shared().apply();
        QVERIFY(m_reader.start());
    }

    void answersSaid() {
        awaitTask(FeedLink::set(std::nullopt));
        awaitTask(CalendarFeed::shared().checkConnected());
        Folder folder;
        CalendarStore store;
        CalendarFeed::shared().start(&store);
        FakeHttpServer server(m_certs.path());
        int status = 200;
        server.onRequest([&](const FakeHttpServer::Request &r) {
            if (r.path != "/cal/school.ics") return FakeHttpServer::answer(404, "Not found", "text/plain");
            return FakeHttpServer::answer(status, status == 200 ? fixture("schoology.ics") : "Oops",
                                          "text/calendar");
        });
        SchoologySection section(store);
        section.setWindowTitle(QStringLiteral("Setup"));
        section.resize(600, 700);
        section.show();
        section.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&section, HvnTest::deadlineMs()));
        QTRY_VERIFY(section.linkKnown());

        // A link that leads nowhere: said, and the keyboard on the link again.
        section.linkField()->setText(server.base() + QStringLiteral("/gone"));
        HvnTest::announced(m_reader);
        press(&section, section.connectButton());
        QTRY_VERIFY(!section.working());
        QTRY_VERIFY(section.problemLabel()->isVisible());
        const QString problem = section.problemLabel()->fullText();
        QCOMPARE(hearUntil([&](const QString &t) { return t == problem; }), QStringList{problem});
        QVERIFY(section.linkField()->hasFocus());

        // A good link: what it found, and the keyboard on Check Now.
        section.linkField()->setText(server.base() + QStringLiteral("/cal/school.ics"));
        press(&section, section.connectButton());
        QTRY_VERIFY(section.isConnected());
        QStringList heard = hearUntil([](const QString &t) { return t.contains(QLatin1String("days off")); });
        QCOMPARE(heard.size(), 1);
        QVERIFY2(heard.first().startsWith(QLatin1String("Checked ")), qPrintable(heard.first()));
        QTRY_VERIFY(section.checkButton()->hasFocus());

        // Check Now while the server fails: the problem, the keyboard back on Check Now.
        status = 500;
        press(&section, section.checkButton());
        QTRY_VERIFY(!section.working());
        heard = hearUntil([](const QString &t) { return t.contains(CalendarFeed::noAnswer(500)); });
        QCOMPARE(heard.size(), 1);
        QVERIFY(section.checkButton()->hasFocus());
        QTRY_VERIFY(!CalendarFeed::shared().isSyncing());
    }
};

QTEST_MAIN(TstFeedReading)
#include "tst_feed_reading.moc"
