// The daily digest's IMAP work against a real Dovecot on loopback: 40 messages of 60 KB in the
// inbox, fetched with the default 60,000-byte limit. Run it as it is: without a server in the
// environment it restarts itself under tests/servers/with_dovecot.sh. Reports the time and the
// process's peak resident memory during an iteration (peak_rss_mb, and peak_over_start_mb above
// the resident size at the iteration's start; the highest of all iterations); use
// --benchmark_repetitions for medians.
#include "EmailKit/Transport/IMAP.h"
#include "EmailKit/Transport/MailRoutes.h"
#include "Platform/Background.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QFile>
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
    return Account{QUuid::createUuid(), Provider::gmail, QStringLiteral("user1@example.test"),
                   QStringLiteral("Bench")};
}

Secret secret() {
    return Secret{QStringLiteral("pw-1-\"quoted\\"), std::nullopt};
}

QByteArray makeMessage(int n) {
    QByteArray m =
        "From: Ms. Reyes <reyes@example.test>\r\nTo: Ana <user1@example.test>\r\nSubject: Bench note " +
        QByteArray::number(n) + "\r\nMessage-ID: <bench" + QByteArray::number(n) +
        "@example.test>\r\nDate: Thu, 5 Nov 2026 09:30:00 +0000\r\n\r\n";
    for (int line = 0; m.size() < messageSize; ++line)
        m += "Line " + QByteArray::number(line).rightJustified(5, '0') +
             ": the quick brown fox jumps over the lazy dog.\r\n";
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

QList<quint32> digestFetch(qint64 &bytes) {
    IMAP imap(account(), secret());
    imap.select();
    const QList<quint32> uids = imap.searchSince(QDateTime::currentDateTime().addDays(-3));
    const QList<IMAP::Message> got = imap.fetch(uids.mid(qMax<qsizetype>(0, uids.size() - messageCount)));
    imap.logout();
    bytes = 0;
    for (const IMAP::Message &m : got)
        bytes += m.data.size();
    return uids;
}

// One whole digest dialogue as the store runs it: on a worker, awaited from the main thread.
void BM_DigestFetch(benchmark::State &state) {
    double peak = 0, over = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        const double start = statusMb("VmRSS:");
        resetPeak();
        const QList<quint32> uids =
            QCoro::waitFor(Platform::background([&bytes] { return digestFetch(bytes); }));
        benchmark::DoNotOptimize(uids);
        peak = std::max(peak, statusMb("VmHWM:"));
        over = std::max(over, statusMb("VmHWM:") - start);
    }
    if (bytes != qint64(messageCount) * IMAP::defaultFetchLimit)
        state.SkipWithError("fetched the wrong amount");
    state.counters["peak_rss_mb"] = peak;
    state.counters["peak_over_start_mb"] = over;
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_DigestFetch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The FETCH alone on a logged-in connection.
void BM_FetchOnly(benchmark::State &state) {
    IMAP imap(account(), secret());
    imap.select();
    const QList<quint32> uids =
        imap.searchSince(QDateTime::currentDateTime().addDays(-3)).mid(0, messageCount);
    double peak = 0, over = 0;
    for (auto _ : state) {
        const double start = statusMb("VmRSS:");
        resetPeak();
        const QList<IMAP::Message> got = imap.fetch(uids);
        benchmark::DoNotOptimize(got);
        peak = std::max(peak, statusMb("VmHWM:"));
        over = std::max(over, statusMb("VmHWM:") - start);
    }
    imap.logout();
    state.counters["peak_rss_mb"] = peak;
    state.counters["peak_over_start_mb"] = over;
    state.SetBytesProcessed(state.iterations() * messageCount * IMAP::defaultFetchLimit);
}
BENCHMARK(BM_FetchOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!std::getenv("IW_TEST_IMAP_PORT")) {
        std::vector<char *> args{const_cast<char *>(HVN_SERVERS "/with_dovecot.sh")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execv(args[0], args.data());
        std::perror("with_dovecot.sh");
        return 1;
    }
    QCoreApplication app(argc, argv);
    if (!MailRoutes::trustOnly(qEnvironmentVariable("IW_TEST_CA_FILE"))) return 1;
    MailRoutes::redirectImap(Provider::gmail, QStringLiteral("localhost"),
                             qEnvironmentVariableIntValue("IW_TEST_IMAP_PORT"));
    {
        IMAP imap(account(), secret());
        for (int i = 0; i < messageCount; ++i)
            imap.append(QStringLiteral("INBOX"), makeMessage(i));
        imap.logout();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
