// The global shortcut opening the screen tool's panel on a real X display: from the key press the X
// server delivers to the panel mapped and exposed, and the same from the start of the XTEST press
// (xdotool, its own start included, is the benchmark's own time). Also the resident memory the panel costs,
// made and shown once. Needs an X display with a window manager; bench/hotkey-xvfb.sh gives Xvfb with
// openbox. Use --benchmark_repetitions for medians.
#include "Platform/Sandbox.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/Hotkey.h"
#include "ThemeKit/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>

using namespace ScreenKit;

namespace {

double rssMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

struct Tool {
    QTemporaryDir home;
    std::unique_ptr<AppDelegate> shell;
    qint64 pressedAt = 0;
    QElapsedTimer clock;
    double rssBefore = 0;
    double rssAfter = 0;

    Tool() {
        qputenv("GT_DATA_DIR", home.path().toLocal8Bit());
        ThemeKit::Theme::shared().apply();
        shell = std::make_unique<AppDelegate>();
        Settings s = shell->a()->data().settings;
        s.welcomed = true;
        s.look = LookMode::off;
        s.shortcut = Shortcut::ctrlOptionS;
        shell->a()->setSettings(s);
        shell->applicationDidFinishLaunching();
        clock.start();
        // Timestamp the press as the app sees it, then let the shell act.
        Hotkey::action = [this] {
            pressedAt = clock.nsecsElapsed();
            shell->toggle();
        };
    }
};

Tool &tool() {
    static Tool *t = new Tool;
    return *t;
}

bool waitUntil(const std::function<bool()> &done, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

void BM_HotKeyToPanelMapped(benchmark::State &state) {
    Tool &t = tool();
    double fromPressMs = 0;
    int rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (t.shell->panel() && t.shell->panel()->isVisible()) t.shell->hide();
        waitUntil([&] { return !t.shell->panel() || !t.shell->panel()->windowHandle()->isExposed(); });
        QCoreApplication::processEvents();
        t.pressedAt = 0;
        const bool first = !t.shell->panel();
        if (first) t.rssBefore = rssMb();
        state.ResumeTiming();

        QProcess::startDetached(QStringLiteral("xdotool"),
                                {QStringLiteral("key"), QStringLiteral("ctrl+alt+s")});
        waitUntil([&] {
            return t.shell->panel() && t.shell->panel()->isVisible() &&
                   t.shell->panel()->windowHandle()->isExposed();
        });
        const qint64 end = t.clock.nsecsElapsed();

        state.PauseTiming();
        if (!t.pressedAt) {
            state.SkipWithError("the shortcut never arrived");
            break;
        }
        if (first) t.rssAfter = rssMb();
        fromPressMs += (end - t.pressedAt) / 1e6;
        ++rounds;
        state.ResumeTiming();
    }
    state.counters["press_to_mapped_ms"] = rounds ? fromPressMs / rounds : 0;
    state.counters["panel_rss_mb"] = t.rssAfter - t.rssBefore;
}
BENCHMARK(BM_HotKeyToPanelMapped)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    Platform::Sandbox::setOn(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
