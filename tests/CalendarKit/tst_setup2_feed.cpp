// The calendar link section against an HTTPS server on loopback that only a test CA made for this
// run vouches for, with the link in a real keyring (gnome-keyring on a private bus): the texts of
// each failed connect, the connected face with its counts, the feed's days with Use and Ignore,
// Check Now, the switches and Disconnect. Runs inside tests/servers/keyring-run.sh, in New York
// time pinned to Wednesday 2 December 2026.
#include "CalendarKit/CalendarFeed/CalendarFeed.h"
#include "CalendarKit/CalendarFeed/FeedLink.h"
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Setup/DestructiveButton.h"
#include "CalendarKit/Setup/FeedDaysList.h"
#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/SchoologySection.h"
#include "Platform/AwaitTask.h"
#include "Platform/TestKeyring.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Switch.h"
#include "servers/FakeHttpServer.h"
#include "servers/TestCertificates.h"
#include "tst_setup_fixture.h"

#include <QDBusConnection>
#include <QLineEdit>
#include <QProcess>

using namespace CalendarKit;
using namespace SetupFixture;

namespace {
// Stops the whole run when a fixture can't be opened, so a missing file never passes for an empty
// answer from the server.
QByteArray fixture(const QString &name) {
    QFile f(QStringLiteral(HVN_FIXTURES "/feed/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// The footer with the link's destination left open as %1. The tests fill in "Schoology" while
// there is no link, and otherwise the host of the link, such as "localhost".
const QString kFooter =
    "Bellquill reads your Schoology calendar every 6 hours and when your computer wakes up, so "
    "it knows about snow days, early releases, and delays, and can add your assignments. The "
    "link goes only to %1, and it’s kept in your keyring. Anything you set yourself on the "
    "Calendar tab wins.";
} // namespace

// init() builds the folder, store, server and section anew for each test, and cleanup() takes them
// down. The shared CalendarFeed and the keyring live on from test to test, so whatever a test
// leaves in those two has to be cleared or waited for.
class TstSetup2Feed : public QObject {
    Q_OBJECT
    QTemporaryDir m_certs;
    // Declared in the order init() builds them: the store's data is read back through the folder,
    // and the section holds a reference to the store. Keep this order, so that the members are
    // also destroyed in reverse.
    std::unique_ptr<Folder> m_folder;
    std::unique_ptr<CalendarStore> m_store;
    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<SchoologySection> m_section;
    // Per path: status, body and a pause before the answer.
    struct Route {
        int status = 200;
        QByteArray body;
        // In milliseconds. It keeps a request open long enough for a test to read the button's
        // text while the section is working.
        int pauseMs = 0;
    };
    // Looked up when a request arrives, so a test can replace a route halfway through and the next
    // request gets the new answer.
    QHash<QByteArray, Route> m_routes;

    // Counts the requests the current server has recorded for exactly this path. init() makes a
    // new server, so the connect at the start of a test is already in the count: compare against a
    // number taken beforehand.
    qsizetype requests(const QByteArray &path) const {
        return std::count_if(m_server->requests.cbegin(), m_server->requests.cend(),
                             [&](const FakeHttpServer::Request &r) { return r.path == path; });
    }
    QString url(const QString &path) const { return m_server->base() + path; }
    // Waits only until the attempt is over, whichever way it went, so the tests of failed connects
    // can use it too. connectGood() adds the check that it worked.
    void connectWith(const QString &link) {
        m_section->linkField()->setText(link);
        QTest::mouseClick(m_section->connectButton(), Qt::LeftButton);
        QTRY_VERIFY(!m_section->working());
        QTRY_VERIFY(m_section->linkKnown());
    }
    void connectGood() {
        connectWith(url("/cal/school.ics"));
        QTRY_VERIFY(m_section->isConnected());
    }

private slots:
    void initTestCase() {
        // The keyring is reached over the session bus, so without one no test here could store or
        // read a link.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run through tests/servers/keyring-run.sh");
        const QList<QSslCertificate> ca = makeTestCertificates(m_certs.path());
        QVERIFY(!ca.isEmpty());
        // The feed is shared by all tests, so adding the CA once is enough, but it has to happen
        // before the first connect.
        CalendarFeed::shared().addCaCertificates(ca);
        // Well above the longest pause in the routes, 400 ms, so a slow answer is never taken for
        // a timeout.
        CalendarFeed::shared().setRequestTimeout(std::chrono::milliseconds(5000));
        // The expected dates and rows below are written out for this day, so a run on another date
        // stops here with a clear reason.
        QCOMPARE(Day::today().key, QStringLiteral("2026-12-02"));
    }

    void init() {
        // The keyring outlives each test. A link left by the one before would make the new section
        // start out connected.
        awaitTask(FeedLink::set(std::nullopt));
        awaitTask(CalendarFeed::shared().checkConnected());
        m_folder = std::make_unique<Folder>();
        m_store = std::make_unique<CalendarStore>();
        // The feed is given a plain pointer, so the store must stay alive while a sync runs.
        // cleanup() sees to that.
        CalendarFeed::shared().start(m_store.get());
        m_server = std::make_unique<FakeHttpServer>(m_certs.path());
        // Set again for each test, which also undoes a route that an earlier test replaced.
        m_routes = {{"/cal/school.ics", {200, fixture("schoology.ics"), 0}},
                    {"/slow.ics", {200, fixture("schoology.ics"), 400}},
                    {"/gone", {404, "Not found", 0}},
                    {"/broken", {500, "Oops", 0}},
                    {"/login", {200, fixture("login.html"), 0}}};
        m_server->onRequest([this](const FakeHttpServer::Request &r) {
            // A path that isn't listed gets a 404, so a mistyped path shows up as a refused link.
            const Route route = m_routes.value(r.path, Route{404, "Not found", 0});
            // Each body goes out as text/calendar, the login page too, so only its content can
            // tell that it isn't a calendar.
            FakeHttpServer::Script s = FakeHttpServer::answer(route.status, route.body, "text/calendar");
            s.pieces.first().pauseMs = route.pauseMs;
            return s;
        });
        m_section = std::make_unique<SchoologySection>(*m_store);
        // The section learns a moment later whether the keyring holds a link. Tests look at its
        // faces straight away, so wait for that here.
        QTRY_VERIFY(m_section->linkKnown());
    }
    void cleanup() {
        // A sync still running could write to the store that is about to go. Then the section goes
        // before the store it refers to, and the folder goes last.
        QTRY_VERIFY(!CalendarFeed::shared().isSyncing());
        m_section.reset();
        m_server.reset();
        m_store.reset();
        m_folder.reset();
    }

    void notConnectedFace() {
        QVERIFY(!m_section->isConnected());
        QCOMPARE(m_section->section()->header(), QString("Schoology"));
        QVERIFY(!m_section->notConnectedFace()->isHidden());
        QVERIFY(m_section->connectedFace()->isHidden());
        QCOMPARE(m_section->steps()->fullText(),
                 QString("1. In Schoology, open <b>Calendar</b> and click "
                         "<b>Export</b>.<br>2. Copy the link it shows, and paste "
                         "it here."));
        QCOMPARE(m_section->linkField()->echoMode(), QLineEdit::Password);
        QCOMPARE(m_section->linkField()->placeholderText(), QString("Paste your Schoology calendar link"));
        QCOMPARE(m_section->section()->footer(), kFooter.arg("Schoology"));
        QVERIFY(!m_section->connectButton()->isEnabled());
        // Blanks alone don't count as a link. The "x" typed after them does, so the button must
        // look past the spaces around the text.
        QTest::keyClicks(m_section->linkField(), " \t ");
        QVERIFY(!m_section->connectButton()->isEnabled());
        QTest::keyClicks(m_section->linkField(), "x");
        QVERIFY(m_section->connectButton()->isEnabled());
        // The promise names where a pasted link would really go.
        m_section->linkField()->setText("webcal://calendar.example.org/ical/feed.ics");
        // The footer follows the text in the field before anything is connected, and a webcal link
        // gives its host as well.
        QCOMPARE(m_section->section()->footer(), kFooter.arg("calendar.example.org"));
    }

    // A link starting with "/" is a path on the test server, "closed" stands for a port where
    // nobody listens, and the rest is used as written. Qt calls this function before init(), when
    // there is no server yet whose address could go in a row.
    void connectProblems_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("problem");
        QTest::newRow("not a link") << "my calendar" << CalendarFeed::notALink;
        QTest::newRow("plain http") << "http://localhost/cal.ics" << CalendarFeed::notALink;
        QTest::newRow("refused") << "/gone" << CalendarFeed::notAccepted;
        QTest::newRow("server error") << "/broken"
                                      << "Schoology didn’t answer (error 500). It will try again later.";
        QTest::newRow("not a calendar") << "/login" << CalendarFeed::notACalendar;
        QTest::newRow("unreachable") << "closed" << CalendarFeed::cantReach;
    }
    void connectProblems() {
        QFETCH(QString, link);
        QFETCH(QString, problem);
        if (link.startsWith('/')) link = url(link);
        if (link == "closed") {
            // Port 0 lets the system pick a free port. The probe closes at the end of this block,
            // so the connect that follows finds nothing listening there.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            link = QStringLiteral("https://localhost:%1/cal.ics").arg(probe.serverPort());
        }
        connectWith(link);
        QCOMPARE(m_section->problemLabel()->fullText(), problem);
        QVERIFY(!m_section->problemLabel()->isHidden());
        // The link stays in the field so that it can be corrected, while neither the store nor the
        // keyring keeps a trace of the attempt.
        QCOMPARE(m_section->linkField()->text(), link);
        QVERIFY(!m_section->isConnected());
        QCOMPARE(m_store->data().feed, std::nullopt);
        QCOMPARE(awaitTask(FeedLink::get()), std::nullopt);
    }

    void connectsAndShowsWhatItFound() {
        // Pasted with blanks around it, yet the keyring must hold the bare link, as checked below.
        // The slow route leaves 400 ms to see the button say "Connecting…", which is why this test
        // doesn't use connectWith().
        m_section->linkField()->setText("  " + url("/slow.ics") + "\n");
        QTest::mouseClick(m_section->connectButton(), Qt::LeftButton);
        QCOMPARE(m_section->connectButton()->text(), QString("Connecting…"));
        QVERIFY(!m_section->connectButton()->isEnabled());
        QTRY_VERIFY(m_section->isConnected());
        QTRY_VERIFY(!m_section->working());
        QCOMPARE(m_section->linkField()->text(), QString());
        QVERIFY(m_section->notConnectedFace()->isHidden());
        QVERIFY(!m_section->connectedFace()->isHidden());
        QCOMPARE(awaitTask(FeedLink::get()), url("/slow.ics"));
        QTRY_COMPARE(m_section->section()->footer(), kFooter.arg("localhost"));
        const FeedState feed = *m_store->data().feed;
        // Makes sure the fixture really had days off, so the counts below aren't compared with an
        // empty feed.
        QVERIFY(feed.daysOff.size() > 0);
        QCOMPARE(m_section->checkedLabel()->fullText(), QString("Checked now"));
        QCOMPARE(m_section->countsLabel()->fullText(),
                 QStringLiteral("%1 days off · %2 early releases · %3 delays · %4 assignments")
                     .arg(feed.daysOff.size())
                     .arg(feed.shortDays.size())
                     .arg(feed.delays.size())
                     .arg(feed.assignmentsSeen));
        QVERIFY(m_section->lastProblemLabel()->isHidden());
        // A new feed state starts with both switches on.
        QVERIFY(m_section->useForDaysSwitch()->isChecked());
        QVERIFY(m_section->addAssignmentsSwitch()->isChecked());
        QCOMPARE(m_section->disconnectButton()->text(), QString("Disconnect"));
        // The list starts folded.
        QVERIFY(!m_section->daysList()->group()->isExpanded());
    }

    void keyringThatWontKeepTheLink() {
        // The server would answer this link with a good calendar, so the locked keyring is the
        // only thing that can make the connect fail.
        QVERIFY(TestKeyring::setLocked(true));
        connectWith(url("/cal/school.ics"));
        // Unlocked before the first comparison: a failed one leaves the test at once, and the next
        // init() would then meet a locked keyring.
        QVERIFY(TestKeyring::setLocked(false));
        QCOMPARE(
            m_section->problemLabel()->fullText(),
            QString(
                "Couldn’t keep the link, so the calendar isn’t connected. Your keyring didn’t allow that. "
                "Unlock it and try again."));
        QVERIFY(!m_section->isConnected());
        QCOMPARE(m_store->data().feed, std::nullopt);
        QCOMPARE(m_section->linkField()->text(), url("/cal/school.ics"));
    }

    void daysListedWithUseAndIgnore() {
        connectGood();
        m_store->edit([](AppData &d) {
            FeedState f = *d.feed;
            // Today is 2 December. 25 November, exactly seven days back, is still listed and 20
            // November is not, so these six entries give five rows.
            f.daysOff = {{Day("2026-11-20"), "Long ago"},
                         {Day("2026-11-25"), "Thanksgiving eve"},
                         {Day("2026-12-08"), "Snow Day"}};
            f.shortDays = {{Day("2026-12-16"), "Early Dismissal"}};
            f.delays = {{Day("2026-12-08"), "2-hour DELAY"}, {Day("2026-12-11"), "2-hour delay"}};
            f.ignored = {};
            d.feed = f;
        });
        FeedDaysList *list = m_section->daysList();
        QVERIFY(!list->isHidden());
        QCOMPARE(list->group()->title(), QString("Days from Schoology (5)"));
        QStringList rows;
        for (const auto &r : list->rows())
            rows.append(r.dayText + " | " + r.item.text + " | " + r.button->text());
        // Rows run by date across the three kinds, and on 8 December the day off comes before the
        // delay. "2-hour DELAY" and "2-hour delay" both read "2-hour Delay".
        QCOMPARE(rows,
                 QStringList({"Wed, Nov 25 | No school: Thanksgiving eve | Ignore",
                              "Tue, Dec 8 | No school: Snow Day | Ignore",
                              "Tue, Dec 8 | 2-hour Delay | Ignore", "Fri, Dec 11 | 2-hour Delay | Ignore",
                              "Wed, Dec 16 | Early release: Early Dismissal | Ignore"}));
        // Ignoring works per day: both rows of 8 December change.
        QTest::mouseClick(list->rows().at(2).button, Qt::LeftButton);
        // The day is saved once although two rows show it, because what is ignored is a date and
        // not a single entry.
        QCOMPARE(folderFeed().value("ignored").toArray().size(), 1);
        QCOMPARE(folderFeed().value("ignored").toArray().at(0).toString(), QString("2026-12-08"));
        QCOMPARE(list->rows().at(1).button->text(), QString("Use"));
        QCOMPARE(list->rows().at(2).button->text(), QString("Use"));
        QVERIFY(list->rows().at(1).text->font().strikeOut());
        QVERIFY(list->rows().at(2).text->font().strikeOut());
        QVERIFY(!list->rows().at(3).text->font().strikeOut());
        QCOMPARE(list->rows().at(1).text->color().resolve(false), ThemeKit::HVN::muted().resolve(false));
        // The engine leaves the ignored day alone.
        QVERIFY(m_store->engine()->info(Day("2026-12-08")).isSchool());
        // The comparison case: a day off that isn't ignored still counts, so 8 December is a
        // school day because of the click and not because the feed's days are unused.
        QVERIFY(!m_store->engine()->info(Day("2026-11-25")).isSchool());
        // The day was ignored from its delay row and is taken back from its day-off row: either
        // button works for the whole date.
        QTest::mouseClick(list->rows().at(1).button, Qt::LeftButton);
        QVERIFY(folderFeed().value("ignored").toArray().isEmpty());
        QCOMPARE(list->rows().at(1).button->text(), QString("Ignore"));
        // Nothing left from a week ago on: no list and no title.
        m_store->edit([](AppData &d) {
            FeedState f = *d.feed;
            f.daysOff = {{Day("2026-11-20"), "Long ago"}};
            f.shortDays.clear();
            f.delays.clear();
            d.feed = f;
        });
        QVERIFY(list->isHidden());
        QVERIFY(list->rows().isEmpty());
    }

    void switchesAndCheckNow() {
        connectGood();
        // Later counts are relative to this one, so it doesn't matter how many requests connecting
        // took.
        const qsizetype before = requests("/cal/school.ics");
        QTest::mouseClick(m_section->addAssignmentsSwitch(), Qt::LeftButton);
        QCOMPARE(folderFeed().value("addAssignments").toBool(), false);
        // Turning the switch off must not fetch the calendar. The wait gives an unwanted request
        // time to arrive before the count is compared.
        QTest::qWait(200);
        QCOMPARE(requests("/cal/school.ics"), before);
        QTest::mouseClick(m_section->addAssignmentsSwitch(), Qt::LeftButton);
        QCOMPARE(folderFeed().value("addAssignments").toBool(), true);
        QTRY_COMPARE(requests("/cal/school.ics"), before + 1);
        // The server counts a request before the feed has dealt with the answer. Let this sync
        // finish, so that Check Now starts one of its own.
        QTRY_VERIFY(!CalendarFeed::shared().isSyncing());
        QTest::mouseClick(m_section->useForDaysSwitch(), Qt::LeftButton);
        QCOMPARE(folderFeed().value("useForDays").toBool(), false);

        // Check Now while the server has a problem: the problem shows under the status.
        m_routes["/cal/school.ics"] = Route{500, "Oops", 300};
        QTest::mouseClick(m_section->checkButton(), Qt::LeftButton);
        QCOMPARE(m_section->checkButton()->text(), QString("Checking…"));
        QVERIFY(!m_section->checkButton()->isEnabled());
        QTRY_VERIFY(!m_section->working());
        QCOMPARE(m_section->checkButton()->text(), QString("Check Now"));
        // One request came from turning assignments back on and one from Check Now, so the click
        // on the other switch in between made none.
        QCOMPARE(requests("/cal/school.ics"), before + 2);
        QCOMPARE(m_section->lastProblemLabel()->fullText(), CalendarFeed::noAnswer(500));
        QVERIFY(!m_section->lastProblemLabel()->isHidden());
        // Only the start is compared, as the rest of the text depends on how long ago the check
        // was.
        QVERIFY(m_section->checkedLabel()->fullText().startsWith("Checked "));
        // A failed check reports its problem but leaves the link connected.
        QVERIFY(m_section->isConnected());
    }

    void disconnectForgetsEverythingButHomework() {
        connectGood();
        // The homework came in with the feed. Without any, the comparison after disconnecting
        // would prove nothing.
        QVERIFY(!m_store->data().homework.isEmpty());
        const QList<Homework> homework = m_store->data().homework;
        // A mark of the old feed state: it must be gone after connecting again.
        m_store->edit([](AppData &d) { d.feed->ignored = {Day("2026-12-08")}; });
        QTest::mouseClick(m_section->disconnectButton(), Qt::LeftButton);
        QVERIFY(!m_section->isConnected());
        QVERIFY(!m_section->notConnectedFace()->isHidden());
        QVERIFY(!m_folder->json().contains("feed"));
        QCOMPARE(m_store->data().homework, homework);
        // The faces and the file change with the click itself, but the keyring lets go of the link
        // a little later, so it is read again until it is empty.
        QTRY_COMPARE(awaitTask(FeedLink::get()), std::nullopt);
        QTRY_COMPARE(m_section->section()->footer(), kFooter.arg("Schoology"));
        // Connecting again starts a new feed state.
        connectGood();
        QVERIFY(m_store->data().feed->ignored.isEmpty());
    }

private:
    // Reads what was saved in the folder and not the store's memory, so a check through it also
    // proves the change was written. With no feed saved it gives an empty object.
    QJsonObject folderFeed() const { return m_folder->json().value("feed").toObject(); }
};

HVN_SETUP_TEST_MAIN(TstSetup2Feed)
#include "tst_setup2_feed.moc"
