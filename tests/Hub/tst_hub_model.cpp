/*
 * Tests the hub's model: page ids, the stored switch of each page, the actions a switch sets off,
 * the page signal, the site links and the credits text. The tests share Hub::shared() and one
 * settings store, and Qt Test runs them in declaration order, so what one leaves behind the next
 * one sees. The switch defaults are therefore checked before another test stores "hubOn-home" as
 * false. The credits test compares in both directions: what the built program uses must be
 * credited, and what is credited must be used or shipped.
 */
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

namespace {

// The shared object file names ("libz.so.1", "halvenor-x.so") written in a program's bytes.
QStringList sharedObjectNames(const QByteArray &bytes) {
    // Spelled out in ASCII, so a byte above 127 ends a name whatever the locale.
    const auto isNameByte = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '+' || c == '.';
    };
    QStringList names;
    // Each ".so" is widened both ways to the whole run of name bytes. In "/lib/libz.so.1" followed
    // by a NUL, the walk back stops at the slash and the walk forward at the NUL, which gives
    // "libz.so.1".
    for (qsizetype at = bytes.indexOf(".so"); at >= 0; at = bytes.indexOf(".so", at + 3)) {
        qsizetype start = at, end = at + 3;
        while (start > 0 && isNameByte(bytes.at(start - 1)))
            --start;
        while (end < bytes.size() && isNameByte(bytes.at(end)))
            ++end;
        // Only a name that ends a string.
        if (end >= bytes.size() || bytes.at(end) != '\0') continue;
        // The anchors turn down runs that merely contain ".so", such as "libz.so.conf" or
        // "notes.so". Only numeric parts may follow the suffix.
        static const QRegularExpression name(
            QStringLiteral("^(lib[\\w+\\-]+|halvenor-[\\w\\-]+)\\.so(\\.\\d+)*$"));
        const QString text = QString::fromLatin1(bytes.mid(start, end - start));
        if (name.match(text).hasMatch() && !names.contains(text)) names << text;
    }
    return names;
}

} // namespace

class TstHubModel : public QObject {
    Q_OBJECT
    QTemporaryDir m_config;

private slots:
    // Qt Test calls this once before the first test, so the variable is set before any test stores
    // a value.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit()); }

