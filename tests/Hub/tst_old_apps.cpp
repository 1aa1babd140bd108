// Old separate copies of the mail and screen tools, found by bundle identity in a process table.
#include "Platform/Defaults.h"
#include "main/Hub/OldApps.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;

// Each test builds fake bundles and a fake process table under one temporary folder and points
// OldApps at that table. The folder and the pid counter last for the whole run, while init()
// resets the table and the stored key.
class TstOldApps : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Keeps rising for the whole run, so no new process lands in a bundle folder left by an
    // earlier test: init() doesn't clear apps/.
    int m_next = 100;

    QString proc() const { return m_tmp.filePath(QStringLiteral("proc")); }

    // A running process whose executable sits in a bundle with this manifest (none: no manifest).
    qint64 running(const QString &program, const QJsonObject &manifest, bool hasManifest = true) {
        const qint64 pid = m_next++;
        const QString bundle = m_tmp.filePath(QStringLiteral("apps/%1").arg(pid));
        QDir().mkpath(bundle + QStringLiteral("/bin"));
        QFile exe(bundle + QStringLiteral("/bin/") + program);
        exe.open(QIODevice::WriteOnly);
        if (hasManifest) {
            QFile m(bundle + QStringLiteral("/manifest.json"));
            m.open(QIODevice::WriteOnly);
            m.write(QJsonDocument(manifest).toJson());
        }
        QDir().mkpath(proc() + QStringLiteral("/%1").arg(pid));
        // Linux has such an exe link in /proc for a running process. This one leads from the pid
        // to the program in bin/, and the manifest lies one folder above that.
        QFile::link(exe.fileName(), proc() + QStringLiteral("/%1/exe").arg(pid));
        return pid;
    }
    static QJsonObject manifest(const QString &identifier, const QJsonValue &version) {
        QJsonObject o{{QStringLiteral("identifier"), identifier}};
        if (!version.isUndefined()) o.insert(QStringLiteral("version"), version);
        return o;
    }

private slots:
    // Runs before each test and each data row. If the key stayed stored, the second
    // offeredOncePerUser row would never get its question.
    void init() {
        QDir(proc()).removeRecursively();
        QDir().mkpath(proc());
        Platform::Defaults::remove(OldApps::askedKey);
    }

    void found_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QJsonValue>("version");
        QTest::addColumn<bool>("offered");
        QTest::newRow("mail below") << "com.halvenor.inkwren" << QJsonValue("1.2.3") << true;
        QTest::newRow("mail at threshold") << "com.halvenor.inkwren" << QJsonValue("1.2.4") << false;
        // Parts compare as numbers: 10 is above 2, so 1.10.0 is past the 1.2.4 threshold. Compared
        // as text it would sort below and be offered.
        QTest::newRow("mail above") << "com.halvenor.inkwren" << QJsonValue("1.10.0") << false;
        QTest::newRow("screen below") << "com.halvenor.glintara" << QJsonValue("1.1.2") << true;
        QTest::newRow("screen at threshold") << "com.halvenor.glintara" << QJsonValue("1.1.3") << false;
        QTest::newRow("no version counts as 0") << "com.halvenor.glintara" << QJsonValue() << true;
        QTest::newRow("version not text") << "com.halvenor.glintara" << QJsonValue(1) << true;
        // 0.1 is below both thresholds above, so only the identifier can keep this one out.
        QTest::newRow("school tool's old app") << "com.halvenor.bellquill" << QJsonValue("0.1") << false;
        // 1.0 would be offered under the lower-case identifier, so the row shows that the match is
        // case-sensitive.
        QTest::newRow("identifier in other case") << "com.halvenor.Inkwren" << QJsonValue("1.0") << false;
    }
    void found() {
        QFETCH(QString, identifier);
        QFETCH(QJsonValue, version);
        QFETCH(bool, offered);
        const qint64 pid = running(QStringLiteral("app"), manifest(identifier, version));
        const QList<OldApps::Found> found = OldApps::find(proc());
        QCOMPARE(found.size(), offered ? 1 : 0);
        if (offered) QCOMPARE(found.first().pid, pid);
    }

    // The programs carry the tools' names but have no manifest; a match on the executable's name
    // would report both.
    void neverByName() {
        running(QStringLiteral("inkwren"), {}, false);
        running(QStringLiteral("glintara"), {}, false);
        QVERIFY(OldApps::find(proc()).isEmpty());
    }

    void offeredOncePerUser_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("quit them") << true;
        QTest::newRow("not now") << false;
    }
    void offeredOncePerUser() {
        QFETCH(bool, yes);
        int asked = 0;
        QList<qint64> quit;
        // Says yes only if the key is already stored. Were it stored after the question, the "quit
        // them" row would quit nothing and the comparison with a, b and c would fail.
        OldApps::ask = [&asked, yes] {
            ++asked;
            // Stored before the question shows.
            return Platform::Defaults::boolValue(OldApps::askedKey) == true && yes;
        };
        OldApps::requestQuit = [&quit](qint64 pid) { quit << pid; };

        QVERIFY(!OldApps::offer(proc())); // nothing running: not asked, not remembered
        // A key stored by this empty run would use up the one offer, and the call below would
        // return false.
        QVERIFY(!Platform::Defaults::contains(OldApps::askedKey));

        const qint64 a = running(QStringLiteral("x"), manifest("com.halvenor.inkwren", "1.0"));
        const qint64 b = running(QStringLiteral("x"), manifest("com.halvenor.inkwren", "1.2"));
        const qint64 c = running(QStringLiteral("y"), manifest("com.halvenor.glintara", "1.0"));
        // True in both rows: the result tells that the question was put, not how it was answered.
        QVERIFY(OldApps::offer(proc()));
        QCOMPARE(asked, 1);
        // The order of the quit requests is left open. Pids are handed out rising, so a, b, c is
        // the sorted order.
        std::sort(quit.begin(), quit.end());
        QCOMPARE(quit, yes ? (QList<qint64>{a, b, c}) : QList<qint64>{});
        // The fake requestQuit only notes pids, so all three are still in the table and only the
        // stored key can hold the question back.
        QVERIFY(!OldApps::offer(proc())); // never again
        QCOMPARE(asked, 1);
    }

    void versions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("newer");
        QTest::newRow("patch") << "1.2.4"
                               << "1.2.3" << true;
        QTest::newRow("equal") << "1.2.4"
                               << "1.2.4" << false;
        QTest::newRow("numeric, not text") << "1.10"
                                           << "1.9" << true;
        QTest::newRow("missing part") << "1.2"
                                      << "1.2.0" << false;
        QTest::newRow("zero") << "1.1.3"
                              << "0" << true;
    }
    // The comparison is strict: equal versions give false, which is why a copy exactly at its
    // threshold isn't offered.
    void versions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, newer);
        QCOMPARE(OldApps::isNewer(a, b), newer);
    }
};

QTEST_MAIN(TstOldApps)
#include "tst_old_apps.moc"
