// Save on keystroke: one homework edit through the store, ending with data.json written whole,
// for the preset school with 200 homework items.
#include "CalendarKit/Store/CalendarStore.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace CalendarKit;

static void BM_HomeworkEditSaves(benchmark::State &state) {
    QTemporaryDir dir;
    qputenv("BQ_DATA_DIR", dir.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    CalendarStore store;
    AppData data = store.data();
    for (int i = 0; i < 200; ++i) {
        Homework hw;
        hw.title = QStringLiteral("Homework item %1 with a realistic title").arg(i);
        hw.className = QStringLiteral("Class %1").arg(i % 8);
        hw.due = Day("2026-10-01").adding(i % 60);
        data.homework.append(hw);
    }
    store.setData(data);
    int n = 0;
    for (auto _ : state) {
        // A title typed one character at a time: each keystroke is one real change.
        store.edit([&](AppData &d) { d.homework[100].title += QChar(u'a' + (n++ % 26)); });
    }
}
BENCHMARK(BM_HomeworkEditSaves)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
