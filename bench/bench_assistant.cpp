// One 4,000-token answer streamed from a loopback Claude server (on a thread of its own) through the
// Claude chat into the assistant's conversation. What counts is the main thread's CPU time per
// update: the time between two updates that the main thread spent reading, parsing and storing the
// answer so far. It must stay far below a frame to the end of the answer (no cost that grows with the
// answer's length), so the median over the first and the last 400 updates are reported side by side.
#include "AssistantFixture.h"
#include "Platform/AwaitTask.h"
#include "Platform/ClaudeClient.h"
#include "Platform/Defaults.h"
#include "Platform/Sandbox.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/Keychain.h"
#include "servers/FakeHttpServer.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

constexpr int tokens = 4000;

double threadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The answer's events in pieces of 40 tokens, 2 ms apart, as a fast model would send them.
QList<FakeHttpServer::Piece> answerPieces() {
    QList<FakeHttpServer::Piece> pieces;
    QByteArray piece;
    for (int i = 0; i < tokens; ++i) {
        piece += AssistantFixture::claudeDelta(i % 12 == 11 ? QStringLiteral("word.\n\n")
                                                            : QStringLiteral("word "));
        if (i % 40 == 39) {
            pieces << FakeHttpServer::Piece{piece, 2};
            piece.clear();
        }
    }
    pieces << FakeHttpServer::Piece{piece + AssistantFixture::claudeEnd(), 2};
    return pieces;
}

void BM_AssistantStreams4000Tokens(benchmark::State &state) {
    QTemporaryDir data;
    qputenv("GT_DATA_DIR", data.path().toLocal8Bit());
    Platform::Sandbox::setOn(true);

    QThread serverThread;
    serverThread.start();
    QObject inThread;
    inThread.moveToThread(&serverThread);
    FakeHttpServer *server = nullptr;
    const QList<FakeHttpServer::Piece> pieces = answerPieces();
    QMetaObject::invokeMethod(
        &inThread,
        [&] {
            server = new FakeHttpServer;
            server->onRequest([pieces](const FakeHttpServer::Request &) {
                return FakeHttpServer::chunked(200, pieces, "text/event-stream");
            });
        },
        Qt::BlockingQueuedConnection);
    Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey, server->base());
    awaitTask(
        ScreenKit::Keychain::setAsync(QStringLiteral("sk-bench"), ScreenKit::Keychain::claudeKeyAccount));

    std::vector<double> first, last, all;
    for (auto _ : state) {
        ScreenKit::Assistant assistant;
        ScreenKit::Settings settings;
        settings.useClaude = true;
        assistant.setSettings(settings);
        std::vector<double> deltas;
        double previous = -1;
        QObject::connect(&assistant, &ScreenKit::Assistant::messageChanged, &assistant, [&](const QUuid &) {
            const double now = threadCpuUs();
            if (previous >= 0) deltas.push_back(now - previous);
            previous = now;
        });
        QEventLoop loop;
        QObject::connect(&assistant, &ScreenKit::Assistant::answeringChanged, &loop, [&] {
            if (!assistant.answering()) loop.quit();
        });
        assistant.ask(QStringLiteral("Write a long essay."));
        loop.exec();
        if (assistant.messages().last().failed) {
            state.SkipWithError("the answer failed");
            break;
        }
        benchmark::DoNotOptimize(assistant.messages().last().text.size());
        deltas.pop_back(); // the finish, after the stream's end
        first.insert(first.end(), deltas.begin(), deltas.begin() + 400);
        last.insert(last.end(), deltas.end() - 400, deltas.end());
        all.insert(all.end(), deltas.begin(), deltas.end());
    }
    state.counters["updates"] = double(all.size()) / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["ui_us_per_update_first400"] = median(first);
    state.counters["ui_us_per_update_last400"] = median(last);
    state.counters["ui_us_per_update_median"] = median(all);
    state.counters["ui_us_per_update_max_last400"] =
        last.empty() ? 0 : *std::max_element(last.begin(), last.end());

    QMetaObject::invokeMethod(
        &inThread, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
}

} // namespace

BENCHMARK(BM_AssistantStreams4000Tokens)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
