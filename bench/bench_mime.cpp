// Reading fetched messages into mail records: 1,000 fixture messages per iteration (the fixtures in
// turn), reported as messages per second, and each fixture on its own.
#include "EmailKit/Transport/MIME.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

QList<QByteArray> &fixtures() {
    static QList<QByteArray> all = [] {
        QList<QByteArray> list;
        const QDir dir(QStringLiteral(HVN_FIXTURES "/mail"));
        for (const QString &name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly)) list.append(f.readAll());
        }
        return list;
    }();
    return all;
}

void BM_Parse1000Messages(benchmark::State &state) {
    const QList<QByteArray> &messages = fixtures();
    if (messages.isEmpty()) {
        state.SkipWithError("no fixture messages");
        return;
    }
    const QUuid account = QUuid::createUuid();
    qint64 bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const QByteArray &raw = messages[i % messages.size()];
            benchmark::DoNotOptimize(EmailKit::MIME::message(raw, account, quint32(i)));
            bytes += raw.size();
        }
    }
    state.counters["messages/s"] = benchmark::Counter(1000, benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_Parse1000Messages)->Unit(benchmark::kMillisecond);

void BM_ParseFixture(benchmark::State &state) {
    const QByteArray raw = fixtures().value(int(state.range(0)));
    const QUuid account = QUuid::createUuid();
    for (auto _ : state)
        benchmark::DoNotOptimize(EmailKit::MIME::message(raw, account, 1));
    state.SetBytesProcessed(state.iterations() * raw.size());
}
BENCHMARK(BM_ParseFixture)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// A digest-sized HTML newsletter made plain.
void BM_HtmlToText(benchmark::State &state) {
    QString html = QStringLiteral("<html><head><style>td{padding:0}</style></head><body>");
    while (html.size() < 60000)
        html += QStringLiteral(
            "<table><tr><td><p>Big sale&nbsp;&mdash; 40&#37; off <a href=\"https://shop.example/x\">"
            "everything</a> this week&hellip;</p></td></tr></table><!-- spacer --><br>");
    html += QStringLiteral("</body></html>");
    for (auto _ : state)
        benchmark::DoNotOptimize(EmailKit::MIME::cleanBody(EmailKit::MIME::htmlToText(html)));
    state.SetBytesProcessed(state.iterations() * html.size() * 2);
}
BENCHMARK(BM_HtmlToText)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
