// The mail tool's records and its data file: what a fresh file holds, the round trip through the
// file, which damage makes the whole file unreadable, that an unreadable file is never lost, where
// the file lives, and the day key and clock texts. Runs in Auckland time (see brains.cmake), where
// the local day is ahead of the UTC day for half of it.
#include "EmailKit/Digest/DataFile.h"
#include "EmailKit/Digest/Day.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace EmailKit;

using Damage = std::function<void(QJsonObject &)>;
// The damage column of a data table is stored in a QVariant, so QTest::addColumn and QFETCH need
// this type known to the metatype system. The macro has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(Damage)

namespace {

// The sample account and the sample messages share this id, so the messages belong to an account
// that exists. QUuid prints lower case with braces by itself; the tests below expect upper case
// without braces, in the file and in item ids.
const QUuid accountID(QStringLiteral("{5A0F3C2E-1B4D-4E6F-8A9B-0C1D2E3F4A5B}"));

MailMessage message(quint32 uid) {
    return MailMessage{accountID,
                       uid,
                       QStringLiteral("<m%1@example.com>").arg(uid),
                       QString(),
                       QStringLiteral("Ms Rivera"),
                       QStringLiteral("rivera@lincoln.edu"),
                       QStringLiteral("office@lincoln.edu"),
                       QStringLiteral("Field trip"),
                       QDateTime(QDate(2026, 5, 4), QTime(19, 30), Qt::UTC),
                       QStringLiteral("Please sign the form.\n— Ms R"),
                       false};
}

// Every optional part is filled, so the paths used in decoding_data lead to something: two items,
// each with one reply. The times are whole seconds because the file keeps no fractions; with
// milliseconds the round trip would not compare equal.
AppData sample() {
    AppData data;
    data.accounts << Account{accountID, Provider::icloud, QStringLiteral("sam@icloud.com"),
                             QStringLiteral("Sam Lee")};
    // 17:00, deliberately not the default of 930 (15:30), so a field lost on the way through the
    // file shows up as a difference.
    data.settings.summaryMinutes = 1020;
    data.settings.lastSummaryDay = QStringLiteral("2026-05-04");
    data.settings.lastCheck = QDateTime(QDate(2026, 5, 4), QTime(19, 30), Qt::UTC);
    data.settings.signName = QStringLiteral("Sam");
    data.settings.useClaude = true;
    data.settings.tone = QStringLiteral("short and simple");
    const Analysis analysis{
        QStringLiteral("Sign the form."),
        QStringLiteral("school"),
        true,
        true,
        {Reply{QStringLiteral("Will do"), QStringLiteral("Hi,\n\nWill do.\n\nThanks,\nSam")}}};
    // The first item names no status and so takes the default, open; the second is archived, which
    // puts both cases through the file.
    data.digest =
        Digest{QStringLiteral("2026-05-04"),
               QDateTime(QDate(2026, 5, 4), QTime(19, 31, 5), Qt::UTC),
               {DigestItem{message(7), analysis}, DigestItem{message(8), analysis, ItemStatus::archived}},
               3,
               QStringLiteral("Claude")};
    return data;
}

QJsonObject sampleJson() {
    return toJson(sample()).toObject();
}

// Changes one member at a path of object keys and array indexes, e.g. {"digest", "items", 0, "status"}.
void set(QJsonObject &root, const QList<QVariant> &path, const QJsonValue &value, bool remove = false) {
    // Qt's JSON values are copied, not referenced, so a nested member can't be changed in place.
    // Each call changes a copy of its level and returns it, and the level above puts that copy
    // back, up to the root. It is a std::function because a lambda can't name itself to recurse.
    std::function<QJsonValue(QJsonValue, qsizetype)> go = [&](QJsonValue at, qsizetype i) -> QJsonValue {
        const QVariant step = path.at(i);
        const bool last = i == path.size() - 1;
        // A text step is an object key and a number step an array index. With {"digest", "items",
        // 0, "status"}, the first two and the last come here and the 0 goes to the array part
        // below.
        if (step.typeId() == QMetaType::QString) {
            QJsonObject o = at.toObject();
            if (last && remove)
                o.remove(step.toString());
            else
                o.insert(step.toString(), last ? value : go(o.value(step.toString()), i + 1));
            return o;
        }
        // The index must exist, since replace does not extend an array. The remove flag has no
        // effect here: a path that ends in an index replaces that element.
        QJsonArray a = at.toArray();
        a.replace(step.toInt(), last ? value : go(a.at(step.toInt()), i + 1));
        return a;
    };
    root = go(root, 0).toObject();
}

} // namespace

