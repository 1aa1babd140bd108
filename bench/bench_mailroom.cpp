// One daily digest run of the mail store against a real Dovecot on loopback: 40 new messages of
// 60 KB in one account's inbox, the basic brain, the data file in a temporary folder. Run it as it
// is: without the servers in the environment it restarts itself under tests/servers/keyring-run.sh
// and with_dovecot.sh. Reports per run the wall time, the process's peak resident memory
// (peak_rss_mb; peak_over_start_mb above the size at the run's start) and the longest stall of the
// UI thread (longest_stall_ms: the longest gap between two beats of a 1 ms timer on the main
// thread, less the 1 ms; above 16 ms the run is marked as an error), and beside it the same
// heartbeat over an idle event loop, the floor a loaded machine sets. Use --benchmark_repetitions
// for medians.
#include "EmailKit/Brain/BasicBrain.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Transport/IMAP.h"
#include "EmailKit/Transport/Keychain.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "Platform/AwaitTask.h"
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

using namespace EmailKit;

namespace {

constexpr int messageCount = 40;
constexpr qsizetype messageSize = 60 * 1024;

Account account() {
    static const Account a{QUuid::createUuid(), Provider::yahoo, QStringLiteral("user1@example.test"),
                           QString()};
    return a;
}

QByteArray makeMessage(int n, const QDateTime &now) {
    // Every third message asks something, so the digest keeps items with their bodies.
    QByteArray m =
        "From: Friend " + QByteArray::number(n) + " <friend" + QByteArray::number(n) +
        "@example.org>\r\nTo: Student <user1@example.test>\r\nSubject: Week notes " + QByteArray::number(n) +
        "\r\nMessage-ID: <bench" + QByteArray::number(n) + "@example.org>\r\nDate: " +
        QLocale::c()
            .toString(now.toUTC().addSecs(-60 * (n + 1)), QStringLiteral("ddd, d MMM yyyy HH:mm:ss"))
            .toLatin1() +
        " +0000\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" +
        (n % 3 == 0 ? "Could you send me the notes?\r\n" : "Here are the notes from the week.\r\n");
    for (int line = 0; m.size() < messageSize; ++line)
        m += "Line " + QByteArray::number(line).rightJustified(5, '0') +
             ": notes from the week, the schedule for the trip and what to bring along.\r\n";
    return m;
}

double statusMb(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Sets the kernel's peak-resident mark back to the current size.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

void BM_DigestRun(benchmark::State &state) {
    QTemporaryDir dir;
    Mailroom store{DataFile(dir.path())};
    store.edit([](AppData &d) { d.accounts = {account()}; });
    double peak = 0, over = 0, stall = 0;
    int items = 0, other = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.edit([](AppData &d) {
            d.digest.reset();
            d.settings.lastCheck.reset();
        });
        const double start = statusMb("VmRSS:");
        resetPeak();
        QElapsedTimer sinceBeat;
        qint64 longest = 0;
        QTimer beat;
        beat.setTimerType(Qt::PreciseTimer);
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceBeat.nsecsElapsed());
            sinceBeat.restart();
        });
        state.ResumeTiming();

        sinceBeat.start();
        beat.start();
        awaitTask(store.runSummary(false));
        longest = std::max(longest, sinceBeat.nsecsElapsed());
        beat.stop();

        state.PauseTiming();
        peak = std::max(peak, statusMb("VmHWM:"));
        over = std::max(over, statusMb("VmHWM:") - start);
        stall = std::max(stall, longest / 1e6 - 1.0);
        items = int(store.data().digest->items.size());
        other = store.data().digest->otherCount;
        state.ResumeTiming();
    }
    if (store.problem())
        state.SkipWithError(store.problem()->toUtf8().constData());
    else if (items + other != messageCount || store.data().digest->brain != BasicBrain::displayName)
        state.SkipWithError("the digest did not read every message");
    else if (stall > 16)
        state.SkipWithError("the UI thread stalled for more than 16 ms");
    state.counters["peak_rss_mb"] = peak;
    state.counters["peak_over_start_mb"] = over;
    state.counters["longest_stall_ms"] = stall;
    state.counters["items"] = items;
}
BENCHMARK(BM_DigestRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same heartbeat over an idle event loop for about as long as a run: the stall this machine
// shows with no work at all (a busy machine preempts the UI thread whatever it does).
void BM_IdleHeartbeat(benchmark::State &state) {
    double stall = 0;
    for (auto _ : state) {
        QElapsedTimer sinceBeat;
        qint64 longest = 0;
        QTimer beat;
        beat.setTimerType(Qt::PreciseTimer);
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceBeat.nsecsElapsed());
            sinceBeat.restart();
        });
        QEventLoop loop;
        QTimer::singleShot(70, &loop, &QEventLoop::quit);
        sinceBeat.start();
        beat.start();
        loop.exec();
        stall = std::max(stall, longest / 1e6 - 1.0);
    }
    state.counters["longest_stall_ms"] = stall;
}
BENCHMARK(BM_IdleHeartbeat)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(8);

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!std::getenv("IW_TEST_IMAP_PORT")) {
        std::vector<char *> args{const_cast<char *>(HVN_SERVERS "/keyring-run.sh"),
                                 const_cast<char *>(HVN_SERVERS "/with_dovecot.sh")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execv(args[0], args.data());
        std::perror("keyring-run.sh");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!MailRoutes::trustOnly(qEnvironmentVariable("IW_TEST_CA_FILE"))) return 1;
    MailRoutes::redirectImap(Provider::yahoo, QStringLiteral("localhost"),
                             qEnvironmentVariableIntValue("IW_TEST_IMAP_PORT"));
    // No model server answers: the basic brain reads the mail.
    Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey,
                                 QStringLiteral("http://127.0.0.1:1"));
    const Secret secret{QStringLiteral("pw-1-\"quoted\\"), std::nullopt};
    awaitTask(Keychain::setAsync(*secret.password, account().keychainKey()));
    {
        const QDateTime now = QDateTime::currentDateTime();
        IMAP imap(account(), secret);
        for (int i = 0; i < messageCount; ++i)
            imap.append(QStringLiteral("INBOX"), makeMessage(i, now));
        imap.select();
        imap.command(QStringLiteral("UID STORE 1:* -FLAGS.SILENT (\\Seen)"));
        imap.logout();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