    void pages_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("valid");
        QTest::newRow("home") << "home" << true;
        QTest::newRow("calendar") << "calendar" << true;
        QTest::newRow("settings") << "settings" << true;
        // Near misses: an id must match exactly, with no case folding, no trimming and no fallback
        // page for empty text.
        QTest::newRow("capital") << "Home" << false;
        QTest::newRow("blank") << "home " << false;
        QTest::newRow("empty") << "" << false;
    }
    void pages() {
        QFETCH(QString, raw);
        QFETCH(bool, valid);
        const auto page = hubPageFromId(raw);
        QCOMPARE(page.has_value(), valid);
        // Rows without a page end above, since an empty optional must not be dereferenced. A valid
        // id has to survive the round trip unchanged.
        if (page) QCOMPARE(id(*page), raw);
    }

    void switchesDefaultOnAndPersist() {
        Hub &hub = Hub::shared();
        for (HubPage p : allHubPages())
            QVERIFY(hub.isOn(p));
        // A value that is not a boolean reads as on.
        Platform::Defaults::setValue("hubOn-email", "maybe");
        QVERIFY(hub.isOn(HubPage::email));
        // Written past Hub::set, yet the next isOn sees it although the loop above already read
        // this page as on.
        Platform::Defaults::setValue("hubOn-screen", false);
        QVERIFY(!hub.isOn(HubPage::screen));
        Platform::Defaults::remove("hubOn-screen");
        Platform::Defaults::remove("hubOn-email");
    }

    void setActsOnTheTool() {
        Hub &hub = Hub::shared();
        int starts = 0;
        QList<bool> shown;
        // The first action counts starts, the second records each on or off it is told.
        hub.setToolActions(HubPage::calendar, {[&] { ++starts; }, [&](bool on) { shown << on; }});
        QSignalSpy spy(&hub, &Hub::switchChanged);
        hub.set(HubPage::calendar, false);
        QCOMPARE(starts, 0); // switching off never stops nor starts
        QVERIFY(!hub.isOn(HubPage::calendar));
        QCOMPARE(Platform::Defaults::boolValue("hubOn-calendar"), std::optional(false));
        hub.set(HubPage::calendar, true);
        QCOMPARE(starts, 1);
        // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(shown, (QList<bool>{false, true}));
        QCOMPARE(spy.count(), 2);

        hub.set(HubPage::home, false); // stored, nothing else
        QCOMPARE(Platform::Defaults::boolValue("hubOn-home"), std::optional(false));
        // The lambdas hold references to locals of this test, while the shared hub outlives it, so
        // they are replaced before returning.
        hub.setToolActions(HubPage::calendar, {});
    }

    void pageSignal() {
        Hub &hub = Hub::shared();
        QSignalSpy spy(&hub, &Hub::pageChanged);
        hub.setPage(HubPage::settings);
        // Setting the page that is already current must emit nothing, hence one signal for two
        // calls.
        hub.setPage(HubPage::settings);
        QCOMPARE(spy.count(), 1);
        hub.setPage(HubPage::home);
    }

    void siteLinks() {
        QCOMPARE(Site::url(Site::terms).toString(), QStringLiteral(HVN_SITE_BASE "/terms"));
        QCOMPARE(Site::url().toString(), QStringLiteral(HVN_SITE_BASE));
        QVERIFY(Hub::legalText().endsWith("Terms: " + Site::host() + "/terms · Privacy: " + Site::host() +
                                          "/privacy"));
        // Four breaks mean five lines, as the text ends in "/privacy" and not in a break.
        QCOMPARE(Hub::legalText().count('\n'), 4);
    }

    // The legal text names exactly what the program links, opens on first use and ships: read from the
    // built program (its dynamic section and the library names it holds for opening), from the modules
    // of ours it opens, and from its resources, not from a list kept beside the code.
    void creditsMatchTheProgram() {
        static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
        // Returns an empty list when readelf can't run, times out or fails, so callers check for a
        // name or for emptiness before relying on the result.
        const auto neededBy = [](const QString &file) {
            QProcess readelf;
            readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), file});
            QStringList names;
            if (!readelf.waitForFinished(10000) || readelf.exitCode() != 0) return names;
            for (const QString &line : QString::fromUtf8(readelf.readAllStandardOutput()).split('\n'))
                if (const auto m = needed.match(line); m.hasMatch()) names << m.captured(1);
            return names;
        };
        QStringList linked = neededBy(QStringLiteral(HVN_APP));
        QVERIFY(linked.contains(QStringLiteral("libQt6Core.so.6")));
        QFile program(QStringLiteral(HVN_APP));
        QVERIFY(program.open(QIODevice::ReadOnly));
        // The scan also meets the directly linked names, which the file holds as strings too.
        // Repeats in the list do no harm, as it is only searched.
        const QStringList opened = sharedObjectNames(program.readAll());
        for (const QString &name : opened) {
            if (!name.startsWith(QStringLiteral("halvenor-"))) {
                linked << name;
                continue;
            }
            // A module of ours: it is built beside the program, and what it links counts as the program's.
            const QString module = QStringLiteral(HVN_BUILD_DIR "/lib/") + name;
            QVERIFY2(QFile::exists(module), qPrintable(module));
            const QStringList moduleLinks = neededBy(module);
            QVERIFY2(!moduleLinks.isEmpty(), qPrintable(module));
            linked << moduleLinks;
        }
        // Each library the app opens on first use is among them.
        for (const char *lazy :
             {"libtesseract.so.5", "libcrypto.so.3", "libarchive.so.13", "libphonenumber.so.8"})
            QVERIFY2(linked.contains(QLatin1String(lazy)), lazy);
        // The compiler's and the system's own runtime (a sanitized build adds the sanitizers' and
        // what they use of the C library).
        static const QStringList system{"libc.so",     "libm.so",     "libstdc++.so",
                                        "libgcc_s.so", "libgomp.so",  "libresolv.so",
                                        "libasan.so",  "libubsan.so", "ld-linux"};

        const QString text = Hub::legalText();
        // Matches by prefix, so a credit listing "libarchive.so" would cover "libarchive.so.13".
        const auto claims = [](const Credit &c, const QString &so) {
            return std::any_of(c.sharedObjects.cbegin(), c.sharedObjects.cend(),
                               [&](const QString &start) { return so.startsWith(start); });
        };
        for (const QString &so : linked) {
            // Also by prefix: "libc.so" covers "libc.so.6", but its ".so" keeps "libcrypto.so.3"
            // from passing as the system's.
            if (std::any_of(system.cbegin(), system.cend(),
                            [&](const QString &s) { return so.startsWith(s); }))
                continue;
            // Begin and end come from separate calls, so Credit::all() has to give the same list
            // each time.
            const auto owner = std::find_if(Credit::all().cbegin(), Credit::all().cend(),
                                            [&](const Credit &c) { return claims(c, so); });
            QVERIFY2(owner != Credit::all().cend(), qPrintable(so + " is linked but not credited"));
        }
        // The ":/" paths below resolve only once the resources are registered.
        ThemeKit::Resources::ensureLoaded();
        QStringList shippedLicences;
        for (const Credit &c : Credit::all()) {
            QVERIFY2(text.contains(c.name + (c.kind == Credit::Kind::library
                                                 ? " (" + c.licence + ")"
                                                 : " by " + c.author + " under the " + c.licence)),
                     qPrintable(c.name));
            if (c.kind == Credit::Kind::library) {
                // A library marked this way need not appear among the names found; only its
                // wording in the text is checked.
                if (c.loadedAtRunTime) continue;
                QVERIFY2(std::any_of(linked.cbegin(), linked.cend(),
                                     [&](const QString &so) { return claims(c, so); }),
                         qPrintable(c.name + " is credited but not linked"));
            } else {
                QVERIFY2(QFile::exists(c.licenceFile), qPrintable(c.licenceFile));
                QVERIFY(text.contains("(see " + QFileInfo(c.licenceFile).fileName() + " in the app)"));
                // Keeps the folder alone: a licence at ":/hvn/x/LICENSE" records ":/hvn/x".
                shippedLicences << QFileInfo(c.licenceFile).path();
            }
        }
        // Every folder of others' files the app ships has its credit (the logo is the app's own).
        for (const QString &folder : QDir(QStringLiteral(":/hvn")).entryList(QDir::Dirs)) {
            if (folder == QStringLiteral("logo")) continue;
            // An exact comparison, so the licence file must lie directly in the folder, not
            // deeper.
            QVERIFY2(shippedLicences.contains(":/hvn/" + folder),
                     qPrintable(folder + " is shipped but not credited"));
        }
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output is included after it, where the class
// is complete.
QTEST_MAIN(TstHubModel)
#include "tst_hub_model.moc"
