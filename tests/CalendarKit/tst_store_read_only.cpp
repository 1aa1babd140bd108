// A data file that can't be written: the school tool says why in its own words, not Qt's, the file
// stays as it was, and nothing is lost once it can be written again. Runs as an ordinary user (a
// file's mode binds) with a disk that can only be read (read-only-disk.sh).
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/Sandbox.h"
#include "StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace CalendarKit;

namespace {

QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool setMode(const QString &path, QFileDevice::Permissions mode) {
    return QFile::setPermissions(path, mode);
}

} // namespace

class TstStoreReadOnly : public QObject {
    Q_OBJECT
    StoreFixture::ReminderRecorder m_reminders;
    QTemporaryDir m_config;

    static constexpr auto readOnlyFile = QFileDevice::ReadOwner;
    static constexpr auto readOnlyFolder = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    static constexpr auto writableFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    static constexpr auto writableFolder = writableFile | QFileDevice::ExeOwner;

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("HVN_READ_ONLY_DISK"), "run through read-only-disk.sh");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        Reminders::setBackend(&m_reminders);
        // A failed save's notice goes nowhere, whatever session bus the run inherits.
        Platform::Sandbox::setOn(true);
        qunsetenv("BQ_BLANK");
        qunsetenv("BQ_SNAPSHOT_DIR");
    }

    void cantSave_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("why");
        QTest::newRow("read-only file") << "file"
                                        << "the file can only be read";
        QTest::newRow("read-only folder") << "folder"
                                          << "the folder can only be read";
        QTest::newRow("read-only disk") << "disk"
                                        << "the disk can only be read";
    }
    void cantSave() {
        QFETCH(QString, what);
        QFETCH(QString, why);
        const QString disk = qEnvironmentVariable("HVN_DISK");
        const QString name = QStringLiteral("Bellquill-") + what;
        const QString writable = disk + QLatin1Char('/') + name;
        QDir(writable).removeRecursively();
        qputenv("BQ_DATA_DIR", writable.toLocal8Bit());
        {
            CalendarStore first;
            first.edit([](AppData &d) {
                if (!d.setup) d.setup = SchoolSetup();
                d.setup->schoolName = QStringLiteral("First name");
            });
        }
        // The disk case sees the same files through the read-only mount.
        const QString folder = what == QLatin1String("disk")
                                   ? qEnvironmentVariable("HVN_READ_ONLY_DISK") + QLatin1Char('/') + name
                                   : writable;
        const QString file = folder + QStringLiteral("/data.json");
        if (what == QLatin1String("file")) QVERIFY(setMode(file, readOnlyFile));
        if (what == QLatin1String("folder")) QVERIFY(setMode(folder, readOnlyFolder));
        const QByteArray before = contents(file);
        QVERIFY(before.contains("\"First name\""));

        qputenv("BQ_DATA_DIR", folder.toLocal8Bit());
        CalendarStore store;
        QCOMPARE(store.filePath(), file);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Bellquill couldn't save: ") + why));
        store.edit([](AppData &d) { d.setup->schoolName = QStringLiteral("Renamed"); });
        QCOMPARE(store.data().setup->schoolName, QStringLiteral("Renamed"));
        QCOMPARE(contents(file), before);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("data.json")});

        // Writable again: the next change saves what the failed one held too.
        if (what == QLatin1String("disk")) return;
        QVERIFY(setMode(what == QLatin1String("file") ? file : folder,
                        what == QLatin1String("file") ? writableFile : writableFolder));
        store.edit([](AppData &d) { d.setup->schoolName += QStringLiteral(" again"); });
        QVERIFY(contents(file).contains("\"Renamed again\""));
    }
};

QTEST_GUILESS_MAIN(TstStoreReadOnly)
#include "tst_store_read_only.moc"
