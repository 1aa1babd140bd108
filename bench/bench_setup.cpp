// Typing into the setup: one keystroke in the name field of the preset school's regular bell
// times, with the school, rotation and bell sections on screen and that set's editor open. Each
// keystroke is one store write: data.json saved, engine rebuilt, every section brought up to date.
// 40 characters are typed, then the name is put back (untimed) and typing starts again.
#include "CalendarKit/Setup/BellSection.h"
#include "CalendarKit/Setup/RotationSection.h"
#include "CalendarKit/Setup/ScheduleEditor.h"
#include "CalendarKit/Setup/SchoolSection.h"
#include "CalendarKit/Store/CalendarStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

using namespace CalendarKit;

static void BM_TypeScheduleName(benchmark::State &state) {
    QTemporaryDir dir;
    qputenv("BQ_DATA_DIR", dir.path().toLocal8Bit());
    qunsetenv("BQ_BLANK");
    CalendarStore store;
    QWidget window;
    auto *col = new QVBoxLayout(&window);
    col->addWidget(new SchoolSection(store, &window));
    col->addWidget(new RotationSection(store, &window));
    auto *bells = new BellSection(store, &window);
    col->addWidget(bells);
    const QUuid regular = store.data().setup->regular().id;
    bells->setEditing(regular);
    window.show();
    QLineEdit *field = bells->openEditor()->nameField();
    field->setFocus();
    const QString original = field->text();
    const QString typed = QStringLiteral("Regular bell times for every usual day!!");
    int n = 0;
    for (auto _ : state) {
        const QChar c = typed.at(n % typed.size());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
        if (++n % typed.size() == 0) {
            state.PauseTiming();
            if (store.data().setup->regular().name != original + typed)
                state.SkipWithError("keystrokes lost");
            field->setText(original);
            store.update([&](SchoolSetup &s) {
                for (BellSchedule &b : s.schedules)
                    if (b.id == regular) b.name = original;
            });
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
    state.counters["keystrokes"] = n;
}
BENCHMARK(BM_TypeScheduleName)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(400)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
