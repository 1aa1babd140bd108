// Starts copies of this program as separate processes; each child claims the one-copy lock and
// prints what it became.
#include "main/Hub/SingleInstance.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

using namespace Halvenor;

namespace {

// The child's side. The instance lives until this returns, so a first copy holds its claim for
// stayMs and reports activations meanwhile.
int runChild(const QString &folder, int stayMs) {
    SingleInstance instance(folder);
    if (!instance.claim()) {
        std::printf("second\n");
        return 0;
    }
    std::printf("first\n");
    // Output to a pipe is held back in a buffer; without the flush the parent's waitForReadyRead
    // would see nothing while the child runs.
    std::fflush(stdout);
    QObject::connect(&instance, &SingleInstance::activateRequested, [] {
        std::printf("activated\n");
        std::fflush(stdout);
    });
    QTimer::singleShot(stayMs, QCoreApplication::instance(), &QCoreApplication::quit);
    return QCoreApplication::exec();
}

QProcess *startChild(const QString &folder, int stayMs) {
    auto *p = new QProcess;
    p->setProgram(QCoreApplication::applicationFilePath());
    p->setArguments({"--child", folder, QString::number(stayMs)});
    p->start();
    return p;
}

// Waits for the exit, returns all output not yet read and deletes the process, so p must not be
// used afterwards.
QString finish(QProcess *p) {
    p->waitForFinished(20000);
    const QString out = QString::fromUtf8(p->readAllStandardOutput());
    delete p;
    return out;
}

} // namespace

class TstSingleInstance : public QObject {
    Q_OBJECT
private slots:
    void secondCopyActivatesFirst() {
        QTemporaryDir dir;
        QProcess *first = startChild(dir.path(), 3000);
        // The first output means that the claim has succeeded. Starting the second copy sooner
        // would leave open which one wins.
        QVERIFY(first->waitForReadyRead(5000));
        QProcess *second = startChild(dir.path(), 3000);
        QCOMPARE(finish(second), QStringLiteral("second\n"));
        QCOMPARE(finish(first), QStringLiteral("first\nactivated\n"));
    }

    // The winner stays 2.5 seconds so that it is still there when the slowest copy claims; a copy
    // that came after its exit would be a "first" too.
    void copiesStartedTogether() {
        QTemporaryDir dir;
        QList<QProcess *> copies;
        for (int i = 0; i < 4; ++i)
            copies << startChild(dir.path(), 2500);
        int firsts = 0, seconds = 0;
        for (QProcess *p : copies) {
            const QString out = finish(p);
            // Only the start is compared, as the winner also prints "activated" lines for the
            // others.
            firsts += out.startsWith("first");
            seconds += out == "second\n";
        }
        QCOMPARE(firsts, 1);
        QCOMPARE(seconds, 3);
    }

    void deadCopyLeavesNoLock() {
        QTemporaryDir dir;
        // The long stay makes sure that the child ends by the kill, not by its own timer.
        QProcess *first = startChild(dir.path(), 60000);
        QVERIFY(first->waitForReadyRead(5000));
        first->kill(); // no clean-up: lock and socket files stay behind
        first->waitForFinished();
        delete first;
        QProcess *next = startChild(dir.path(), 100);
        QVERIFY(finish(next).startsWith("first"));
    }
};

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Must come before qExec, which would take the child's arguments for its own.
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return runChild(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    TstSingleInstance t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_single_instance.moc"
