// One whole look at a 1920x1080 screen full of UI text (the window picture of another client, the text
// reading and the found items) against the text reading alone on the same picture, in the same run.
// Without a display of that size it restarts itself under bench/look-xvfb.sh; the window it looks at
// is this program again, started with --window. Reports the look's peak resident memory and the
// resident memory after the reader let Tesseract go (the release delay is shortened to one second
// here; the memory figure is the real one after the release). Use --benchmark_repetitions for medians;
// only the first repetition starts from a process that never read. HVN_BENCH_SMAPS=file keeps
// /proc/self/smaps before the look (file.before) and after the release (file). bench/look-app.sh
// measures the same in the real app.
#include "Platform/RunningApp.h"
#include "Platform/TextRecognizer.h"
#include "ScreenKit/Capture/Capture.h"
#include "ScreenKit/Capture/Reader.h"
#include "ScreenKit/Capture/ScreenLook.h"
#include "TextFixture.h"

#include <QApplication>
#include <QCoroTask>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

double statusMb(const char *key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// Resets the peak resident size so that VmHWM tells the peak of what follows.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Where the memory is, mapping by mapping, for a closer look: HVN_BENCH_SMAPS names the file.
void keepSmaps(const QString &suffix) {
    const QString keep = qEnvironmentVariable("HVN_BENCH_SMAPS");
    if (keep.isEmpty()) return;
    QFile from(QStringLiteral("/proc/self/smaps")), to(keep + suffix);
    if (from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly | QIODevice::Truncate))
        to.write(from.readAll());
}

class TextScreen : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const QList<TextFixture::Panel> panels = TextFixture::panels();
        // Two columns of panels, repeated down the screen.
        for (int column = 0; column < 2; ++column) {
            p.save();
            p.translate(column * width() / 2, 0);
            p.setClipRect(0, 0, width() / 2, height());
            for (int y = 0; y < height();)
                y += TextFixture::paint(p, panels, width() / 2, y);
            p.restore();
        }
    }
};

int runWindow(int argc, char **argv) {
    QApplication app(argc, argv);
    TextScreen screen;
    screen.setWindowTitle(QStringLiteral("Notes"));
    screen.setGeometry(QGuiApplication::primaryScreen()->geometry());
    screen.show();
    QTimer::singleShot(500, [] {
        std::puts("READY");
        std::fflush(stdout);
    });
    return app.exec();
}

QProcess *window = nullptr;

std::optional<Platform::RunningApp> target() {
    return Platform::RunningApp{window->processId(), "Notes", {}};
}

QImage capture() {
    return QCoro::waitFor(ScreenKit::Capture::take(target(), false)).image;
}

void BM_TesseractAlone(benchmark::State &state) {
    const QImage picture = capture();
    Platform::TextRecognizer &reader = Platform::TextRecognizer::shared();
    reader.lines(picture); // loaded before timing, as the look below finds it
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.lines(picture));
    state.counters["width"] = picture.width();
    state.counters["height"] = picture.height();
}

void BM_WholeLook(benchmark::State &state) {
    Platform::TextRecognizer::shared().lines(capture());
    size_t lines = 0, found = 0;
    for (auto _ : state) {
        const ScreenKit::Shot shot = QCoro::waitFor(ScreenKit::Capture::take(target(), false));
        const QStringList read = QCoro::waitFor(ScreenKit::Reader::lines(shot.image));
        const QList<ScreenKit::Found> items = ScreenKit::Reader::found(read);
        lines = size_t(read.size());
        found = size_t(items.size());
    }
    state.counters["lines"] = double(lines);
    state.counters["found"] = double(found);
}

// What keeping the read look costs the main thread: the picture to its JPEG and preview.
void BM_PackLook(benchmark::State &state) {
    const QImage picture = capture();
    size_t bytes = 0;
    for (auto _ : state) {
        ScreenKit::ScreenLook look;
        look.image = picture;
        look.pack();
        bytes = size_t(look.jpeg.size() + look.preview.sizeInBytes());
    }
    state.counters["kept_kib"] = double(bytes) / 1024;
    state.counters["picture_kib"] = double(picture.sizeInBytes()) / 1024;
}

// One cold look (Tesseract loaded inside it), its peak memory, and the memory once the reader let go,
// with the look kept as the panel keeps it while it is shown.
void BM_LookMemory(benchmark::State &state) {
    Platform::TextRecognizer &reader = Platform::TextRecognizer::shared();
    for (auto _ : state) {
        reader.release();
        const double before = statusMb("VmRSS:");
        keepSmaps(QStringLiteral(".before"));
        resetPeak();
        std::optional<ScreenKit::ScreenLook> look;
        {
            const ScreenKit::Shot shot = QCoro::waitFor(ScreenKit::Capture::take(target(), false));
            look = ScreenKit::ScreenLook{shot.image, shot.app, shot.title, std::nullopt, shot.whole, {}, {}};
            look->lines = QCoro::waitFor(ScreenKit::Reader::lines(shot.image));
            look->found = ScreenKit::Reader::found(look->lines);
            look->pack();
        }
        const double peak = statusMb("VmHWM:");
        state.PauseTiming();
        reader.setReleaseDelay(1s);
        QSignalSpy released(&reader, &Platform::TextRecognizer::released);
        released.wait(10000);
        const double after = statusMb("VmRSS:");
        keepSmaps(QString());
        reader.setReleaseDelay(60s);
        state.ResumeTiming();
        benchmark::DoNotOptimize(look);
        state.counters["rss_before_mb"] = before;
        state.counters["peak_rss_mb"] = peak;
        state.counters["rss_after_release_mb"] = after;
    }
}

// Wall time: the look reads on the thread pool while the main thread waits.
BENCHMARK(BM_TesseractAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_WholeLook)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_PackLook)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LookMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc > 1 && qstrcmp(argv[1], "--window") == 0) return runWindow(argc, argv);
    if (!qEnvironmentVariableIsSet("HVN_LOOK_DISPLAY")) {
        setenv("HVN_LOOK_DISPLAY", "1", 1);
        std::vector<char *> args{const_cast<char *>(HVN_BENCH_DIR "/look-xvfb.sh")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execv(args[0], args.data());
        std::perror("look-xvfb.sh");
        return 1;
    }
    QApplication app(argc, argv);
    window = new QProcess;
    window->setProgram(QCoreApplication::applicationFilePath());
    window->setArguments({"--window"});
    window->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window->start();
    if (!window->waitForReadyRead(20000)) {
        std::fputs("the text window did not start\n", stderr);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window->kill();
    window->waitForFinished();
    return 0;
}
