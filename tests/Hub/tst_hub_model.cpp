#include "Platform/Defaults.h"
#include "main/Hub/Hub.h"
#include "main/Hub/Site.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;

class TstHubModel : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit()); }

    void pages_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("valid");
        QTest::newRow("home") << "home" << true;
        QTest::newRow("calendar") << "calendar" << true;
        QTest::newRow("settings") << "settings" << true;
        QTest::newRow("capital") << "Home" << false;
        QTest::newRow("blank") << "home " << false;
        QTest::newRow("empty") << "" << false;
    }
    void pages() {
        QFETCH(QString, raw);
        QFETCH(bool, valid);
        const auto page = hubPageFromId(raw);
        QCOMPARE(page.has_value(), valid);
        if (page) QCOMPARE(id(*page), raw);
    }

    void switchesDefaultOnAndPersist() {
        Hub &hub = Hub::shared();
        for (HubPage p : allHubPages())
            QVERIFY(hub.isOn(p));
        // A value that is not a boolean reads as on.
        Platform::Defaults::setValue("hubOn-email", "maybe");
        QVERIFY(hub.isOn(HubPage::email));
        Platform::Defaults::setValue("hubOn-screen", false);
        QVERIFY(!hub.isOn(HubPage::screen));
        Platform::Defaults::remove("hubOn-screen");
        Platform::Defaults::remove("hubOn-email");
    }

    void setActsOnTheTool() {
        Hub &hub = Hub::shared();
        int starts = 0;
        QList<bool> shown;
        hub.setToolActions(HubPage::calendar, {[&] { ++starts; }, [&](bool on) { shown << on; }});
        QSignalSpy spy(&hub, &Hub::switchChanged);
        hub.set(HubPage::calendar, false);
        QCOMPARE(starts, 0); // switching off never stops nor starts
        QVERIFY(!hub.isOn(HubPage::calendar));
        QCOMPARE(Platform::Defaults::boolValue("hubOn-calendar"), std::optional(false));
        hub.set(HubPage::calendar, true);
        QCOMPARE(starts, 1);
        QCOMPARE(shown, (QList<bool>{false, true}));
        QCOMPARE(spy.count(), 2);

        hub.set(HubPage::home, false); // stored, nothing else
        QCOMPARE(Platform::Defaults::boolValue("hubOn-home"), std::optional(false));
        hub.setToolActions(HubPage::calendar, {});
    }

    void pageSignal() {
        Hub &hub = Hub::shared();
        QSignalSpy spy(&hub, &Hub::pageChanged);
        hub.setPage(HubPage::settings);
        hub.setPage(HubPage::settings);
        QCOMPARE(spy.count(), 1);
        hub.setPage(HubPage::home);
    }

    void siteLinks() {
        QCOMPARE(Site::url(Site::terms).toString(), QStringLiteral(HVN_SITE_BASE "/terms"));
        QCOMPARE(Site::url().toString(), QStringLiteral(HVN_SITE_BASE));
        QVERIFY(Hub::legalText().endsWith("Terms: " + Site::host() + "/terms · Privacy: " + Site::host() +
                                          "/privacy"));
        QCOMPARE(Hub::legalText().count('\n'), 4);
    }
};

QTEST_MAIN(TstHubModel)
#include "tst_hub_model.moc"
