// The files that hold a student's data, and the folders the app makes for them, are theirs alone:
// in a fresh home, in an existing install whose files are world-readable, and under any umask.
#include "CalendarKit/StoreFixture.h"
#include "EmailKit/Digest/DataFile.h"
#include "EmailKit/Digest/Mailroom.h"
#include "Platform/Defaults.h"
#include "Platform/PrivateFile.h"
#include "ScreenKit/Core/Storage.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

int modeOf(const QString &path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

QString octal(int mode) {
    return QString::number(mode, 8);
}

// Runs with the umask given, then puts the old one back.
struct Umask {
    mode_t old;
    explicit Umask(mode_t mask)
        : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
};

enum class Tool { school, mail, screen };

// What a student's edit does: the tool saves its data file in the folder its variable names.
void saveEdit(Tool tool, const QString &folder, const QString &mark) {
    switch (tool) {
    case Tool::school: {
        qputenv("BQ_DATA_DIR", folder.toLocal8Bit());
        CalendarKit::CalendarStore store;
        store.edit([&](CalendarKit::AppData &d) {
            if (d.setup) d.setup->schoolName = mark;
        });
        break;
    }
    case Tool::mail: {
        EmailKit::Mailroom room{EmailKit::DataFile(folder)};
        room.edit([&](EmailKit::AppData &d) { d.settings.signName = mark; });
        room.waitForSaved();
        break;
    }
    case Tool::screen: {
        qputenv("GT_DATA_DIR", folder.toLocal8Bit());
        // As the screen tool's store does: a file that did not read is set aside first.
        ScreenKit::Storage::Loaded loaded = ScreenKit::Storage::read();
        if (loaded.unreadable) QVERIFY(ScreenKit::Storage::setAside());
        loaded.data.settings.welcomed = !loaded.data.settings.welcomed;
        ScreenKit::Storage::save(loaded.data);
        break;
    }
    }
}

QString fileOf(const QString &folder) {
    return folder + QStringLiteral("/data.json");
}

void writeWorldReadable(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
}

} // namespace

Q_DECLARE_METATYPE(Tool)

class TstPrivateFiles : public QObject {
    Q_OBJECT
    StoreFixture::ReminderRecorder m_reminders;
    QTemporaryDir m_base;

private slots:
    void initTestCase() {
        QVERIFY(m_base.isValid());
        CalendarKit::Reminders::setBackend(&m_reminders);
        for (const char *v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "IW_DATA_DIR", "BQ_DATA_DIR", "GT_DATA_DIR",
                              "BQ_BLANK", "BQ_SNAPSHOT_DIR"})
            qunsetenv(v);
    }

    // First run in a home that has no ~/.local and no ~/.config: everything the four writers leave
    // behind is private, the folders above the data folders included.
    void freshHome() {
        const QString home = m_base.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkdir(home));
        qputenv("HOME", home.toLocal8Bit());
        const Umask mask(022);

        {
            // The default folders: the variables are unset.
            CalendarKit::CalendarStore school;
            school.edit([](CalendarKit::AppData &d) {
                if (d.setup) d.setup->schoolName = QStringLiteral("Tarrowby High");
            });
            EmailKit::Mailroom mail;
            mail.edit([](EmailKit::AppData &d) { d.settings.signName = QStringLiteral("Ana"); });
            mail.waitForSaved();
            ScreenKit::AppData screen;
            screen.settings.welcomed = true;
            ScreenKit::Storage::save(screen);
            Platform::Defaults::setValue(QStringLiteral("hvnPrivateProbe"), true);
        }

        const QStringList expected = {QStringLiteral(".local/share/Bellquill/data.json"),
                                      QStringLiteral(".local/share/Inkwren/data.json"),
                                      QStringLiteral(".local/share/Glintara/data.json"),
                                      QStringLiteral(".config/halvenor/Halvenor.ini")};
        for (const QString &file : expected)
            QVERIFY2(QFile::exists(home + QLatin1Char('/') + file), qPrintable(file));
        QVERIFY(Platform::Defaults::store().fileName().startsWith(home + QStringLiteral("/.config/")));

        QStringList wrong;
        QDirIterator it(home, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        int folders = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            const bool isFolder = it.fileInfo().isDir();
            folders += isFolder;
            const int mode = modeOf(path);
            if (mode != (isFolder ? 0700 : 0600))
                wrong << path.mid(home.size() + 1) + QLatin1Char(' ') + octal(mode);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
        // ~/.local, ~/.local/share, three data folders, ~/.config, ~/.config/halvenor.
        QCOMPARE(folders, 7);
    }

    // An install from before: data.json 0644 in a 0755 folder. The next save leaves it 0600, and a
    // file that did not read, kept beside the new one, is 0600 too.
    void existingFiles_data() {
        QTest::addColumn<Tool>("tool");
        QTest::addColumn<bool>("readable");
        QTest::newRow("school") << Tool::school << true;
        QTest::newRow("school, unreadable file") << Tool::school << false;
        QTest::newRow("mail") << Tool::mail << true;
        QTest::newRow("mail, unreadable file") << Tool::mail << false;
        QTest::newRow("screen") << Tool::screen << true;
        QTest::newRow("screen, unreadable file") << Tool::screen << false;
    }
    void existingFiles() {
        QFETCH(Tool, tool);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Tool"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        const Umask mask(022);
        if (readable) {
            saveEdit(tool, folder, QStringLiteral("first"));
            QVERIFY(::chmod(QFile::encodeName(fileOf(folder)).constData(), 0644) == 0);
        } else {
            writeWorldReadable(fileOf(folder), "not json");
        }

        saveEdit(tool, folder, QStringLiteral("second"));
        QCOMPARE(octal(modeOf(fileOf(folder))), octal(0600));
        const QStringList all = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(all.size(), readable ? 1 : 2);
        for (const QString &name : all)
            QVERIFY2(modeOf(folder + QLatin1Char('/') + name) == 0600, qPrintable(name));
        // A folder the app did not make keeps its mode.
        QCOMPARE(octal(modeOf(folder)), octal(0755));
    }

    // The atomic replacement and the folders above it, whatever the umask takes away or lets through.
    void anyUmask_data() {
        QTest::addColumn<int>("umask");
        QTest::newRow("022") << 022;
        QTest::newRow("000") << 0;
        QTest::newRow("077") << 077;
        QTest::newRow("277, owner can't write") << 0277;
    }
    void anyUmask() {
        QFETCH(int, umask);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a/b/data.json"));
        {
            const Umask mask(mode_t(umask & 0777));
            QCOMPARE(Platform::PrivateFile::write(path, "{}"), std::nullopt);
            QCOMPARE(Platform::PrivateFile::write(path, "{\"again\": 1}"), std::nullopt);
        }
        QCOMPARE(octal(modeOf(path)), octal(0600));
        QCOMPARE(octal(modeOf(dir.filePath(QStringLiteral("a")))), octal(0700));
        QCOMPARE(octal(modeOf(dir.filePath(QStringLiteral("a/b")))), octal(0700));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("{\"again\": 1}"));
        // No temporary file is left behind.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("a/b"))).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_MAIN(TstPrivateFiles)
#include "tst_private_files.moc"
