// The updater's rules without a network: version comparison, the environment's numbers and timer
// values, the feed document, what the running bundle says about itself, the derived texts, where
// the app may replace itself and where it offers the move, the scripts' environment and the
// extractor's link rule.
#include "Platform/Defaults.h"
#include "UpdateFixture.h"
#include "main/Updater/AppBundle.h"
#include "main/Updater/ArchiveExtractor.h"
#include "main/Updater/InstallScript.h"
#include "main/Updater/UpdateError.h"
#include "main/Updater/UpdateFeed.h"
#include "main/Updater/Updater.h"
#include "main/Updater/UpdaterEnv.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

using namespace Halvenor;
using State = UpdateState;

// QTest keeps each table cell in a QVariant and QFETCH reads it back by type, so every custom cell
// type must be known to the metatype system. The declarations stand at global scope, ahead of the
// first addColumn that names one of the types.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(UpdateState)

class TestUpdaterRules : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    // Holds the bundles that bundleWith creates. Paths under it that nobody creates, such as
    // "missing" and "bin/halvenor", serve as places without a manifest. The folder goes away with
    // the test object.
    QTemporaryDir m_apps;

    // Builds a bundle folder on disk with an empty bin/ and the given bytes as its manifest, and
    // returns its path without a trailing slash. The bytes are written unchecked, so a test can
    // supply missing keys or wrong types. No executable is created. The file closes when f goes
    // out of scope, so the manifest is complete on disk before the caller uses the path.
    QString bundleWith(const QByteArray &manifest) {
        // The counter outlives the call and gives each bundle a parent of its own: b1/Halvenor,
        // then b2/Halvenor. Table rows therefore don't overwrite each other's manifest, and
        // unwritableFolder can lock one parent without touching other bundles.
        static int n = 0;
        const QString folder = m_apps.filePath(QStringLiteral("b%1/Halvenor").arg(++n));
        QDir().mkpath(folder + "/bin");
        QFile f(folder + "/manifest.json");
        f.open(QIODevice::WriteOnly);
        f.write(manifest);
        return folder;
    }

