// A save that fails is told to the student: each tool's store on a disk that fills up
// (tiny-disk.sh) or can only be read (read-only-disk.sh), with a notification server on a private
// session bus (dbus-run.sh). One notice per run of failures, the next only after a save went
// through; what the student changed stays and is written by the next save; the file on disk is
// never half-written.
#include "CalendarKit/Store/CalendarStore.h"
#include "EmailKit/Digest/Mailroom.h"
#include "NotifyServerProcess.h"
#include "Platform/Notifications.h"
#include "Platform/SaveNotice.h"
#include "ScreenKit/Core/Assistant.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fills the disk with one file until the disk refuses; false when it never did.
bool fill(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const QByteArray chunk(4096, 'x');
    bool full = false;
    for (int i = 0; i < 100000 && !full; ++i)
        full = ::write(fd, chunk.constData(), size_t(chunk.size())) < 0 && errno == ENOSPC;
    while (full && ::write(fd, "x", 1) == 1) {
    }
    ::close(fd);
    return full;
}

// One tool's store, opened on a folder, and a change that adds a word to what it saves.
struct Tool {
    std::function<std::shared_ptr<QObject>(const QString &folder)> open;
    // Returns once the store has written (or failed to write) the change.
    std::function<void(QObject *store, const QString &word)> change;
};

Tool tool(const QString &name) {
    if (name == QLatin1String("Bellquill"))
        return {[](const QString &folder) -> std::shared_ptr<QObject> {
                    qputenv("BQ_DATA_DIR", folder.toLocal8Bit());
                    return std::make_shared<CalendarKit::CalendarStore>();
                },
                [](QObject *store, const QString &word) {
                    static_cast<CalendarKit::CalendarStore *>(store)->edit(
                        [&](CalendarKit::AppData &d) { d.setup->schoolName += QLatin1Char(' ') + word; });
                }};
    if (name == QLatin1String("Inkwren"))
        return {[](const QString &folder) -> std::shared_ptr<QObject> {
                    return std::make_shared<EmailKit::Mailroom>(EmailKit::DataFile(folder));
                },
                [](QObject *store, const QString &word) {
                    auto *room = static_cast<EmailKit::Mailroom *>(store);
                    room->edit([&](EmailKit::AppData &d) { d.settings.signName += QLatin1Char(' ') + word; });
                    room->waitForSaved();
                    // The writer's outcome reaches the notice through the main thread's queue.
                    QCoreApplication::sendPostedEvents();
                }};
    return {[](const QString &folder) -> std::shared_ptr<QObject> {
                qputenv("GT_DATA_DIR", folder.toLocal8Bit());
                return std::make_shared<ScreenKit::Assistant>();
            },
            [](QObject *store, const QString &word) {
                auto *a = static_cast<ScreenKit::Assistant *>(store);
                ScreenKit::AppData data = a->data();
                data.todos.append(ScreenKit::Todo{.title = word});
                a->setData(std::move(data));
            }};
}

} // namespace

class TstSaveNotice : public QObject {
    Q_OBJECT
    NotifyServerProcess m_server;
    // Every notice the tools' saves sent, as it went out: what the server gets may come in later.
    std::unique_ptr<QSignalSpy> m_told;

    static bool fullDisk() { return qEnvironmentVariableIsSet("HVN_TINY_DISK"); }

    // The save notices the server has got for the tool, in order.
    QStringList notices(const QString &toolName) const {
        QStringList out;
        for (const QJsonValue &v : m_server.calls()) {
            const QJsonObject call = v.toObject();
            if (call.value(QStringLiteral("summary")).toString() == toolName &&
                call.value(QStringLiteral("appName")).toString() == Platform::Notifications::appName)
                out << call.value(QStringLiteral("body")).toString();
        }
        return out;
    }

    static void columns() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("broken");
    }

