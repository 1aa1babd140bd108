/*
 * Checks the small helpers that the program's tools build on: strict JSON decoding, dates, shared
 * libraries, text trimming, HTTP line splitting, JSON and settings files, and work on other
 * threads. A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same
 * name once for each row, with QFETCH reading the columns by name. The file tests work in
 * temporary folders that vanish with the slot. Those for data folders and settings redirect the
 * helpers through environment variables, which belong to the whole process and must be set before
 * the helper is called.
 */
#include "Platform/Background.h"
#include "Platform/DataFolder.h"
#include "Platform/DateSkeleton.h"
#include "Platform/Defaults.h"
#include "Platform/HttpLineBuffer.h"
#include "Platform/Json.h"
#include "Platform/JsonFile.h"
#include "Platform/SharedLibrary.h"
#include "Platform/Text.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>

using namespace Platform;

class TstPlatformBasics : public QObject {
    Q_OBJECT
private slots:
    // Rows with ok false must throw, so their value column is only a filler and is not compared.
    void integers_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("plain") << QByteArray("[42]") << true << qint64(42);
        QTest::newRow("negative") << QByteArray("[-7]") << true << qint64(-7);
        QTest::newRow("fraction") << QByteArray("[1.5]") << false << qint64(0);
        QTest::newRow("string") << QByteArray("[\"4\"]") << false << qint64(0);
        QTest::newRow("bool") << QByteArray("[true]") << false << qint64(0);
        QTest::newRow("null") << QByteArray("[null]") << false << qint64(0);
        // 1e300 is a whole number, so a test for a fraction alone would let it through. It lies
        // far beyond the qint64 limit of about 9.2e18, and converting such a double is undefined
        // in C++, so the range has to be checked before the conversion.
        QTest::newRow("huge") << QByteArray("[1e300]") << false << qint64(0);
    }
    void integers() {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        // The value travels inside an array because a JSON document here has an object or array at
        // its top; at(0) takes it out again.
        const QJsonValue v = QJsonDocument::fromJson(json).array().at(0);
        if (ok) {
            QCOMPARE(Json::toInteger(v, "$[0]"), value);
        } else {
            QVERIFY_THROWS_EXCEPTION(DecodingError, Json::toInteger(v, "$[0]"));
        }
    }

    void uuids_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("upper") << "E621E1F8-C36C-495A-93FC-0C247A3E6E5F" << true;
        QTest::newRow("lower") << "e621e1f8-c36c-495a-93fc-0c247a3e6e5f" << true;
        // QUuid's own parser takes braces, so toUuid has to be stricter than the Qt class it
        // returns.
        QTest::newRow("braces") << "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}" << false;
        // The last group has 11 digits instead of 12.
        QTest::newRow("short") << "E621E1F8-C36C-495A-93FC-0C247A3E6E5" << false;
        QTest::newRow("not hex") << "G621E1F8-C36C-495A-93FC-0C247A3E6E5F" << false;
        QTest::newRow("empty") << "" << false;
    }
    void uuids() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        if (ok) {
            const QUuid id = Json::toUuid(QJsonValue(text), "$");
            // Text comes back in upper case and without braces whichever case was read, so the
            // "lower" row is compared with its upper-case form.
            QCOMPARE(Json::uuidText(id), text.toUpper());
        } else {
            QVERIFY_THROWS_EXCEPTION(DecodingError, Json::toUuid(QJsonValue(text), "$"));
        }
    }

    // A key that holds null counts as absent for has and optString, yet the required getter
    // refuses it. The error's path is built up through the nested objects, from $ through a to b.
    void objectPaths() {
        const auto doc = QJsonDocument::fromJson(R"({"a":{"b":null,"c":"x"}})");
        Json::Obj root(doc.object());
        const Json::Obj a = root.object("a");
        QVERIFY(!a.has("b"));
        QCOMPARE(a.optString("b"), std::nullopt);
        QCOMPARE(a.optString("missing"), std::nullopt);
        try {
            // Nothing uses the result, since the call has to throw. If it returned, QFAIL would
            // record the failure and leave the slot.
            a.string("b");
            QFAIL("null accepted");
        } catch (const DecodingError &e) {
            QCOMPARE(e.path(), QStringLiteral("$.a.b"));
        }
        // Optional covers a missing or null value, not one of the wrong type: "x" is present and
        // no integer, so it throws.
        QVERIFY_THROWS_EXCEPTION(DecodingError, a.optInteger("c"));
    }

    void dates() {
        // 86400.25 seconds after 2001-01-01 keeps its quarter second through JSON text.
        const QDateTime t = Json::fromSeconds2001(86400.25);
        // 86400 seconds are one whole day, which gives 2 January, and .25 is 250 milliseconds. A
        // quarter is exact in binary, so the comparisons here need no tolerance.
        QCOMPARE(t, QDateTime(QDate(2001, 1, 2), QTime(0, 0, 0, 250), Qt::UTC));
        const QByteArray text =
            QJsonDocument(QJsonArray{Json::toSeconds2001(t)}).toJson(QJsonDocument::Compact);
        QCOMPARE(text, QByteArray("[86400.25]"));
        QCOMPARE(Json::toDate2001(QJsonDocument::fromJson(text).array().at(0), "$"), t);

        QCOMPARE(Json::toDateIso8601(QJsonValue("2026-11-19T15:04:05Z"), "$"),
                 QDateTime(QDate(2026, 11, 19), QTime(15, 4, 5), Qt::UTC));
        // 10:04:05 at five hours behind UTC is 15:04:05 UTC. QDateTime compares instants, so this
        // checks the moment and not which zone the result is expressed in.
        QCOMPARE(Json::toDateIso8601(QJsonValue("2026-11-19T10:04:05-05:00"), "$"),
                 QDateTime(QDate(2026, 11, 19), QTime(15, 4, 5), Qt::UTC));
        // Without Z or an offset the text names no definite instant, so it is refused and not read
        // as local time.
        QVERIFY_THROWS_EXCEPTION(DecodingError, Json::toDateIso8601(QJsonValue("2026-11-19T15:04:05"), "$"));
        QVERIFY_THROWS_EXCEPTION(DecodingError, Json::toDateIso8601(QJsonValue("yesterday"), "$"));
        // In UTC past the years ISO text holds: it could not be written back.
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 Json::toDateIso8601(QJsonValue("9999-12-31T23:30:00-05:00"), "$"));
        // Half past midnight at +01:00 is 23:30 UTC on the day before, which falls before year 1.
        // The row above fails at the other end: 23:30 at -05:00 is 04:30 UTC in year 10000.
        QVERIFY_THROWS_EXCEPTION(DecodingError,
                                 Json::toDateIso8601(QJsonValue("0001-01-01T00:30:00+01:00"), "$"));
        // The last second of year 9999 is still inside the range, so the limit must not cut off
        // the whole year or day.
        QCOMPARE(Json::toIso8601(Json::toDateIso8601(QJsonValue("9999-12-31T23:59:59Z"), "$")),
                 QStringLiteral("9999-12-31T23:59:59Z"));
        QCOMPARE(Json::toIso8601(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC)),
                 QStringLiteral("2026-01-02T03:04:05Z"));
    }

    // A library opened on first use: the first name that loads wins; a missing library or symbol is
    // an error that names it, never a crash.
    void sharedLibraries_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QByteArray>("symbol");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("resolved");
        QTest::addColumn<QString>("error");
        // The failed first name must leave no trace: once a later name loads, the error is
        // expected to be empty.
        QTest::newRow("first that loads") << QStringList{"libhvn-missing.so.0", "libz.so.1"}
                                          << QByteArray("zlibVersion") << true << true << QString();
        QTest::newRow("none loads") << QStringList{"libhvn-missing.so.0", "libhvn-gone.so.1"}
                                    << QByteArray("zlibVersion") << false << false
                                    << "Thing could not be loaded: libhvn-missing.so.0";
        QTest::newRow("no such symbol") << QStringList{"libz.so.1"} << QByteArray("hvn_no_such_symbol")
                                        << true << false << "Thing has no hvn_no_such_symbol";
    }
    void sharedLibraries() {
        QFETCH(QStringList, names);
        QFETCH(QByteArray, symbol);
        QFETCH(bool, loaded);
        QFETCH(bool, resolved);
        QFETCH(QString, error);
        // SharedLibrary is given plain char pointers. These named arrays are declared before it
        // and so outlive it, which temporaries would not. value(1) gives an empty array when the
        // row has one name, where at(1) would be out of range.
        const QByteArray first = names.value(0).toUtf8(), second = names.value(1).toUtf8();
        // The length of an initializer list is fixed where it is written, so a row with one name
        // needs its own list and does not pass an empty second name.
        Platform::SharedLibrary library("Thing", names.size() > 1
                                                     ? std::initializer_list<const char *>{first, second}
                                                     : std::initializer_list<const char *>{first});
        QCOMPARE(library.isLoaded(), loaded);
        // Starts as a non-null dummy, so that the null check below proves resolve clears the
        // pointer on failure. It is called only when the symbol was found.
        const char *(*version)() = reinterpret_cast<const char *(*)()>(1);
        QCOMPARE(library.resolve(version, symbol.constData()), resolved);
        QCOMPARE(version != nullptr, resolved);
        if (resolved) QVERIFY(QByteArray(version()).startsWith("1."));
        if (error.isEmpty())
            QVERIFY2(library.error().isEmpty(), qPrintable(library.error()));
        else
            QVERIFY2(library.error().startsWith(error), qPrintable(library.error()));
        // When no name loads, the message has to mention the last one tried as well as the first,
        // which the prefix check above covers.
        if (!loaded) QVERIFY(library.error().contains("libhvn-gone.so.1"));
    }

    void trims_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("blanks");
        QTest::addColumn<QString>("all");
        QTest::newRow("spaces") << "  a b  "
                                << "a b"
                                << "a b";
        QTest::newRow("tabs") << "\ta\t"
                              << "a"
                              << "a";
        // trimBlanks stops at the first character that is not a blank. The line breaks stand
        // outermost, so the spaces behind them stay too, while trimAll removes both.
        QTest::newRow("line breaks kept") << "\n a \n"
                                          << "\n a \n"
                                          << "a";
        QTest::newRow("no-break space") << QString::fromUtf8("\u00a0a\u00a0") << "a"
                                        << "a";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void trims() {
        QFETCH(QString, in);
        QFETCH(QString, blanks);
        QFETCH(QString, all);
        QCOMPARE(Text::trimBlanks(in), blanks);
        QCOMPARE(Text::trimAll(in), all);
    }

    // The spelled-out set is exactly the tab and Unicode's space separators, for every code unit.
    void blanksAreTabAndSpaceSeparators() {
        // The counter is an int because a 16-bit one would wrap from 0xFFFF to 0 and the loop
        // would not end.
        for (int u = 0; u <= 0xFFFF; ++u) {
            const QChar c{char16_t(u)};
            const bool expected = u == '\t' || c.category() == QChar::Separator_Space;
            if (Text::isBlank(c) != expected) QFAIL(qPrintable(QString::number(u, 16)));
        }
    }

    // Pieces as they arrive; the lines taken after each piece and at the end.
    void httpLines_data() {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("three line ends")
            << QByteArrayList{"a\nb\r\nc\rd"} << QByteArrayList{"a", "b", "c", "d"};
        // A CR at the end of a piece may be half of a CR LF. The LF that opens the second piece
        // belongs to the CR before it and must not add an empty line. The CR after b is followed
        // by another CR, so it ends b alone, and the final CR LF ends one empty line.
        QTest::newRow("CR LF cut between CR and LF")
            << QByteArrayList{"a\r", "\nb\r", "\r\n"} << QByteArrayList{"a", "b", ""};
        QTest::newRow("CR last of all") << QByteArrayList{"a\r"} << QByteArrayList{"a"};
        QTest::newRow("empty lines") << QByteArrayList{"\n\r\n", "\r"} << QByteArrayList{"", "", ""};
        QByteArrayList bytes;
        // Feeds one byte at a time, so a cut falls at every possible place, also between CR and
        // LF.
        for (char c : QByteArray(300, 'x') + "\nsecond\r\nthird")
            bytes << QByteArray(1, c);
        QTest::newRow("every byte apart") << bytes << QByteArrayList{QByteArray(300, 'x'), "second", "third"};
        // Many taken lines before the next piece: what was taken goes, the partial line stays.
        QTest::newRow("taken lines, then the rest of a line")
            << QByteArrayList{QByteArray("1\n2\n3\n4\n5\n6\n7\n8\npart"), "ial\n9"}
            << QByteArrayList{"1", "2", "3", "4", "5", "6", "7", "8", "partial", "9"};
    }
    void httpLines() {
        QFETCH(QByteArrayList, pieces);
        Platform::HttpLineBuffer buffer;
        QByteArrayList lines;
        for (const QByteArray &piece : pieces) {
            buffer.append(piece);
            // An empty line is an optional that holds an empty array, so it does not end the loop;
            // only nullopt does. The argument false means that more input may follow.
            while (const std::optional<QByteArray> line = buffer.take(false))
                lines << *line;
        }
        // With true the input is over, so a last line without a line end, such as the d in the
        // first row, is handed out too.
        while (const std::optional<QByteArray> line = buffer.take(true))
            lines << *line;
        QTEST(lines, "lines");
        // The unfinished tail must be given out once: asking again at the end yields nothing.
        QCOMPARE(buffer.take(true), std::nullopt);
    }

    void skeletons_data() {
        QTest::addColumn<QString>("skeleton");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        // In Unicode date patterns cccc is the weekday standing alone, as opposed to EEEE within a
        // longer date.
        QTest::newRow("EEEE") << "EEEE"
                              << "cccc"
                              << "Saturday";
        QTest::newRow("MMMd") << "MMMd"
                              << "MMM d"
                              << "Mar 14";
        QTest::newRow("EEEMMMd") << "EEEMMMd"
                                 << "EEE, MMM d"
                                 << "Sat, Mar 14";
    }
    void skeletons() {
        QFETCH(QString, skeleton);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        // The fixed locale keeps the order, the comma and the names independent of the machine's
        // settings.
        const QLocale us(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(skeletonPattern(skeleton, us), pattern);
        QCOMPARE(formatSkeleton(QDateTime(QDate(2026, 3, 14), QTime(12, 0)), skeleton, us), text);
    }

    void jsonFiles() {
        QTemporaryDir dir;
        // The folder sub does not exist yet, so write has to make it.
        const QString path = dir.filePath("sub/data.json");
        QJsonObject o{{"zeta", 1}, {"alpha", 2}};
        QCOMPARE(JsonFile::write(path, QJsonDocument(o)), std::nullopt);
        const QByteArray bytes = *JsonFile::read(path);
        // QJsonObject keeps its keys sorted, so alpha comes first although zeta was listed first.
        QVERIFY(bytes.indexOf("alpha") < bytes.indexOf("zeta"));
        QVERIFY(bytes.contains("\n    \"alpha\""));
        QCOMPARE(JsonFile::read(dir.filePath("none.json")), std::nullopt);
        // A folder where the file should be cannot be replaced: the error comes back.
        QDir(dir.path()).mkpath("blocked.json");
        QVERIFY(JsonFile::write(dir.filePath("blocked.json"), QJsonDocument(o)).has_value());
    }

    void dataFolders() {
        QTemporaryDir dir;
        qputenv("HVN_TEST_DATA_DIR", dir.filePath("x/y").toLocal8Bit());
        // A folder named by the variable is used as it stands, without the application name, and
        // is created with its parents. Only the fallback below XDG_DATA_HOME adds the name.
        QCOMPARE(dataFolder("HVN_TEST_DATA_DIR", "Bellquill"), dir.filePath("x/y"));
        QVERIFY(QDir(dir.filePath("x/y")).exists());
        qunsetenv("HVN_TEST_DATA_DIR");
        qputenv("XDG_DATA_HOME", dir.filePath("home").toLocal8Bit());
        QCOMPARE(dataFolder("HVN_TEST_DATA_DIR", "Bellquill"), dir.filePath("home/Bellquill"));
        // Set to the empty text still counts as set: the current folder, not the user's data location.
        qputenv("HVN_TEST_DATA_DIR", "");
        QCOMPARE(dataFolderPath("HVN_TEST_DATA_DIR", "Bellquill"), QDir::currentPath());
        qunsetenv("HVN_TEST_DATA_DIR");
    }

    void defaults() {
        QTemporaryDir dir;
        // Has to come before the first use of Defaults in this process, so that the store opens in
        // the temporary folder and not among the user's real settings.
        qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
        // A settings file from an earlier version, readable by everyone: its next save makes it private.
        const QString ini = dir.filePath("halvenor/Halvenor.ini");
        QVERIFY(QDir(dir.path()).mkdir("halvenor"));
        QFile old(ini);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Keys without a group are kept under [General] in a QSettings INI file, so these lines
        // read back as plain hvnOld and hvnSeen.
        old.write("[General]\nhvnOld=kept\nhvnSeen=true\n");
        old.close();
        QVERIFY(
            old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        Defaults::setValue("hvnFlag", true);
        QCOMPARE(Defaults::store().fileName(), ini);
        // Owner, group and others; the "user" bits only repeat the owner's for the test's user.
        QCOMPARE(int(QFileInfo(ini).permissions() & QFile::Permissions(0x7077)),
                 int(QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(Defaults::value("hvnOld").toString(), QStringLiteral("kept"));
        QCOMPARE(Defaults::boolValue("hvnFlag"), std::optional<bool>(true));
        Defaults::setValue("hvnText", "banana");
        // Text that spells no boolean gives nullopt and not false, so a caller can tell it from a
        // real false.
        QCOMPARE(Defaults::boolValue("hvnText"), std::nullopt);
        // Setting what is already there, as the switches are at every start, leaves the file alone,
        // also for values read back from it as text.
        const auto fileText = [&ini] {
            // Opens the file afresh each time, to see what is on disk and not what the store holds
            // in memory. A failed open gives empty bytes, which the checks for expected text would
            // then catch.
            QFile f(ini);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        {
            // The comment line is a marker: QSettings does not keep comments when it rewrites a
            // file, so its survival shows that no save took place. The block closes the file, and
            // so flushes the line, before the next setValue.
            QFile f(ini);
            QVERIFY(f.open(QIODevice::Append));
            f.write("; kept by hand\n");
        }
        Defaults::setValue("hvnOld", "kept");
        // The file holds the text true while the new value is a bool, so equality has to be judged
        // across the two types.
        Defaults::setValue("hvnSeen", true);
        Defaults::setValue("hvnFlag", true);
        QVERIFY(fileText().contains("; kept by hand"));
        // A real change does rewrite the file, and the marker disappears. This also proves that
        // the marker can detect a save.
        Defaults::setValue("hvnSeen", false);
        QVERIFY(!fileText().contains("; kept by hand"));
        QVERIFY(fileText().contains("hvnSeen=false"));
        QCOMPARE(Defaults::boolValue("hvnSeen"), std::optional<bool>(false));
        Defaults::remove("hvnFlag");
        QVERIFY(!Defaults::contains("hvnFlag"));
    }

    void backgroundWork() {
        QThread *const main = QThread::currentThread();
        // The captures live in the lambda object and not in the coroutine's frame. That object is
        // a temporary which lasts until the end of the statement, and waitFor returns only once
        // the coroutine is done, so main stays valid throughout.
        const int r = QCoro::waitFor([main]() -> QCoro::Task<int> {
            // Yields 42 only if the work ran on a thread other than the caller's.
            co_return co_await background([main] { return QThread::currentThread() == main ? -1 : 42; });
        }());
        QCOMPARE(r, 42);
        bool thrown = false;
        QCoro::waitFor([&thrown]() -> QCoro::Task<void> {
            try {
                // The exception is thrown in the work and must surface at the co_await with its
                // type and text intact. The return type is spelled out because a body that only
                // throws would be deduced as void.
                co_await background([]() -> int { throw std::runtime_error("boom"); });
            } catch (const std::runtime_error &e) {
                thrown = QByteArray(e.what()) == "boom";
            }
        }());
        QVERIFY(thrown);
    }

    // What the work holds is destroyed exactly once, with or without a result. The closures are
    // named: g++ 12 destroys a closure that is a temporary inside a co_await expression twice.
    void backgroundReleasesTheWorkOnce() {
        // Static, because a local class cannot use its function's ordinary variables, and atomic,
        // because copies may be destroyed on a pool thread. Every constructor adds one, the move
        // included, since a moved-from object is still destroyed. A leak therefore leaves the
        // count above 0 and a double destruction leaves it below.
        static std::atomic<int> alive = 0;
        struct Held {
            Held() { ++alive; }
            Held(const Held &) { ++alive; }
            Held(Held &&) noexcept { ++alive; }
            ~Held() { --alive; }
        };
        const int one = QCoro::waitFor([]() -> QCoro::Task<int> {
            Held held;
            auto counted = [held] { return 1; };
            // The first closure is moved in and returns a value; the second is copied in and
            // returns nothing, so both ways of handing over work are counted.
            const int result = co_await background(std::move(counted));
            auto done = [held] {};
            co_await background(done);
            co_return result;
        }());
        QCOMPARE(one, 1);
        // The result can arrive while a pool thread is still destroying its copy of the work, so
        // the count is read only after the pool is idle.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(alive.load(), 0);
    }
};

// Creates a QCoreApplication, so the tests run without a display and still have the event loop
// that waitFor needs.
QTEST_GUILESS_MAIN(TstPlatformBasics)
#include "tst_platform_basics.moc"
