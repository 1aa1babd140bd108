// Reading fetched messages into mail records. Two sets: the small fixture messages of the tests
// (one to two kilobytes each) and a set of large messages, 100 KB to 2 MB, of the kinds that
// arrive with attachments (a newsletter in HTML, a photo, a PDF, a forwarded thread). Each set is
// reported as messages/s and bytes/s; each fixture and each large message also on its own.
#include "EmailKit/Transport/MIME.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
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

// Base64 of n pseudo-random bytes in lines of 76, as mail programs write attachments.
QByteArray attachment(qsizetype n, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = char(random.bounded(256));
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    lines.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        lines += encoded.mid(i, 76) + "\r\n";
    return lines;
}

// An HTML newsletter of about n bytes, quoted-printable like most senders write it.
QByteArray newsletterHtml(qsizetype n) {
    QByteArray html = "<html><head><style>td{padding:0} .x{color:#333}</style></head><body>\r\n";
    int row = 0;
    while (html.size() < n) {
        html += "<table width=3D\"100%\"><tr><td class=3D\"x\"><p>Caf=C3=A9 deal " +
                QByteArray::number(row++) +
                "&nbsp;&mdash; 40&#37; off <a href=3D\"https://shop.example/item?id=3D" +
                QByteArray::number(row) +
                "\">everything</a> this week&hellip; &copy; Shop</p></td></tr></table>=\r\n<!-- spacer "
                "--><br>\r\n";
    }
    return html + "</body></html>\r\n";
}

QByteArray plainText(qsizetype n) {
    QByteArray text;
    int line = 0;
    while (text.size() < n)
        text += "Line " + QByteArray::number(line++) + " of the long message, with some words to read.\r\n";
    return text;
}

QByteArray headers(const QByteArray &subject, const QByteArray &contentType) {
    return "Return-Path: <news@shop.example>\r\n"
           "Received: from mx.shop.example (mx.shop.example [192.0.2.1])\r\n"
           "\tby mail.example.com with ESMTPS id 1234\r\n"
           "\tfor <ana@example.com>; Tue, 10 Nov 2026 08:00:00 +0000\r\n"
           "From: \"Shop News\" <news@shop.example>\r\n"
           "To: ana@example.com\r\n"
           "Subject: " +
           subject +
           "\r\n"
           "Date: Tue, 10 Nov 2026 08:00:00 +0000\r\n"
           "Message-ID: <big-" +
           subject.toHex().left(12) +
           "@shop.example>\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: " +
           contentType + "\r\n\r\n";
}

QByteArray alternative(const QByteArray &boundary, qsizetype textBytes, qsizetype htmlBytes) {
    return "--" + boundary +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
           plainText(textBytes) + "\r\n--" + boundary +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: "
           "quoted-printable\r\n\r\n" +
           newsletterHtml(htmlBytes) + "\r\n--" + boundary + "--\r\n";
}

QByteArray withAttachments(const QByteArray &subject, qsizetype textBytes, qsizetype htmlBytes,
                           const QList<std::pair<QByteArray, qsizetype>> &files, quint32 seed) {
    QByteArray m = headers(subject, "multipart/mixed; boundary=\"mix-b0undary\"");
    m += "This is a multi-part message in MIME format.\r\n--mix-b0undary\r\n"
         "Content-Type: multipart/alternative; boundary=\"alt-b0undary\"\r\n\r\n";
    m += alternative("alt-b0undary", textBytes, htmlBytes);
    for (const auto &[type, size] : files) {
        m += "\r\n--mix-b0undary\r\nContent-Type: " + type +
             "\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; "
             "filename=\"file\"\r\n\r\n";
        m += attachment(size, seed++);
    }
    return m + "\r\n--mix-b0undary--\r\n";
}

// 100 KB, 400 KB, 1 MB and 2 MB messages, as mail clients meet them.
QList<QByteArray> &largeSet() {
    static QList<QByteArray> all = [] {
        QList<QByteArray> list;
        // A newsletter whose whole size is its HTML.
        list.append(headers("Weekly deals", "multipart/alternative; boundary=\"alt-b0undary\"") +
                    alternative("alt-b0undary", 8 * 1024, 92 * 1024));
        // A note with a photo.
        list.append(
            withAttachments("Photos from the trip", 2 * 1024, 6 * 1024, {{"image/jpeg", 290 * 1024}}, 1));
        // A teacher's mail with a PDF and a slide deck.
        list.append(withAttachments(
            "Unit 4 handouts", 4 * 1024, 12 * 1024,
            {{"application/pdf", 450 * 1024}, {"application/vnd.ms-powerpoint", 300 * 1024}}, 7));
        // A long thread forwarded with several pictures.
        list.append(withAttachments(
            "Fwd: the whole thread", 60 * 1024, 120 * 1024,
            {{"image/png", 400 * 1024}, {"image/png", 400 * 1024}, {"image/jpeg", 500 * 1024}}, 11));
        return list;
    }();
    return all;
}

void runSet(benchmark::State &state, const QList<QByteArray> &messages) {
    if (messages.isEmpty()) {
        state.SkipWithError("no messages");
        return;
    }
    const QUuid account = QUuid::createUuid();
    qint64 bytesPerRound = 0;
    for (const QByteArray &raw : messages)
        bytesPerRound += raw.size();
    for (auto _ : state)
        for (qsizetype i = 0; i < messages.size(); ++i)
            benchmark::DoNotOptimize(EmailKit::MIME::message(messages[i], account, quint32(i)));
    state.counters["messages/s"] =
        benchmark::Counter(double(messages.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] =
        benchmark::Counter(double(bytesPerRound) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_SmallSet(benchmark::State &state) {
    runSet(state, fixtures());
}
BENCHMARK(BM_SmallSet)->Unit(benchmark::kMicrosecond);

void BM_LargeSet(benchmark::State &state) {
    runSet(state, largeSet());
}
BENCHMARK(BM_LargeSet)->Unit(benchmark::kMillisecond);

void BM_ParseFixture(benchmark::State &state) {
    runSet(state, {fixtures().value(int(state.range(0)))});
}
BENCHMARK(BM_ParseFixture)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_ParseLarge(benchmark::State &state) {
    runSet(state, {largeSet().value(int(state.range(0)))});
}
BENCHMARK(BM_ParseLarge)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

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