private slots:
    void initTestCase() {
        QVERIFY2(fullDisk() || qEnvironmentVariableIsSet("HVN_READ_ONLY_DISK"),
                 "run through tiny-disk.sh or read-only-disk.sh");
        qunsetenv("BQ_BLANK");
        qunsetenv("BQ_SNAPSHOT_DIR");
        QVERIFY(m_server.start());
        m_told = std::make_unique<QSignalSpy>(&Platform::SaveNotice::shared(), &Platform::SaveNotice::told);
    }
    void cleanup() {
        if (fullDisk()) QFile::remove(qEnvironmentVariable("HVN_TINY_DISK") + QStringLiteral("/filler"));
    }

    // Told once when saving stops working, not for every change after; told again when it stops
    // after having worked again. Every change reaches the file once it can be written.
    void toldOncePerFailure_data() {
        columns();
        const QStringList broken =
            fullDisk() ? QStringList{QStringLiteral("full disk")}
                       : QStringList{QStringLiteral("read-only folder"), QStringLiteral("read-only file")};
        for (const QString &name : {"Bellquill", "Inkwren", "Glintara"})
            for (const QString &b : broken)
                QTest::addRow("%s, %s", name.toUtf8().constData(), b.toUtf8().constData()) << name << b;
    }
    void toldOncePerFailure() {
        QFETCH(QString, tool);
        QFETCH(QString, broken);
        const Tool t = ::tool(tool);
        const QString disk = qEnvironmentVariable(fullDisk() ? "HVN_TINY_DISK" : "HVN_DISK");
        const QString folder = disk + QLatin1Char('/') + tool;
        const QString file = folder + QStringLiteral("/data.json");
        const QString filler = disk + QStringLiteral("/filler");
        QDir(folder).removeRecursively();
        const QStringList before = notices(tool);
        m_told->clear();

        auto breakDisk = [&] {
            if (broken == QLatin1String("full disk")) return fill(filler);
            if (broken == QLatin1String("read-only file"))
                return QFile::setPermissions(file, QFileDevice::ReadOwner);
            return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        };
        auto mendDisk = [&] {
            if (broken == QLatin1String("full disk")) return QFile::remove(filler);
            if (broken == QLatin1String("read-only file"))
                return QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner);
        };
        const QString why = broken == QLatin1String("full disk") ? QStringLiteral("the disk is full")
                            : broken == QLatin1String("read-only file")
                                ? QStringLiteral("the file can only be read")
                                : QStringLiteral("the folder can only be read");
        const QString told = tool + QStringLiteral(" couldn't save your changes: ") + why + QLatin1Char('.');

        const std::shared_ptr<QObject> store = t.open(folder);
        t.change(store.get(), QStringLiteral("Zq1"));
        const QByteArray saved = contents(file);
        QVERIFY(saved.contains("Zq1"));

        QVERIFY(breakDisk());
        t.change(store.get(), QStringLiteral("Zq2"));
        t.change(store.get(), QStringLiteral("Zq3"));
        QCOMPARE(m_told->size(), 1);
        QTRY_COMPARE(notices(tool), before + QStringList{told});
        // The file is the last one written, whole, and nothing half-written lies beside it.
        QCOMPARE(contents(file), saved);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("data.json")});

        QVERIFY(mendDisk());
        t.change(store.get(), QStringLiteral("Zq4"));
        const QByteArray mended = contents(file);
        for (const char *word : {"Zq1", "Zq2", "Zq3", "Zq4"})
            QVERIFY2(mended.contains(word), word);
        QCOMPARE(m_told->size(), 1);

        QVERIFY(breakDisk());
        t.change(store.get(), QStringLiteral("Zq5"));
        QCOMPARE(m_told->size(), 2);
        QTRY_COMPARE(notices(tool), before + (QStringList{told, told}));
        QCOMPARE(contents(file), mended);

        QVERIFY(mendDisk());
        t.change(store.get(), QStringLiteral("Zq6"));
        const QByteArray last = contents(file);
        QVERIFY(last.contains("Zq5") && last.contains("Zq6"));
        QCOMPARE(m_told->size(), 2);
    }

    // A disk mounted read-only: every change fails, the student hears it once.
    void readOnlyDisk_data() {
        columns();
        if (fullDisk()) QSKIP("needs read-only-disk.sh");
        for (const QString &name : {"Bellquill", "Inkwren", "Glintara"})
            QTest::newRow(name.toUtf8().constData()) << name << QStringLiteral("read-only disk");
    }
    void readOnlyDisk() {
        QFETCH(QString, tool);
        const Tool t = ::tool(tool);
        const QString name = tool + QStringLiteral("-mounted");
        const QString writable = qEnvironmentVariable("HVN_DISK") + QLatin1Char('/') + name;
        const QString readOnly = qEnvironmentVariable("HVN_READ_ONLY_DISK") + QLatin1Char('/') + name;
        QDir(writable).removeRecursively();
        {
            const std::shared_ptr<QObject> first = t.open(writable);
            t.change(first.get(), QStringLiteral("Zq1"));
        }
        const QByteArray saved = contents(readOnly + QStringLiteral("/data.json"));
        QVERIFY(saved.contains("Zq1"));
        const QStringList before = notices(tool);
        m_told->clear();

        {
            const std::shared_ptr<QObject> store = t.open(readOnly);
            t.change(store.get(), QStringLiteral("Zq2"));
            t.change(store.get(), QStringLiteral("Zq3"));
        }
        QCOMPARE(m_told->size(), 1);
        QTRY_COMPARE(
            notices(tool),
            before + QStringList{tool +
                                 QStringLiteral(" couldn't save your changes: the disk can only be read.")});
        QCOMPARE(contents(readOnly + QStringLiteral("/data.json")), saved);

        // Saving works again for the rows after this one.
        const std::shared_ptr<QObject> again = t.open(writable);
        t.change(again.get(), QStringLiteral("Zq4"));
        QVERIFY(contents(writable + QStringLiteral("/data.json")).contains("Zq4"));
    }
};

QTEST_MAIN(TstSaveNotice)
#include "tst_save_notice.moc"