class TstMailRecords : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes the bytes without going through DataFile, so a test can plant content that DataFile
    // would not produce. The file is closed when f goes out of scope, before the caller reads it.
    QString write(const QByteArray &bytes) {
        QFile f(m_dir.filePath(QStringLiteral("data.json")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        return f.fileName();
    }
    // Sorted by name, so data.json comes before data.json.unreadable-…; unreadableFileIsKept
    // relies on this when it takes the second entry.
    QStringList files() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }

private slots:
    // Qt Test calls this before each test function and each data row. The temporary folder is
    // shared by the whole class, so without this a row of decoding would start with the files of
    // the row before it.
    void init() {
        for (const QString &f : files())
            QFile::remove(m_dir.filePath(f));
    }

    void freshDataEncoding() {
        // The comparison is exact, so it also shows what is left out: an unset lastCheck and a
        // missing digest give no key at all rather than a null.
        const QJsonObject fresh = toJson(AppData()).toObject();
        QCOMPARE(fresh, QJsonDocument::fromJson(R"({"accounts": [], "settings": {"summaryMinutes": 930,
                     "lastSummaryDay": "", "signName": "", "useClaude": false, "tone": "friendly"}})")
                            .object());
        QCOMPARE(AppData(), (AppData{{},
                                     Settings{930, QString(), std::nullopt, QString(), false, "friendly"},
                                     std::nullopt}));
    }

    void roundTripThroughTheFile() {
        DataFile file(m_dir.path());
        QVERIFY(file.write(sample()));
        QCOMPARE(file.read(), sample());
        QVERIFY(!file.keepsUnreadable());

        QFile f(file.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The text is checked as well as the round trip, because a change made to both the writer
        // and the reader would still round-trip but could no longer read files saved earlier.
        const QByteArray text = f.readAll();
        QVERIFY2(text.contains("\n    \"accounts\": ["), "pretty-printed, one member per line");
        QVERIFY(text.contains("\"createdAt\": \"2026-05-04T19:31:05Z\""));
        QVERIFY(text.contains("\"id\": \"5A0F3C2E-1B4D-4E6F-8A9B-0C1D2E3F4A5B\""));
        QVERIFY(text.contains("\"status\": \"archived\""));
        QVERIFY(text.contains("\"provider\": \"icloud\""));
        // The line break straight after the 8 means no comma follows: uid is the last member of
        // its object, as QJsonObject writes keys in sorted order.
        QVERIFY(text.contains("\"uid\": 8\n"));
        // Nothing but the data file is left behind by a successful write.
        QCOMPARE(files(), QStringList{"data.json"});
    }

    void fractionsOfASecondAreNotWritten() {
        AppData data = sample();
        // 19:30:00.678 is written as 19:30:00, so the fraction is cut off and not rounded up.
        data.settings.lastCheck = data.settings.lastCheck->addMSecs(678);
        DataFile file(m_dir.path());
        QVERIFY(file.write(data));
        const AppData back = file.read();
        QCOMPARE(toJson(data).toObject().value("settings").toObject().value("lastCheck").toString(),
                 QStringLiteral("2026-05-04T19:30:00Z"));
        QCOMPARE(back.settings.lastCheck, sample().settings.lastCheck);
        // Data in memory can therefore differ from what the file gives back, until it is read
        // again.
        QVERIFY(back != data);
    }

    // Each damage starts from the valid sample, and the first row, which changes nothing, shows
    // that the sample itself reads. A false result in another row thus comes from that row's
    // change.
    void decoding_data() {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<bool>("readable");
        QTest::newRow("as written") << Damage([](QJsonObject &) {}) << true;
        QTest::newRow("no digest key") << Damage([](QJsonObject &o) { o.remove("digest"); }) << true;
        QTest::newRow("digest null") << Damage([](QJsonObject &o) { o.insert("digest", QJsonValue::Null); })
                                     << true;
        QTest::newRow("lastCheck null") << Damage([](QJsonObject &o) {
            set(o, {"settings", "lastCheck"}, QJsonValue::Null);
        }) << true;
        // Unknown keys are passed over at the top level and deep inside a message alike. They are
        // not part of the records, so the result still equals the sample.
        QTest::newRow("keys nobody knows") << Damage([](QJsonObject &o) {
            o.insert("future", 1);
            set(o, {"digest", "items", 0, "message", "extra"}, "x");
        }) << true;
        // The key is required although a fresh file holds an empty text there. The {} merely fills
        // the value parameter; the final true removes the key.
        QTest::newRow("settings without lastSummaryDay") << Damage([](QJsonObject &o) {
            set(o, {"settings", "lastSummaryDay"}, {}, true);
        }) << false;
        QTest::newRow("settings without tone") << Damage([](QJsonObject &o) {
            set(o, {"settings", "tone"}, {}, true);
        }) << false;
        QTest::newRow("no accounts key") << Damage([](QJsonObject &o) { o.remove("accounts"); }) << false;
        // One bad item makes the whole file unreadable; it is not dropped while the rest is kept.
        QTest::newRow("an unknown item status") << Damage([](QJsonObject &o) {
            set(o, {"digest", "items", 1, "status"}, "done");
        }) << false;
        QTest::newRow("an unknown provider") << Damage([](QJsonObject &o) {
            set(o, {"accounts", 0, "provider"}, "aol");
        }) << false;
        QTest::newRow("a date with fractions of a second") << Damage([](QJsonObject &o) {
            set(o, {"digest", "createdAt"}, "2026-05-04T19:31:05.250Z");
        }) << false;
        QTest::newRow("lastCheck with fractions of a second") << Damage([](QJsonObject &o) {
            set(o, {"settings", "lastCheck"}, "2026-05-04T19:30:00.5Z");
        }) << false;
        QTest::newRow("a date without a zone") << Damage([](QJsonObject &o) {
            set(o, {"digest", "createdAt"}, "2026-05-04T19:31:05");
        }) << false;
        // 21:31:05 at +02:00 is 19:31:05 in UTC, the same moment as in the sample, so the result
        // compares equal to it.
        QTest::newRow("a date with another offset") << Damage([](QJsonObject &o) {
            set(o, {"digest", "createdAt"}, "2026-05-04T21:31:05+02:00");
        }) << true;
        // Such a file would read, but once saved it would not read again.
        QTest::newRow("a date past the year 9999 in UTC") << Damage([](QJsonObject &o) {
            set(o, {"digest", "createdAt"}, "9999-12-31T23:30:00-05:00");
        }) << false;
        // 00:30 at +01:00 is 23:30 UTC on the day before, which falls before year 1.
        QTest::newRow("a message date before the year 1 in UTC") << Damage([](QJsonObject &o) {
            set(o, {"digest", "items", 0, "message", "date"}, "0001-01-01T00:30:00+01:00");
        }) << false;
        // 4294967296 is 2^32, one more than a quint32 can hold; a conversion that wrapped round
        // would turn it into uid 0.
        QTest::newRow("uid above 32 bits") << Damage([](QJsonObject &o) {
            set(o, {"digest", "items", 0, "message", "uid"}, 4294967296.0);
        }) << false;
        QTest::newRow("negative uid") << Damage([](QJsonObject &o) {
            set(o, {"digest", "items", 0, "message", "uid"}, -1);
        }) << false;
        QTest::newRow("a fraction in otherCount") << Damage([](QJsonObject &o) {
            set(o, {"digest", "otherCount"}, 2.5);
        }) << false;
        QTest::newRow("summaryMinutes as text") << Damage([](QJsonObject &o) {
            set(o, {"settings", "summaryMinutes"}, "930");
        }) << false;
        QTest::newRow("an account id that is no UUID") << Damage([](QJsonObject &o) {
            set(o, {"accounts", 0, "id"}, "5A0F3C2E");
        }) << false;
        QTest::newRow("a reply without text") << Damage([](QJsonObject &o) {
            set(o, {"digest", "items", 0, "analysis", "replies", 0, "text"}, {}, true);
        }) << false;
        QTest::newRow("needsReply missing") << Damage([](QJsonObject &o) {
            set(o, {"digest", "items", 0, "analysis", "needsReply"}, {}, true);
        }) << false;
    }
    // An unreadable file must show in two ways at once: read gives plain defaults and
    // keepsUnreadable turns true. For a readable one the expected data is worked out from the
    // damaged JSON, since a damage may have taken away the digest or lastCheck.
    void decoding() {
        QFETCH(Damage, damage);
        QFETCH(bool, readable);
        QJsonObject json = sampleJson();
        damage(json);
        write(QJsonDocument(json).toJson());
        DataFile file(m_dir.path());
        const AppData read = file.read();
        QCOMPARE(file.keepsUnreadable(), !readable);
        if (!readable) {
            QCOMPARE(read, AppData());
            return;
        }
        AppData expected = sample();
        if (!json.value("digest").isObject()) expected.digest.reset();
        if (json.value("settings").toObject().value("lastCheck").isNull())
            expected.settings.lastCheck.reset();
        QCOMPARE(read, expected);
    }

    // Reading changes nothing on disk; the first write keeps the unreadable file beside the new one.
    void unreadableFileIsKept() {
        // Cut off in the middle of a literal, so it isn't even valid JSON, unlike the rows of
        // decoding.
        const QByteArray damaged = "{\"accounts\": [ {\"id\": tru";
        write(damaged);
        DataFile file(m_dir.path());
        QCOMPARE(file.read(), AppData());
        QCOMPARE(files(), QStringList{"data.json"});
        QFile same(file.path());
        QVERIFY(same.open(QIODevice::ReadOnly));
        QCOMPARE(same.readAll(), damaged);
        same.close();

        QVERIFY(file.write(sample()));
        const QStringList now = files();
        QCOMPARE(now.size(), 2);
        QVERIFY2(QRegularExpression(QStringLiteral("^data\\.json\\.unreadable-\\d{8}-\\d{6}$"))
                     .match(now.at(1))
                     .hasMatch(),
                 qPrintable(now.at(1)));
        QFile aside(m_dir.filePath(now.at(1)));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);
        // A new DataFile is used so that the answer comes from the disk and not from anything the
        // first object remembers.
        QCOMPARE(DataFile(m_dir.path()).read(), sample());

        // Later writes replace the file as usual and set nothing else aside.
        AppData changed = sample();
        changed.settings.tone = QStringLiteral("formal");
        QVERIFY(file.write(changed));
        QCOMPARE(files().size(), 2);
    }

    void noFileReadsAsDefaults() {
        DataFile file(m_dir.path());
        QCOMPARE(file.read(), AppData());
        QVERIFY(!file.keepsUnreadable());
        QVERIFY(files().isEmpty());
    }

    void folder() {
        QTemporaryDir home;
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        qunsetenv("IW_DATA_DIR");
        // Constructing a DataFile is enough to create its folder; nothing has been written at this
        // point.
        QCOMPARE(DataFile().path(), home.path() + QStringLiteral("/Inkwren/data.json"));
        QVERIFY(QDir(home.path() + QStringLiteral("/Inkwren")).exists());

        // This variable wins over XDG_DATA_HOME and is used as it stands, with no Inkwren folder
        // added. Missing parents, here a, are created too.
        qputenv("IW_DATA_DIR", (home.path() + QStringLiteral("/a/b")).toLocal8Bit());
        QCOMPARE(DataFile().folder(), home.path() + QStringLiteral("/a/b"));
        QVERIFY(QDir(home.path() + QStringLiteral("/a/b")).exists());

        // Set but empty differs from unset: the folder becomes the current directory instead of
        // the one under XDG_DATA_HOME.
        qputenv("IW_DATA_DIR", "");
        QCOMPARE(DataFile().folder(), QDir::currentPath());
        qunsetenv("IW_DATA_DIR");
    }

    void folderThatCannotBeMade() {
        // A plain file stands where a parent folder would have to be, so creating the folder fails
        // whatever rights the test runs with. Reading then gives defaults, and write reports the
        // failure by returning false.
        QFile blocker(m_dir.filePath(QStringLiteral("plain-file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        DataFile file(blocker.fileName() + QStringLiteral("/Inkwren"));
        QCOMPARE(file.read(), AppData());
        QVERIFY(!file.write(sample()));
    }

    void identities() {
        QCOMPARE(message(7).id(), QStringLiteral("5A0F3C2E-1B4D-4E6F-8A9B-0C1D2E3F4A5B-7"));
        QCOMPARE(DigestItem{message(7)}.id(), message(7).id());
        QVERIFY(DigestItem{message(7)}.status == ItemStatus::open);
        const Reply a{QStringLiteral("Yes"), QStringLiteral("Hi")};
        // Equality and hash take in the text as well as the title: the two copies of a merge,
        // while the reply that differs by one exclamation mark stays, which leaves 2.
        QCOMPARE((QSet<Reply>{a, a, Reply{QStringLiteral("Yes"), QStringLiteral("Hi!")}}).size(), 2);
        for (ItemStatus s : {ItemStatus::open, ItemStatus::sent, ItemStatus::skipped, ItemStatus::archived})
            QVERIFY(itemStatusFromString(toString(s)) == s);
        // Status names are matched with their case, so a capital letter makes the name unknown.
        QVERIFY(!itemStatusFromString(u"Open"));
    }

    // Hours 0 and 12 both show as 12, minutes are padded to two digits (65 is 1:05), and a full
    // day of 1440 minutes wraps round to midnight.
    void clock_data() {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("930") << 930 << "3:30 PM";
        QTest::newRow("0") << 0 << "12:00 AM";
        QTest::newRow("720") << 720 << "12:00 PM";
        QTest::newRow("1439") << 1439 << "11:59 PM";
        QTest::newRow("1440") << 1440 << "12:00 AM";
        QTest::newRow("65") << 65 << "1:05 AM";
    }
    void clock() {
        QFETCH(int, minutes);
        QTEST(Day::clock(minutes), "text");
    }

    void dayKeyIsLocal() {
        // 00:10 on 4 May in Auckland is still 3 May in UTC.
        QCOMPARE(Day::string(QDateTime(QDate(2026, 5, 3), QTime(12, 10), Qt::UTC)),
                 QStringLiteral("2026-05-04"));
        // 11:50 UTC is 23:50 in Auckland, still the same day; together with the case above this
        // brackets local midnight.
        QCOMPARE(Day::string(QDateTime(QDate(2026, 5, 3), QTime(11, 50), Qt::UTC)),
                 QStringLiteral("2026-05-03"));
        // Years below 1000 are padded to four digits, which keeps day keys the same length.
        QCOMPARE(Day::string(QDateTime(QDate(7, 1, 2), QTime(9, 0), Qt::UTC)), QStringLiteral("0007-01-02"));
    }
};

QTEST_MAIN(TstMailRecords)
#include "tst_mail_records.moc"
