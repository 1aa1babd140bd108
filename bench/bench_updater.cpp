// Verifying a 100 MB release archive as the updater does before it unpacks anything: its SHA-256
// read in pieces, then the Ed25519 signature of that digest. Reports the time and how far the
// resident set grew meanwhile (rss_growth_mb, the peak over the run; must stay under 16 MB).
// Run: bench_updater --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "main/Updater/ReleaseSignature.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <string>

using namespace Halvenor;

namespace {

constexpr qint64 archiveSize = 100LL * 1024 * 1024;

// kB of a /proc/self/status line ("VmRSS", "VmHWM").
long statusKb(const char *field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

// Resets VmHWM to the current resident set.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

QString run(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
}

struct Archive {
    QTemporaryDir dir;
    QString path;
    QByteArray publicKey;
    QString signature;

    Archive() {
        path = dir.filePath("release.zip");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        QByteArray piece(1024 * 1024, Qt::Uninitialized);
        for (qint64 written = 0; written < archiveSize; written += piece.size()) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(piece.data()),
                                                  piece.size() / 4);
            f.write(piece);
        }
        f.close();
        const QString tool = QStringLiteral(HVN_SERVERS "/update-release.sh");
        run(tool, {"keygen", dir.path()});
        QFile pub(dir.filePath("release.pub"));
        pub.open(QIODevice::ReadOnly);
        publicKey = QByteArray::fromBase64(pub.readAll().trimmed());
        signature = run(tool, {"sign", dir.filePath("release.key"), path});
    }
};

void BM_VerifyArchive(benchmark::State &state) {
    static Archive archive;
    long growth = 0;
    for (auto _ : state) {
        const long before = statusKb("VmRSS");
        resetPeak();
        QFile f(archive.path);
        f.open(QIODevice::ReadOnly);
        const auto digest = ReleaseSignature::sha256(f);
        const bool ok = digest && ReleaseSignature::verify(archive.publicKey, *digest, archive.signature);
        if (!ok) state.SkipWithError("the signature didn't verify");
        growth = std::max(growth, statusKb("VmHWM") - before);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["rss_growth_mb"] = double(growth) / 1024.0;
    state.SetBytesProcessed(state.iterations() * archiveSize);
}
BENCHMARK(BM_VerifyArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
