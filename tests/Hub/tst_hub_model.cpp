#include "Platform/Defaults.h"
#include "ThemeKit/Resources.h"
#include "main/Hub/Credit.h"
#include "main/Hub/Hub.h"
#include "main/Hub/Site.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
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

    // The legal text names exactly what the program links and what it ships: read from the built
    // program (its dynamic section) and from its resources, not from a list kept beside the code.
    void creditsMatchTheProgram() {
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(HVN_APP)});
        QVERIFY(readelf.waitForFinished(10000));
        QCOMPARE(readelf.exitCode(), 0);
        QStringList linked;
        static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
        for (const QString &line : QString::fromUtf8(readelf.readAllStandardOutput()).split('\n'))
            if (const auto m = needed.match(line); m.hasMatch()) linked << m.captured(1);
        QVERIFY(linked.contains(QStringLiteral("libQt6Core.so.6")));
        // The compiler's and the system's own runtime.
        static const QStringList system{"libc.so",     "libm.so",    "libstdc++.so",
                                        "libgcc_s.so", "libgomp.so", "ld-linux"};

        const QString text = Hub::legalText();
        const auto claims = [](const Credit &c, const QString &so) {
            return std::any_of(c.sharedObjects.cbegin(), c.sharedObjects.cend(),
                               [&](const QString &start) { return so.startsWith(start); });
        };
        for (const QString &so : linked) {
            if (std::any_of(system.cbegin(), system.cend(),
                            [&](const QString &s) { return so.startsWith(s); }))
                continue;
            const auto owner = std::find_if(Credit::all().cbegin(), Credit::all().cend(),
                                            [&](const Credit &c) { return claims(c, so); });
            QVERIFY2(owner != Credit::all().cend(), qPrintable(so + " is linked but not credited"));
        }
        ThemeKit::Resources::ensureLoaded();
        QStringList shippedLicences;
        for (const Credit &c : Credit::all()) {
            QVERIFY2(text.contains(c.name + (c.kind == Credit::Kind::library
                                                 ? " (" + c.licence + ")"
                                                 : " by " + c.author + " under the " + c.licence)),
                     qPrintable(c.name));
            if (c.kind == Credit::Kind::library) {
                if (c.loadedAtRunTime) continue;
                QVERIFY2(std::any_of(linked.cbegin(), linked.cend(),
                                     [&](const QString &so) { return claims(c, so); }),
                         qPrintable(c.name + " is credited but not linked"));
            } else {
                QVERIFY2(QFile::exists(c.licenceFile), qPrintable(c.licenceFile));
                QVERIFY(text.contains("(see " + QFileInfo(c.licenceFile).fileName() + " in the app)"));
                shippedLicences << QFileInfo(c.licenceFile).path();
            }
        }
        // Every folder of others' files the app ships has its credit (the logo is the app's own).
        for (const QString &folder : QDir(QStringLiteral(":/hvn")).entryList(QDir::Dirs)) {
            if (folder == QStringLiteral("logo")) continue;
            QVERIFY2(shippedLicences.contains(":/hvn/" + folder),
                     qPrintable(folder + " is shipped but not credited"));
        }
    }
};

QTEST_MAIN(TstHubModel)
#include "tst_hub_model.moc"
