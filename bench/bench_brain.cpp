// The basic brain over one digest run's worth of mail: 25 messages whose bodies are 60 KB each (the
// fetch limit), as ordinary prose without a question (every rule reads the whole body) and as one
// line without a sentence end (the summary's first piece is the whole body).
#include "EmailKit/Brain/BasicBrain.h"

#include <benchmark/benchmark.h>

namespace {

QList<EmailKit::MailMessage> run(const QString &body) {
    QList<EmailKit::MailMessage> messages;
    for (int i = 0; i < 25; ++i) {
        EmailKit::MailMessage m;
        m.accountID = QUuid::createUuid();
        m.uid = quint32(i + 1);
        m.fromName = QStringLiteral("Jordan Park");
        m.fromAddress = QStringLiteral("jordan.park@lincoln-high.k12.ca.us");
        m.subject = QStringLiteral("Notes from today");
        m.body = body;
        messages << m;
    }
    return messages;
}

QString fill(const QString &piece) {
    QString body;
    while (body.size() < 60000)
        body += piece;
    return body.left(60000);
}

void analyzeRun(benchmark::State &state, const QString &body) {
    const QList<EmailKit::MailMessage> messages = run(body);
    for (auto _ : state)
        for (const EmailKit::MailMessage &m : messages)
            benchmark::DoNotOptimize(EmailKit::BasicBrain::analyzeNow(m, QStringLiteral("Sam")));
    state.counters["messages/s"] = benchmark::Counter(25, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_BasicBrain25Prose(benchmark::State &state) {
    analyzeRun(state,
               fill(QStringLiteral("We went over chapter seven and the lab write-up is due next week. ")));
}

void BM_BasicBrain25OneLine(benchmark::State &state) {
    analyzeRun(state, fill(QStringLiteral("and then some more words without an end ")));
}

} // namespace

BENCHMARK(BM_BasicBrain25Prose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BasicBrain25OneLine)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
