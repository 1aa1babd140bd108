// A full disk: the school tool says why it couldn't save, the file on disk stays whole, and
// nothing is lost once there is room again. Runs on a real tmpfs that fills up (tiny-disk.sh).
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/Sandbox.h"
#include "StoreFixture.h"

#include <QDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace CalendarKit;

namespace {

// Fills the disk with one file until the disk refuses; false when it never did.
bool fill(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const QByteArray chunk(4096, 'x');
    bool full = false;
    for (int i = 0; i < 100000 && !full; ++i)
        full = ::write(fd, chunk.constData(), size_t(chunk.size())) < 0 && errno == ENOSPC;
    // A last partial block, should the chunks have stopped short of it.
    while (full && ::write(fd, "x", 1) == 1) {
    }
    ::close(fd);
    return full;
}

QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstStoreFullDisk : public QObject {
    Q_OBJECT
    StoreFixture::ReminderRecorder m_reminders;
    QTemporaryDir m_config;

    static QString filler() { return qEnvironmentVariable("HVN_TINY_DISK") + QStringLiteral("/filler"); }

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("HVN_TINY_DISK"), "run through tiny-disk.sh");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        Reminders::setBackend(&m_reminders);
        // A failed save's notice goes nowhere, whatever session bus the run inherits.
        Platform::Sandbox::setOn(true);
        qunsetenv("BQ_BLANK");
        qunsetenv("BQ_SNAPSHOT_DIR");
    }
    // The disk gets its room back whatever became of a case.
    void cleanup() { QFile::remove(filler()); }

    // A file smaller than Qt's write buffer meets the full disk only when it is committed; a larger
    // one at the write.
    void fullDisk_data() {
        QTest::addColumn<bool>("small");
        QTest::newRow("small file") << true;
        QTest::newRow("large file") << false;
    }
    void fullDisk() {
        QFETCH(bool, small);
        const QString disk = qEnvironmentVariable("HVN_TINY_DISK");
        const QString folder = disk + QStringLiteral("/Bellquill");
        QDir(folder).removeRecursively();
        qputenv("BQ_DATA_DIR", folder.toLocal8Bit());
        CalendarStore store;
        if (small) store.edit([](AppData &d) { d.setup = SchoolSetup(); });
        const QString file = store.filePath();
        const QByteArray before = contents(file);
        QVERIFY(!before.isEmpty());
        QCOMPARE(before.size() < 16384, small);

        QVERIFY(fill(filler()));
        QTest::ignoreMessage(QtWarningMsg, "Bellquill couldn't save: the disk is full");
        store.edit([](AppData &d) { d.setup->schoolName = QStringLiteral("Renamed on a full disk"); });
        QCOMPARE(store.data().setup->schoolName, QStringLiteral("Renamed on a full disk"));
        QCOMPARE(contents(file), before);
        // The half-written replacement went away with the failure.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("data.json")});

        QVERIFY(QFile::remove(filler()));
        store.edit([](AppData &d) { d.setup->schoolName += QStringLiteral(" and again"); });
        const QByteArray after = contents(file);
        QVERIFY2(after.contains("\"Renamed on a full disk and again\""), after.left(400).constData());
    }
};

QTEST_GUILESS_MAIN(TstStoreFullDisk)
#include "tst_store_full_disk.moc"
