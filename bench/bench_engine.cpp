// The school-day engine's two hot paths: building an engine for a school year (each set-up or
// feed change) and asking it for the present moment (the tray does that every second).
// Run: bench_engine --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include "CalendarKit/Engine/Engine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>

// Counts heap allocations so the benchmarks can report them per call. Qt's containers and strings
// allocate through malloc, not operator new, so malloc itself is wrapped (glibc's entry points).
static std::atomic<long> allocations{0};

extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void *malloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void *calloc(std::size_t n, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void *realloc(void *p, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
}

using namespace CalendarKit;

namespace {

int hm(int h, int m) {
    return h * 60 + m;
}

// A realistic high school: A–D rotation, eight periods (one with two lunch waves), a short-day and
// a late-start schedule, holidays and breaks, short days, anchors after the breaks, and the
// student's classes in period-number mode with a minis class and lunch rules.
SchoolSetup realisticSchool() {
    const QList<LunchWave> waves{LunchWave{.name = "First Lunch", .start = hm(11, 26), .end = hm(11, 56)},
                                 LunchWave{.name = "Second Lunch", .start = hm(12, 9), .end = hm(12, 39)}};
    QList<Period> regularPeriods;
    const int starts[] = {hm(7, 45), hm(8, 30), hm(9, 15), hm(10, 0), hm(10, 45), hm(13, 25), hm(14, 10)};
    for (int i = 0; i < 7; ++i)
        regularPeriods.append(Period{.name = QStringLiteral("Period %1").arg(i + 1 < 6 ? i + 1 : i + 2),
                                     .start = starts[i],
                                     .end = starts[i] + 40});
    regularPeriods.insert(
        5, Period{.name = "Period 6", .start = hm(11, 26), .end = hm(13, 20), .lunches = waves});
    const BellSchedule regular{.name = "Regular", .periods = regularPeriods};
    BellSchedule shortDay{.name = "Short day"};
    for (int i = 0; i < 8; ++i)
        shortDay.periods.append(Period{.name = QStringLiteral("Period %1").arg(i + 1),
                                       .start = hm(7, 45) + i * 30,
                                       .end = hm(7, 45) + i * 30 + 25});
    BellSchedule lateStart = regular;
    lateStart.id = QUuid::createUuid();
    lateStart.name = "Late start";
    for (Period &p : lateStart.periods)
        p.start += 60, p.end += 60;

    SchoolSetup s{.schoolName = "Benchmark High",
                  .firstDay = Day("2026-09-01"),
                  .lastDay = Day("2027-06-18"),
                  .rotation = {"Day A", "Day B", "Day C", "Day D"},
                  .schedules = {regular, shortDay, lateStart},
                  .regularID = regular.id,
                  .shortID = shortDay.id};
    s.weekdaySchedule.insert(4, lateStart.id);
    for (const char *d : {"2026-09-07", "2026-10-12", "2026-11-11", "2026-11-26", "2026-11-27", "2027-01-18",
                          "2027-02-15", "2027-05-31"})
        s.daysOff.insert(Day(d), "Holiday");
    for (Day d("2026-12-21"); d <= Day("2027-01-01"); d = d.adding(1))
        s.daysOff.insert(d, "Winter break");
    for (Day d("2027-04-12"); d <= Day("2027-04-16"); d = d.adding(1))
        s.daysOff.insert(d, "Spring break");
    for (const char *d : {"2026-11-25", "2026-12-18", "2027-03-19", "2027-06-18"})
        s.shortDays.insert(Day(d), "Early release");
    s.specialDays.insert(Day("2026-10-14"), "PSAT");
    s.anchors.insert(Day("2027-01-04"), 0);
    s.anchors.insert(Day("2027-04-19"), 2);
    s.periodLabels = {"1", "2", "3", "4", "5", "6", "7", "8"};
    const QStringList names{"AP Biology",  "English 11", "Precalculus", "AP US History",
                            "Spanish III", "Chemistry",  "Art Studio",  "Physical Education"};
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 8; ++i)
            s.placement.insert(SchoolSetup::classKey(r, QStringLiteral("Period %1").arg(i + 1)),
                               QString::number((i + r * 2) % 8 + 1));
    for (int i = 0; i < 8; ++i)
        s.myClasses.insert(QString::number(i + 1), MyClass{.name = names[i]});
    s.myClasses["7"] = MyClass{.name = "Bio Mini", .minis = true, .secondMini = "Speech"};
    s.lunchRules = {LunchRule{.label = "Minis", .wave = 1, .words = {}, .forMinis = true},
                    LunchRule{.label = "Science", .wave = 0, .words = {"biology", "chemistry", "physics"}},
                    LunchRule{.label = "Humanities", .wave = 1, .words = {"english", "history", "spanish"}}};
    return s;
}

const SchoolSetup &school() {
    static const SchoolSetup s = realisticSchool();
    return s;
}

void BM_BuildEngine(benchmark::State &state) {
    const SchoolSetup &s = school();
    for (auto _ : state) {
        Engine engine(s);
        benchmark::DoNotOptimize(engine);
    }
}
BENCHMARK(BM_BuildEngine)->Unit(benchmark::kMicrosecond);

// A fresh engine answering its first question: the cost the store pays after a set-up change.
void BM_BuildEngineAndFirstNow(benchmark::State &state) {
    const SchoolSetup &s = school();
    const QDateTime t(QDate(2026, 10, 6), QTime(10, 0));
    for (auto _ : state) {
        Engine engine(s);
        benchmark::DoNotOptimize(engine.now(t));
    }
}
BENCHMARK(BM_BuildEngineAndFirstNow)->Unit(benchmark::kMicrosecond);

// now() for each of the 1440 minutes of a school day (a Wednesday with the late-start schedule
// and a Tuesday with the regular one, alternating per iteration).
void BM_NowEveryMinuteOfSchoolDay(benchmark::State &state) {
    const Engine engine(school());
    const QDate days[] = {QDate(2026, 10, 6), QDate(2026, 10, 7)};
    QList<QDateTime> minutes[2];
    for (int d = 0; d < 2; ++d)
        for (int m = 0; m < 1440; ++m)
            minutes[d].append(QDateTime(days[d], QTime(0, 0)).addSecs(m * 60).toUTC());
    engine.now(minutes[0][600]); // warm
    long calls = 0;
    const long before = allocations.load();
    int which = 0;
    for (auto _ : state) {
        for (const QDateTime &t : minutes[which])
            benchmark::DoNotOptimize(engine.now(t));
        calls += 1440;
        which ^= 1;
    }
    state.counters["ns_per_now"] =
        benchmark::Counter(double(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_now"] = double(allocations.load() - before) / double(calls);
}
BENCHMARK(BM_NowEveryMinuteOfSchoolDay)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