private slots:
    // QTest runs this once before the other slots. XDG_CONFIG_HOME has to point to the temporary
    // folder before a test reads or writes a setting, so that whatever is kept under the XDG
    // config folder stays out of the user's own.
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        Updater::manualOnly = false;
    }

    // Each row gives the expected answer in both directions; two false answers mean the versions
    // rank as equal. Parts are compared as numbers from the left: in "1.10" against "1.9" the
    // first parts tie and 10 beats 9, while a text comparison would pick "1.9".
    void isNewer_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("aNewer");
        QTest::addColumn<bool>("bNewer");
        QTest::newRow("longer") << "1.2.3"
                                << "1.2" << true << false;
        QTest::newRow("numeric, not text") << "1.10"
                                           << "1.9" << true << false;
        // A part that one side lacks counts as 0, so 1.2 and 1.2.0 tie.
        QTest::newRow("trailing zero") << "1.2"
                                       << "1.2.0" << false << false;
        QTest::newRow("same text") << "2.1.0"
                                   << "2.1.0" << false << false;
        // A part has to be a number as a whole. "0b" isn't, so it counts as 0 instead of being cut
        // down to its digits, and the two versions tie.
        QTest::newRow("letters count as 0") << "2.0b"
                                            << "2.0" << false << false;
        // The first part "v2" counts as 0, which turns "v2.1" into 0.1. A release published with a
        // leading v would therefore rank far below 2.1.
        QTest::newRow("leading v") << "v2.1"
                                   << "0.1" << false << false;
        QTest::newRow("plus sign") << "+2"
                                   << "2" << false << false;
        // A signed part keeps its sign: -1 is less than the 0 that stands in for the missing part
        // of "1", so the shorter version is the newer one.
        QTest::newRow("negative part") << "1.-1"
                                       << "1" << false << true;
        // The second part doesn't fit in 64 bits and falls back to 0, neither wrapping nor
        // sticking at the maximum, so the version equals 1.0.
        QTest::newRow("beyond 64 bits") << "1.99999999999999999999"
                                        << "1.0" << false << false;
        // These two differ in the last of 19 digits, which a double would round away. The
        // comparison has to stay in 64-bit integers.
        QTest::newRow("int64 max") << "9223372036854775807"
                                   << "9223372036854775806" << true << false;
        // Empty parts are dropped, not counted as 0. Otherwise "1..2" would read as 1.0.2 and rank
        // below 1.2.
        QTest::newRow("double dot") << "1..2"
                                    << "1.2" << false << false;
        QTest::newRow("leading and trailing dots") << ".1.2."
                                                   << "1.2" << false << false;
        QTest::newRow("empty equals 0") << ""
                                        << "0" << false << false;
        QTest::newRow("empty older than 0.1") << ""
                                              << "0.1" << false << true;
        QTest::newRow("lone sign") << "1.+"
                                   << "1" << false << false;
        QTest::newRow("blank inside part") << "1. 2"
                                           << "1.0" << false << false;
        // U+0663 is the Arabic-Indic digit three. It isn't accepted as a digit, so the part counts
        // as 0 rather than 3.
        QTest::newRow("non-ASCII digits") << "1.\u0663"
                                          << "1.0" << false << false;
    }
    // Asking in both orders catches a comparison that calls each version newer than the other, and
    // tells a tie from "older", which a single false can't do.
    void isNewer() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, aNewer);
        QFETCH(bool, bNewer);
        QCOMPARE(Updater::isNewer(a, b), aNewer);
        QCOMPARE(Updater::isNewer(b, a), bNewer);
    }

    // The text must be a number from its first character to its last; a blank, a unit or a stray
    // letter makes parseNumber return nothing. The last column is what checkEvery makes of the
    // same text: the number itself, or 14400 seconds (four hours) where nothing was parsed.
    void envNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("parsed");
        QTest::addColumn<double>("every"); // HVN_UPDATE_EVERY as read
        QTest::newRow("plain") << "600" << std::optional<double>(600) << 600.0;
        QTest::newRow("blank before") << " 600" << std::optional<double>() << 14400.0;
        QTest::newRow("unit after") << "600s" << std::optional<double>() << 14400.0;
        QTest::newRow("blank after") << "600 " << std::optional<double>() << 14400.0;
        QTest::newRow("empty") << "" << std::optional<double>() << 14400.0;
        QTest::newRow("exponent") << "1e3" << std::optional<double>(1000) << 1000.0;
        QTest::newRow("fraction") << "0.5" << std::optional<double>(0.5) << 0.5;
        // Only a point separates decimals. The text is refused as a whole, not read as 0 up to the
        // comma, which would have given an interval of zero.
        QTest::newRow("comma is not a point") << "0,5" << std::optional<double>() << 14400.0;
        // A C-style hexadecimal float: 1 times 2 to the power of 4, so 16.
        QTest::newRow("hexadecimal") << "0x1p4" << std::optional<double>(16) << 16.0;
        QTest::newRow("sign") << "+30" << std::optional<double>(30) << 30.0;
        // Parsing doesn't judge the range, so checkEvery passes -5 on. Turning it into a usable
        // interval is left to waitMs and repeatMs.
        QTest::newRow("negative") << "-5" << std::optional<double>(-5) << -5.0;
        QTest::newRow("word") << "soon" << std::optional<double>() << 14400.0;
    }
    // Runs one text through the parser directly and then through the environment variable. The
    // last comparison, after the variable is removed, shows that checkEvery reads the environment
    // at each call: a value remembered from "600" would fail here.
    void envNumber() {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, parsed);
        QFETCH(double, every);
        QCOMPARE(UpdaterEnv::parseNumber(text), parsed);
        qputenv("HVN_UPDATE_EVERY", text.toUtf8());
        QCOMPARE(Updater::checkEvery(), every);
        qunsetenv("HVN_UPDATE_EVERY");
        QCOMPARE(Updater::checkEvery(), 14400.0);
    }

    // Pins the built-in values in seconds. A variable that is missing and one that doesn't parse
    // both lead to the default.
    void envNumberDefaults() {
        // Clears whatever the calling shell or an earlier test may have set, since any of these
        // would hide the defaults.
        for (const char *name :
             {"HVN_UPDATE_FIRST", "HVN_UPDATE_EVERY", "HVN_UPDATE_IDLE", "HVN_UPDATE_NOTE_DELAY"})
            qunsetenv(name);
        QCOMPARE(Updater::firstCheck(), 20.0);
        QCOMPARE(Updater::checkEvery(), 14400.0);
        QCOMPARE(Updater::awayFor(), 120.0);
        QCOMPARE(Updater::noteDelay(), 3.0);
        qputenv("HVN_UPDATE_NOTE_DELAY", "later");
        QCOMPARE(Updater::noteDelay(), 3.0);
        // Zero is a valid number and has to survive as 0. Code that treated 0 as "not set" would
        // return 3 here.
        qputenv("HVN_UPDATE_NOTE_DELAY", "0");
        QCOMPARE(Updater::noteDelay(), 0.0);
        qunsetenv("HVN_UPDATE_NOTE_DELAY");
    }

    // Whatever number the environment holds, a wait or timer gets a value it can take.
    void timerValues_data() {
        // Seconds go in, whole milliseconds come out, and an empty optional means there is no
        // usable value. A single wait may be 0, but a repeating timer gets at least 1000 ms so
        // that it can't spin: "0.5" gives 500 for the wait and 1000 for the repeat, "-30" gives 0
        // and 1000.
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("wait");
        QTest::addColumn<std::optional<int>>("repeat");
        QTest::newRow("20 s") << "20" << std::optional<int>(20000) << std::optional<int>(20000);
        QTest::newRow("half a second") << "0.5" << std::optional<int>(500) << std::optional<int>(1000);
        QTest::newRow("zero") << "0" << std::optional<int>(0) << std::optional<int>(1000);
        QTest::newRow("negative") << "-30" << std::optional<int>(0) << std::optional<int>(1000);
        // NaN compares false with everything, so it needs a rule of its own: the wait becomes 0,
        // while a repeating timer gets no value at all.
        QTest::newRow("not a number") << "nan" << std::optional<int>(0) << std::optional<int>();
        QTest::newRow("infinity") << "inf" << std::optional<int>() << std::optional<int>();
        QTest::newRow("minus infinity") << "-inf" << std::optional<int>(0) << std::optional<int>(1000);
        // 1e300 seconds is finite but far outside an int of milliseconds. Converting it unchecked
        // would be undefined behaviour in C++, so both results stay empty, as for infinity.
        QTest::newRow("beyond a timer") << "1e300" << std::optional<int>() << std::optional<int>();
    }
    void timerValues() {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, wait);
        QFETCH(std::optional<int>, repeat);
        const auto seconds = UpdaterEnv::parseNumber(text);
        // Every text in the table must parse, "nan" and the infinities included. The check also
        // guards the dereferences below.
        QVERIFY(seconds);
        QCOMPARE(UpdaterEnv::waitMs(*seconds), wait);
        QCOMPARE(UpdaterEnv::repeatMs(*seconds), repeat);
    }

    // For these two switches the presence of the variable counts, not its value: set to an empty
    // string is on, and turning one off takes removing it.
    void presenceSwitches() {
        qunsetenv("HVN_UPDATE_LOG");
        QVERIFY(!UpdaterEnv::logOn());
        qputenv("HVN_UPDATE_LOG", "");
        QVERIFY(UpdaterEnv::logOn());
        qunsetenv("HVN_UPDATE_LOG");
        qputenv("HVN_UPDATE_NO_RELAUNCH", "");
        QVERIFY(UpdaterEnv::noRelaunch());
        qunsetenv("HVN_UPDATE_NO_RELAUNCH");
        QVERIFY(!UpdaterEnv::noRelaunch());
    }

    // When the error column is filled, parse has to throw that message and the remaining columns
    // are not looked at. Version and URL are required; the other fields may be missing or of the
    // wrong type and then come back empty.
    void feed_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: parsed
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("sha256"); // "-" for none
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("signature");
        // One sentence covers every document that is valid JSON but holds no usable entry for the
        // app, whatever the reason.
        const QString none = UpdateFeed::noEntry;
        // Unknown keys are ignored at the top, beside the app and inside its entry. The other
        // app's version "9" must not win over the 2.1.0 of the app asked for.
        QTest::newRow("full entry, others ignored")
            << QByteArray("{\"apps\":{\"other\":{\"version\":\"9\"},\"halvenor-2\":{\"version\":\"2.1.0\","
                          "\"url\":\"https://x.test/h.zip\","
                          "\"sha256\":\"AB12\",\"notes\":\"Faster\",\"fixed\":\"F\",\"added\":\"A\","
                          "\"signature\":\"c2ln\",\"extra\":1}},\"x\":2}")
            << ""
            << "2.1.0"
            << "AB12"
            << "Faster"
            << "c2ln";
        QTest::newRow("sha256 null, notes a number")
            << QByteArray("{\"apps\":{\"halvenor-2\":{\"version\":\"2\",\"url\":\"https://x.test/"
                          "h.zip\",\"sha256\":null,\"notes\":5}}}")
            << ""
            << "2"
            << "-"
            << ""
            << "";
        // Parsing neither trims the texts nor judges the URL's scheme: the blanks around version
        // and notes survive, and an ftp address passes.
        QTest::newRow("texts kept as they are")
            << QByteArray("{\"apps\":{\"halvenor-2\":{\"version\":\" 2 "
                          "\",\"url\":\"ftp://x.test/h.zip\",\"notes\":\" n \"}}}")
            << ""
            << " 2 "
            << "-"
            << " n "
            << "";
        QTest::newRow("no url") << QByteArray("{\"apps\":{\"halvenor-2\":{\"version\":\"2\"}}}") << none << ""
                                << ""
                                << ""
                                << "";
        // The number 2 isn't converted to the text "2". As version is a required field, the whole
        // entry is refused.
        QTest::newRow("version a number")
            << QByteArray("{\"apps\":{\"halvenor-2\":{\"version\":2,\"url\":\"https://x.test/h.zip\"}}}")
            << none << ""
            << ""
            << ""
            << "";
        QTest::newRow("url not a URL")
            << QByteArray("{\"apps\":{\"halvenor-2\":{\"version\":\"2\",\"url\":\"https://x test/%zz\"}}}")
            << none << ""
            << ""
            << ""
            << "";
        QTest::newRow("another app only")
            << QByteArray("{\"apps\":{\"halvenor-1\":{\"version\":\"2\",\"url\":\"https://x.test/h.zip\"}}}")
            << none << ""
            << ""
            << ""
            << "";
        QTest::newRow("apps not an object") << QByteArray("{\"apps\":[]}") << none << ""
                                            << ""
                                            << ""
                                            << "";
        // An array is valid JSON, so this gets the feed's own sentence, unlike the HTML body in
        // feedNotJson.
        QTest::newRow("top level an array") << QByteArray("[{\"apps\":{}}]") << none << ""
                                            << ""
                                            << ""
                                            << "";
    }
    // parse either returns a release or throws, and each way out checks the error column. A row
    // that should fail but parses stops at the first check; a row that should parse but throws has
    // its message compared with an empty text.
    void feed() {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(QString, version);
        QFETCH(QString, sha256);
        QFETCH(QString, notes);
        QFETCH(QString, signature);
        try {
            const UpdateRelease r = UpdateFeed::parse(body, QStringLiteral("halvenor-2"));
            QVERIFY2(error.isEmpty(), "parsed a feed that should fail");
            QCOMPARE(r.version, version);
            QCOMPARE(r.sha256.value_or(QStringLiteral("-")), sha256);
            QCOMPARE(r.notes, notes);
            QCOMPARE(r.signature, signature);
        } catch (const UpdateError &e) {
            QCOMPARE(e.message(), error);
        }
    }

    // A body that is not JSON fails with the parser's own sentence, not the feed's.
    void feedNotJson() {
        // The parser's wording isn't pinned. It's enough that there is a message and that it
        // differs from noEntry, so a broken document can be told from one that lacks the app.
        try {
            UpdateFeed::parse("<html>Maintenance</html>", QStringLiteral("halvenor-2"));
            QFAIL("parsed HTML");
        } catch (const UpdateError &e) {
            QVERIFY(!e.message().isEmpty());
            QVERIFY(e.message() != UpdateFeed::noEntry);
        }
    }

    // A bundle is recognised by its layout: the executable sits in bin/ and the manifest in the
    // folder above. None of the executables named here exists, so the answer rests on the path and
    // the manifest.
    void bundleLocation() {
        const QString b = bundleWith("{\"name\":\"Halvenor\"}");
        QCOMPARE(AppBundle::forExecutable(b + "/bin/halvenor"), std::optional<QString>(b));
        // The build tree: no manifest above bin/.
        QCOMPARE(AppBundle::forExecutable(m_apps.filePath("bin/halvenor")), std::nullopt);
        // The executable lies beside the manifest instead of in bin/, and that doesn't count as a
        // bundle.
        QCOMPARE(AppBundle::forExecutable(b + "/halvenor"), std::nullopt);
    }

    // Covers three cases: a manifest with gaps, a full one and none at all.
    void manifestValues() {
        // The name is missing and falls back to "Halvenor". The version is the number 3, not a
        // text, so current() gives "0" and doesn't borrow the build's version.
        Updater bare(
            {QByteArray(), {}, bundleWith("{\"identifier\":\"com.halvenor.Halvenor\",\"version\":3}"), {}});
        QCOMPARE(bare.appName(), QStringLiteral("Halvenor"));
        QCOMPARE(bare.current(), QStringLiteral("0"));
        QCOMPARE(bare.currentFixed(), QString());
        QCOMPARE(bare.currentAdded(), QString());
        Updater full({QByteArray(),
                      {},
                      bundleWith("{\"name\":\"Halvenor\",\"version\":\"1.4.0\",\"fixed\":\"Crash on "
                                 "wake\",\"added\":\"Dark mode\"}"),
                      {}});
        QCOMPARE(full.appName(), QStringLiteral("Halvenor"));
        QCOMPARE(full.current(), QStringLiteral("1.4.0"));
        QCOMPARE(full.currentFixed(), QStringLiteral("Crash on wake"));
        QCOMPARE(full.currentAdded(), QStringLiteral("Dark mode"));
        // This manifest has no identifier, and unlike the name the bundle ID has no fallback.
        QCOMPARE(full.bundleID(), std::nullopt);
        // No manifest (a run from the build tree): the build's own version, as the hub shows it.
        Updater nowhere({QByteArray(), {}, m_apps.filePath("missing"), {}});
        QCOMPARE(nowhere.appName(), QStringLiteral("Halvenor"));
        QCOMPARE(nowhere.current(), QStringLiteral(HVN_VERSION));
        QVERIFY(nowhere.statusLine().startsWith(QStringLiteral("Version " HVN_VERSION ". ")));
    }

    // Automatic updating is on unless a stored boolean false says otherwise. A text that is no
    // boolean counts like nothing stored.
    void storedAutoUpdate_data() {
        QTest::addColumn<QVariant>("stored"); // invalid: nothing stored
        QTest::addColumn<bool>("autoUpdate");
        QTest::newRow("nothing") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("not a boolean") << QVariant(QStringLiteral("sometimes")) << true;
    }
    void storedAutoUpdate() {
        QFETCH(QVariant, stored);
        QFETCH(bool, autoUpdate);
        const QString key = QString::fromLatin1(Updater::autoUpdateKey);
        // The previous row ended by storing a value, so the key must go before this row sets up
        // its own start.
        Platform::Defaults::remove(key);
        if (stored.isValid()) Platform::Defaults::setValue(key, stored);
        Updater u;
        QCOMPARE(u.autoUpdate(), autoUpdate);
        // Making the updater writes nothing.
        QCOMPARE(Platform::Defaults::contains(key), stored.isValid());
        // Setting the opposite of the current value makes the write visible in each row; storing
        // the same value again could pass without any write.
        u.setAutoUpdate(!autoUpdate);
        QCOMPARE(Platform::Defaults::boolValue(key), std::optional<bool>(!autoUpdate));
    }

    // Busy covers downloading, from 0 to a finished 1, and installing. Checking doesn't count, nor
    // does ready, where the download is over but the installation hasn't begun.
    void isBusy_data() {
        QTest::addColumn<UpdateState>("state");
        QTest::addColumn<bool>("busy");
        QTest::newRow("idle") << State::idle() << false;
        QTest::newRow("checking") << State::checking() << false;
        QTest::newRow("upToDate") << State::upToDate() << false;
        QTest::newRow("available") << State::available() << false;
        QTest::newRow("downloading 0") << State::downloading(0) << true;
        QTest::newRow("downloading 0.4") << State::downloading(0.4) << true;
        QTest::newRow("downloading 1") << State::downloading(1) << true;
        QTest::newRow("ready") << State::ready() << false;
        QTest::newRow("installing") << State::installing() << true;
        QTest::newRow("failed") << State::failed("x") << false;
        QTest::newRow("whatsNew") << State::whatsNew() << false;
    }
    void isBusy() {
        QFETCH(UpdateState, state);
        QFETCH(bool, busy);
        Updater u;
        u.setState(state);
        QCOMPARE(u.isBusy(), busy);
    }

    // Equality includes what a state carries: the progress of a download and the message of a
    // failure. Two downloads at 0.5 and 0.6 differ, so a change in progress can be noticed by
    // comparing states.
    void stateEquality() {
        QVERIFY(State::downloading(0.5) == State::downloading(0.5));
        QVERIFY(!(State::downloading(0.5) == State::downloading(0.6)));
        QVERIFY(!(State::failed("a") == State::failed("b")));
        QVERIFY(!(State::ready() == State::available()));
    }

    // menuTitle and statusLine follow what the updater knows.
    void derivedTexts_data() {
        // Every row runs against a bundle of version 1.2.0. The menu follows the latest release,
        // while the status line also depends on the manual and automatic settings, except that a
        // newer release takes its place.
        QTest::addColumn<QString>("latest"); // empty: none
        QTest::addColumn<bool>("manual");
        QTest::addColumn<bool>("autoUpdate");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing known, manual")
            << "" << true << false << "Check for Updates…"
            << "Version 1.2.0. Click Check for Updates to see if there’s a newer version.";
        QTest::newRow("newer release") << "1.3" << true << false << "Update to Version 1.3…"
                                       << "Version 1.2.0. Version 1.3 is available.";
        // "1.2" ties with the installed 1.2.0 because the missing part counts as 0, so a known
        // release alone doesn't change the menu.
        QTest::newRow("release not newer")
            << "1.2" << true << false << "Check for Updates…"
            << "Version 1.2.0. Click Check for Updates to see if there’s a newer version.";
        QTest::newRow("automatic, on") << "" << false << true << "Check for Updates…"
                                       << "Version 1.2.0. New versions install by themselves.";
        QTest::newRow("automatic, off") << "" << false << false << "Check for Updates…"
                                        << "Version 1.2.0. You’ll be asked before updating.";
    }
    void derivedTexts() {
        QFETCH(QString, latest);
        QFETCH(bool, manual);
        QFETCH(bool, autoUpdate);
        QFETCH(QString, menu);
        QFETCH(QString, status);
        Updater u({QByteArray(), {}, bundleWith("{\"name\":\"Halvenor\",\"version\":\"1.2.0\"}"), {}});
        Updater::manualOnly = manual;
        // Set in every row, since the value is stored and would otherwise carry over from the row
        // before.
        u.setAutoUpdate(autoUpdate);
        if (!latest.isEmpty()) u.setLatest(UpdateRelease{latest, QUrl("https://x.test/h.zip")});
        QCOMPARE(u.menuTitle(), menu);
        QCOMPARE(u.statusLine(), status);
        // Uses the expected menu text as the answer: "Update to Version…" begins with "Update",
        // "Check for Updates…" doesn't. Menu and flag must therefore agree on whether a newer
        // release exists.
        QCOMPARE(u.updateAvailable(), menu.startsWith("Update"));
        // manualOnly is static and outlives this updater, so it goes back to the value set in
        // initTestCase.
        Updater::manualOnly = false;
    }

    void installProblem_data() {
        // An empty problem means the app may replace itself there. The other rows expect one of
        // two sentences: advice to move the app first, or to download it by hand.
        QTest::addColumn<QString>("bundle"); // "" none (the build tree), "TMP" a writable folder
        QTest::addColumn<QString>("problem");
        const QString cannot =
            "Your computer doesn’t let Halvenor replace itself in this folder. Download the new "
            "version from halvenor.app instead.";
        const QString drag =
            "First drag Halvenor into your Applications folder in your home folder in Files and open "
            "it from there. Then it can update itself.";
        QTest::newRow("build tree") << "" << cannot;
        QTest::newRow("writable folder") << "TMP"
                                         << "";
        // The path under /media need not exist. It gets the advice to drag the app, whereas the
        // missing folder in the last row gets the "can't replace" text, so removable media are
        // told apart by their path.
        QTest::newRow("removable media") << "/media/stick/Halvenor" << drag;
        QTest::newRow("removable media, run") << "/run/media/ana/stick/Halvenor" << drag;
        QTest::newRow("a folder that isn't there") << "/nonexistent/hvn/Halvenor" << cannot;
    }
    // An empty cell becomes an empty optional, which stands for running without a bundle. "TMP" is
    // swapped for a real folder here because its path isn't known when the table is written.
    void installProblem() {
        QFETCH(QString, bundle);
        QFETCH(QString, problem);
        std::optional<QString> b;
        if (bundle == "TMP")
            b = bundleWith("{}");
        else if (!bundle.isEmpty())
            b = bundle;
        QCOMPARE(Updater::installProblemAt(b, QStringLiteral("Halvenor")).value_or(QString()), problem);
    }

    void unwritableFolder() {
        // Root ignores permission bits, so the locked folder would still be writable and the test
        // would prove nothing.
        if (geteuid() == 0) QSKIP("root writes everywhere");
        const QString b = bundleWith("{}");
        // Locks the parent, not the bundle. Swapping a folder for a new one changes entries in its
        // parent, so a writable bundle inside a read-only parent still can't be replaced.
        QFile::setPermissions(QFileInfo(b).absolutePath(), QFile::ReadOwner | QFile::ExeOwner);
        QVERIFY(Updater::installProblemAt(b, QStringLiteral("Halvenor"))
                    ->startsWith("Your computer doesn’t let "));
        // Write permission has to come back, or the temporary folder couldn't remove the bundle
        // from this parent at the end.
        QFile::setPermissions(QFileInfo(b).absolutePath(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The move is offered from the user's own Downloads folder at any depth and from removable
    // media. These are plain paths, and nothing is created on disk.
    void moveOffer_data() {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<bool>("offered");
        QTest::newRow("Downloads") << "/home/ana/Downloads/Halvenor" << true;
        QTest::newRow("inside Downloads") << "/home/ana/Downloads/new/Halvenor" << true;
        // Guards against a bare prefix test: "/home/ana/Downloads2" starts with
        // "/home/ana/Downloads" but is a different folder.
        QTest::newRow("Downloads2") << "/home/ana/Downloads2/Halvenor" << false;
        QTest::newRow("another user's Downloads") << "/home/bo/Downloads/Halvenor" << false;
        QTest::newRow("media") << "/media/ana/STICK/Halvenor" << true;
        QTest::newRow("run media") << "/run/media/ana/STICK/Halvenor" << true;
        QTest::newRow("apps folder") << "/home/ana/Applications/Halvenor" << false;
        QTest::newRow("elsewhere") << "/home/ana/tools/Halvenor" << false;
    }
    void moveOffer() {
        QFETCH(QString, bundle);
        QFETCH(bool, offered);
        // The home folder is passed in, so the result doesn't depend on who runs the test.
        QCOMPARE(Updater::offersMoveFrom(bundle, QStringLiteral("/home/ana")), offered);
    }

    // The updater's own variables must not reach the scripts, while other HVN_ variables and PATH
    // pass through. HVN_UPDATER goes too, although it has no underscore after UPDATE.
    void scriptEnvironment() {
        QProcessEnvironment from;
        from.insert("HVN_UPDATE_FEED", "https://x.test/f.json");
        from.insert("HVN_UPDATE_NO_RELAUNCH", "");
        from.insert("HVN_UPDATER", "1");
        from.insert("HVN_HUB_SNAPSHOT_DIR", "/tmp/s");
        from.insert("PATH", "/usr/bin");
        const QProcessEnvironment env = InstallScript::environment(from);
        // Comparing the whole key list also catches a variable that was added, not just one that
        // wrongly stayed.
        QCOMPARE(env.keys(), (QStringList{"HVN_HUB_SNAPSHOT_DIR", "PATH"}));
    }

    // The runtime folder wins over TMPDIR even when both are set, and /tmp is the last resort.
    void logPath_data() {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("tmp");
        QTest::addColumn<QString>("path");
        QTest::newRow("runtime folder") << "/run/user/1000"
                                        << "/var/tmp"
                                        << "/run/user/1000/halvenor-update.log";
        QTest::newRow("TMPDIR") << ""
                                << "/var/tmp"
                                << "/var/tmp/halvenor-update.log";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "/tmp/halvenor-update.log";
    }
    void logPath() {
        QFETCH(QString, runtime);
        QFETCH(QString, tmp);
        QFETCH(QString, path);
        QProcessEnvironment env;
        // An empty cell leaves the variable out altogether, so these rows test a missing variable
        // and not one set to an empty text.
        if (!runtime.isEmpty()) env.insert("XDG_RUNTIME_DIR", runtime);
        if (!tmp.isEmpty()) env.insert("TMPDIR", tmp);
        QCOMPARE(InstallScript::logPath(env), path);
    }

    // A target is followed from the folder that holds the link, and at no step may it leave the
    // archive's top folder. For "Halvenor/bin/tool" the target "../lib/tool" goes up to Halvenor
    // and down to Halvenor/lib/tool, which is inside.
    void linkRule_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("links"); // other links of the archive: "path>target;…"
        QTest::addColumn<bool>("inside");
        QTest::newRow("sibling") << "Halvenor/lib"
                                 << "bin"
                                 << "" << true;
        QTest::newRow("up and down") << "Halvenor/bin/tool"
                                     << "../lib/tool"
                                     << "" << true;
        // From Halvenor/bin, ".." lands on Halvenor itself. The top folder still counts as inside.
        QTest::newRow("to the top folder") << "Halvenor/bin/up"
                                           << ".."
                                           << "" << true;
        QTest::newRow("leaves the top folder") << "Halvenor/link"
                                               << "../outside"
                                               << "" << false;
        // The path ends inside but passes above the top folder on its way. That step alone refuses
        // it; looking at the tidied end result would let it through.
        QTest::newRow("back in by name") << "Halvenor/link"
                                         << "../Halvenor/bin"
                                         << "" << false;
        QTest::newRow("far out") << "Halvenor/a/b"
                                 << "../../../etc/passwd"
                                 << "" << false;
        QTest::newRow("absolute") << "Halvenor/link"
                                  << "/etc"
                                  << "" << false;
        QTest::newRow("empty") << "Halvenor/link"
                               << ""
                               << "" << false;
        // A link at the archive's root lies in no top folder, so it is refused even though its
        // target is the top folder.
        QTest::newRow("top-level link") << "link"
                                        << "Halvenor"
                                        << "" << false;
        // d/l1 leads to the top folder, so ".." after it climbs out of it.
        QTest::newRow("out through a link") << "Halvenor/y"
                                            << "d/l1/../.."
                                            << "Halvenor/d/l1>.." << false;
        // The same link as in the row before, used harmlessly: d/l1 leads to Halvenor, and "bin"
        // from there is Halvenor/bin.
        QTest::newRow("down through a link") << "Halvenor/y"
                                             << "d/l1/bin"
                                             << "Halvenor/d/l1>.." << true;
        // Read as text, "b/.." is just Halvenor. But b is itself a link to "../..", which climbs
        // out, so links met inside another link's target have to be followed as well.
        QTest::newRow("out through a chain") << "Halvenor/y"
                                             << "a/x"
                                             << "Halvenor/a>b/..;Halvenor/b>../.." << false;
        QTest::newRow("through an absolute link") << "Halvenor/y"
                                                  << "a/x"
                                                  << "Halvenor/a>/etc" << false;
        // a leads to b and b back to a, so there is no end point to judge. The walk has to stop
        // and answer false instead of running forever.
        QTest::newRow("a loop") << "Halvenor/y"
                                << "a"
                                << "Halvenor/a>b;Halvenor/b>a" << false;
    }
    void linkRule() {
        QFETCH(QString, entry);
        QFETCH(QString, target);
        QFETCH(QString, links);
        QFETCH(bool, inside);
        QHash<QString, QString> others;
        // Turns "path>target;path>target" into a map from link path to target. The loop row gives
        // two entries, a to b and b to a. Skipping empty parts makes an empty cell an empty map
        // instead of one entry with an empty path.
        for (const QString &link : links.split(';', Qt::SkipEmptyParts))
            others.insert(link.section('>', 0, 0), link.section('>', 1));
        QCOMPARE(ArchiveExtractor::linkStaysInside(entry, target, others), inside);
    }
};

// Generates main(), which runs the private slots in the order they are declared and calls a test
// once per row of its _data table. The .moc include below is needed because a class with Q_OBJECT
// is defined in a .cpp file; without it the slots' meta-object code would be missing at link time.
QTEST_MAIN(TestUpdaterRules)
#include "tst_updater_rules.moc"
