// Parsing time against note length for hostile shapes; each should grow linearly (Complexity oN).
#include "CalendarKit/Store/QuickNote.h"

#include <benchmark/benchmark.h>

using namespace CalendarKit;

namespace {

const Day today(QStringLiteral("2026-11-18"));
const QStringList classes{"Biology Honors", "Chemistry", "English 10", "AP Calculus", "Speech", "PE"};

// Repeats once more than fits, then cuts: a unit of 4 at length 1024 gives 257 copies, 1028
// characters, cut to 1024. Length counts UTF-16 units, so the cut can fall inside an emoji.
QString note(const QString &unit, qsizetype length) {
    QString s = unit.repeated(length / unit.size() + 1);
    s.truncate(length);
    return s;
}

void run(benchmark::State &state, const QString &unit) {
    const QString text = note(unit, state.range(0));
    // A fixed answer, so the callback adds no calendar lookup to the measured time.
    const auto next = [](const QString &) { return today; };
    for (auto _ : state)
        benchmark::DoNotOptimize(QuickNote::parse(text, classes, today, next));
    // Hands the length to the library as N for the linear fit.
    state.SetComplexityN(state.range(0));
}

void pieces(benchmark::State &s) {
    run(s, QStringLiteral("bio worksheet due fri, chem test next tuesday, "));
}
// Has no comma, semicolon or line break anywhere, unlike the note in pieces().
void oneLongPiece(benchmark::State &s) {
    run(s, QStringLiteral("calc problems in 2 weeks "));
}
void oneWord(benchmark::State &s) {
    run(s, QStringLiteral("a"));
}
void fillers(benchmark::State &s) {
    run(s, QStringLiteral("the "));
}
void separators(benchmark::State &s) {
    run(s, QStringLiteral(",; \n"));
}
void slashes(benchmark::State &s) {
    run(s, QStringLiteral("1/"));
}
void emoji(benchmark::State &s) {
    run(s, QString::fromUtf8("📚🧪 👩‍🔬 "));
}
void rightToLeft(benchmark::State &s) {
    run(s, QString::fromUtf8("מבחן ביולוגיה واجب "));
}

} // namespace

// Doubles from 1024 to 16384, which gives five lengths for the fit.
#define HVN_SIZES RangeMultiplier(2)->Range(1 << 10, 1 << 14)->Complexity(benchmark::oN)
BENCHMARK(pieces)->HVN_SIZES;
BENCHMARK(oneLongPiece)->HVN_SIZES;
BENCHMARK(oneWord)->HVN_SIZES;
BENCHMARK(fillers)->HVN_SIZES;
BENCHMARK(separators)->HVN_SIZES;
BENCHMARK(slashes)->HVN_SIZES;
BENCHMARK(emoji)->HVN_SIZES;
BENCHMARK(rightToLeft)->HVN_SIZES;

BENCHMARK_MAIN();
