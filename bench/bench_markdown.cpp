// A streamed answer of 4,000 tokens drawn update by update (offscreen platform, 540 points wide).
//   LastUpdate: the cost of the update that adds the 4,000th token: parse the whole text, fill the
//               changed block and lay the view out again;
//   WholeAnswer: drawing the finished answer from nothing, as a view that rebuilt every block would
//                at each update.
#include "ScreenKit/Screens/MarkdownView.h"

#include <QApplication>
#include <QLayout>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace ScreenKit;

namespace {

constexpr int tokens = 4000;

// An answer the way the model writes one: headings, paragraphs with bold, bullets, numbered steps,
// the odd code block; cut into pieces of about four characters, the size of a token.
QStringList answerTokens() {
    QString text;
    int section = 0;
    while (text.size() < tokens * 4) {
        ++section;
        text += QStringLiteral("## Part %1: **cell respiration** review\n\n").arg(section);
        text +=
            QStringLiteral("Glycolysis splits one **glucose** molecule into two *pyruvate* molecules in the "
                           "cytoplasm, making a small amount of ATP and NADH along the way.\n\n");
        for (int i = 1; i <= 4; ++i)
            text += QStringLiteral("- Step %1: read pages %2–%3 and write **one** sentence\n")
                        .arg(i)
                        .arg(140 + i * 3)
                        .arg(143 + i * 3);
        text += QStringLiteral("  - a nested note with `code`\n\n");
        for (int i = 1; i <= 3; ++i)
            text += QStringLiteral("%1. Answer question %1 on the worksheet\n").arg(i);
        if (section % 4 == 0) text += QStringLiteral("\n```\nATP = 36 per glucose\n```\n");
        text += u'\n';
    }
    // It ends in a long paragraph, the block that grows at each of the last updates.
    text += QStringLiteral("In short, ");
    while (text.size() < tokens * 4 + 1200)
        text += QStringLiteral("the **Krebs cycle** and the chain ");
    QStringList out;
    for (qsizetype i = 0; i < text.size(); i += 4)
        out << text.mid(i, 4);
    return out.mid(0, tokens);
}

QString prefix(const QStringList &pieces, int count) {
    return pieces.mid(0, count).join(QString());
}

void settle(QWidget &window) {
    window.layout()->activate();
    QApplication::sendPostedEvents();
}

} // namespace

static void BM_LastUpdate(benchmark::State &state) {
    const QStringList pieces = answerTokens();
    const QString before = prefix(pieces, tokens - 1);
    const QString last = prefix(pieces, tokens);
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *view = new MarkdownView;
    column->addWidget(view);
    window.setFixedWidth(540);
    window.show();
    // Stream the answer up to the last update.
    for (int n = 1; n < tokens; n += 40) {
        view->setText(prefix(pieces, n));
        settle(window);
    }
    for (auto _ : state) {
        state.PauseTiming();
        view->setText(before);
        settle(window);
        state.ResumeTiming();
        view->setText(last);
        settle(window);
        benchmark::DoNotOptimize(window.height());
    }
    state.counters["blocks"] = double(view->shownBlocks().size());
    state.counters["chars"] = double(last.size());
}
BENCHMARK(BM_LastUpdate)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

static void BM_WholeAnswer(benchmark::State &state) {
    const QString text = prefix(answerTokens(), tokens);
    for (auto _ : state) {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *view = new MarkdownView(text);
        column->addWidget(view);
        window.setFixedWidth(540);
        window.show();
        settle(window);
        benchmark::DoNotOptimize(window.height());
    }
}
BENCHMARK(BM_WholeAnswer)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
