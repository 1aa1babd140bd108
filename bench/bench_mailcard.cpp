// From the tick that finds today's digest to the mail card painted on screen (offscreen platform).
//   cold: a launch whose tick finds today's open digest builds the card's window and shows it;
//   warm: the window exists, hidden; a digest run ends and calls the store's card hook, which brings
//         it back.
// The time runs until the card's first paint after the call has been done.
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/KeyPanel.h"
#include "EmailKit/MailCardFixture.h"
#include "EmailKit/Screens/CardView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <benchmark/benchmark.h>

using namespace EmailKit;

namespace {

// Counts the card's paints.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Today's digest with open items, its summary time already passed and done today, so the tick
// finds it and starts no run.
QString dataFolder(QTemporaryDir &dir, const QString &address = {}) {
    AppData data = MailCardFixture::fixtureData();
    if (!address.isEmpty()) data.accounts[0].email = address;
    data.settings.lastSummaryDay = Day::string(QDateTime::currentDateTime());
    data.settings.summaryMinutes = 0;
    DataFile(dir.path()).write(data);
    return dir.path();
}

// Runs the event loop until the card painted once more than `before`.
bool waitForPaint(PaintCounter &counter, int before) {
    QElapsedTimer limit;
    limit.start();
    while (counter.paints <= before) {
        QApplication::processEvents(QEventLoop::AllEvents);
        if (limit.elapsed() > 5000) return false;
    }
    return true;
}

} // namespace

static void BM_LaunchTickToCardPainted(benchmark::State &state) {
    QTemporaryDir dir;
    qputenv("IW_DATA_DIR", dataFolder(dir).toUtf8());
    for (auto _ : state) {
        state.PauseTiming();
        auto shell = std::make_unique<AppDelegate>(); // reads data.json
        state.ResumeTiming();

        shell->launch();
        if (!shell->card()) {
            state.SkipWithError("no card at launch");
            break;
        }
        PaintCounter counter;
        shell->card()->installEventFilter(&counter);
        if (!waitForPaint(counter, 0)) {
            state.SkipWithError("the card never painted");
            break;
        }

        state.PauseTiming();
        shell.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LaunchTickToCardPainted)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

static void BM_HookToCardPainted(benchmark::State &state) {
    QTemporaryDir dir;
    // A school address only: a run ends at once and calls the card hook, with no server involved.
    qputenv("IW_DATA_DIR", dataFolder(dir, QStringLiteral("sam@students.k12.example.us")).toUtf8());
    AppDelegate shell;
    shell.launch();
    PaintCounter counter;
    shell.card()->installEventFilter(&counter);
    waitForPaint(counter, 0);
    for (auto _ : state) {
        state.PauseTiming();
        shell.panel()->hide();
        QApplication::processEvents();
        const int before = counter.paints;
        state.ResumeTiming();

        // The run calls the shell's card hook as it ends.
        QCoro::Task<> run = shell.room().runSummary(true);
        if (!waitForPaint(counter, before)) {
            state.SkipWithError("the card never painted");
            break;
        }
    }
}
BENCHMARK(BM_HookToCardPainted)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
