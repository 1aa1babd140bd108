// The cost of the keyboard's reading order on a big page: a Tab press through the school's setup
// (the school, rotation and bell sections with the regular bell times' editor open; "stops" counts
// the stops of Tab), and one frame of a resize of that window (a pixel or so wider or narrower,
// laid out and the event loop run once). Both run with the app's theme, so its reading order, focus
// rules and window keys see every event as in the app.
#include "CalendarKit/Setup/BellSection.h"
#include "CalendarKit/Setup/RotationSection.h"
#include "CalendarKit/Setup/SchoolSection.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

using namespace CalendarKit;

namespace {

struct SetupPage {
    QTemporaryDir dir;
    std::unique_ptr<CalendarStore> store;
    QScrollArea window;

    SetupPage() {
        qputenv("BQ_DATA_DIR", dir.path().toLocal8Bit());
        qunsetenv("BQ_BLANK");
        store = std::make_unique<CalendarStore>();
        auto *page = new QWidget;
        auto *col = new QVBoxLayout(page);
        col->addWidget(new SchoolSection(*store, page));
        col->addWidget(new RotationSection(*store, page));
        auto *bells = new BellSection(*store, page);
        col->addWidget(bells);
        bells->setEditing(store->data().setup->regular().id);
        window.setWidget(page);
        window.setWidgetResizable(true);
        window.resize(900, 700);
        window.show();
        QApplication::setActiveWindow(&window);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    int stops() const {
        int n = 0;
        for (QWidget *w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain())
            n += (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled();
        return n;
    }
};

void press(int key) {
    QWidget *at = QApplication::focusWidget();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(at, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &up);
}

} // namespace

static void BM_Tab(benchmark::State &state) {
    SetupPage page;
    if (!QApplication::focusWidget()) press(Qt::Key_Tab);
    if (!QApplication::focusWidget()) {
        state.SkipWithError("no keyboard");
        return;
    }
    for (auto _ : state)
        press(Qt::Key_Tab);
    state.counters["stops"] = page.stops();
}
BENCHMARK(BM_Tab)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(7)->ReportAggregatesOnly(true);

static void BM_ResizeFrame(benchmark::State &state) {
    SetupPage page;
    int n = 0;
    for (auto _ : state) {
        page.window.resize(900 + (n++ % 40), 700);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ResizeFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    ThemeKit::Theme::shared().apply();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
