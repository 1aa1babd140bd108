// Reading fetched messages into mail records. Two sets: the small fixture messages of the tests
// (one to two kilobytes each) and a set of large messages, 100 KB to 2 MB, of the kinds that
// arrive with attachments (a newsletter in HTML, a photo, a PDF, a forwarded thread). Each set is
// reported as messages/s and bytes/s; each fixture and each large message also on its own.
// BM_VsGMime and BM_MessageVsGMime read the same messages with GMime (Debian's build, linked by
// this benchmark only) in alternating rounds and report our time over its time: per size class,
// and per message of a mixed set (HTML-only bodies, bare LF line ends, attachments).
// Run: bench_mime --benchmark_filter=VsGMime --benchmark_repetitions=9
//      --benchmark_report_aggregates_only=true
// GMime's headers come first: Qt's keyword macros break GLib's.
#include <gmime/gmime.h>

#include "EmailKit/Transport/MIME.h"
#include "bench/VersusPeer.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// The folder is read once, on the first call, and later calls return the same list. Since the sets
// are filled before a benchmark's timed loop starts, no disk reading is counted in a measurement.
QList<QByteArray> &fixtures() {
    static QList<QByteArray> all = [] {
        QList<QByteArray> list;
        const QDir dir(QStringLiteral(HVN_FIXTURES "/mail"));
        // Sorting by name keeps each index on the same message from run to run, which the
        // benchmarks that pick a fixture by number rely on.
        for (const QString &name : dir.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            // A file that can't be opened is left out, so the files after it move down one index.
            // A missing folder gives an empty list, which runSet and vsPeer report as "no
            // messages".
            if (f.open(QIODevice::ReadOnly)) list.append(f.readAll());
        }
        return list;
    }();
    return all;
}

// Base64 of n pseudo-random bytes in lines of 76, as mail programs write attachments.
QByteArray attachment(qsizetype n, quint32 seed) {
    // The generator is seeded by the caller, so the same n and seed give the same bytes in every
    // run and timings stay comparable.
    QRandomGenerator random(seed);
    QByteArray bytes(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        bytes[i] = char(random.bounded(256));
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    // Room for the text, two bytes for each full line's end and two more for a shorter last line,
    // so the loop never reallocates. For 290 KB: 296,960 bytes encode to 395,948 characters, which
    // fill 5,209 lines and leave 64 characters over, and 395,948 + 10,418 + 2 = 406,368 is the
    // exact size.
    lines.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        lines += encoded.mid(i, 76) + "\r\n";
    return lines;
}

// An HTML newsletter of about n bytes, quoted-printable like most senders write it.
QByteArray newsletterHtml(qsizetype n) {
    // The markup is written already encoded: =3D stands for an equals sign, =C3=A9 for the two
    // UTF-8 bytes of é, and an equals sign at a line's end is a soft break that the decoder
    // removes. The part that carries it must therefore declare quoted-printable.
    QByteArray html = "<html><head><style>td{padding:0} .x{color:#333}</style></head><body>\r\n";
    int row = 0;
    // Whole rows are added until n is reached, so the result runs over n by less than a row plus
    // the closing tags.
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

// Plain ASCII in CRLF lines, cut only at line ends, so the text passes n by less than one line.
QByteArray plainText(qsizetype n) {
    QByteArray text;
    int line = 0;
    while (text.size() < n)
        text += "Line " + QByteArray::number(line++) + " of the long message, with some words to read.\r\n";
    return text;
}

// Ends with the blank line that closes the header block, so callers append the body directly.
// contentType is pasted in raw and may carry further header lines, which is how the HTML-only
// samples add their transfer encoding. The Message-ID uses the subject's first six bytes in hex,
// so subjects that begin alike, such as "Weekly deals" and "Weekly", share an id.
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

// The boundary must equal the one named in the enclosing Content-Type, or a reader won't find the
// parts. Plain text comes before HTML, the standard order from simplest to richest. The line break
// before each boundary line belongs to the delimiter and not to the part's content.
QByteArray alternative(const QByteArray &boundary, qsizetype textBytes, qsizetype htmlBytes) {
    return "--" + boundary +
           "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
           plainText(textBytes) + "\r\n--" + boundary +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: "
           "quoted-printable\r\n\r\n" +
           newsletterHtml(htmlBytes) + "\r\n--" + boundary + "--\r\n";
}

// Builds two levels: an outer mixed part holding the text and HTML alternative first, then one
// base64 part per file. The levels need different boundaries, as the inner closing line would
// otherwise end the outer part too.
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
        // Sizes in files count bytes before encoding; base64 with its line ends adds about 37
        // percent. Raising the seed gives each file its own bytes, so two pictures of equal size
        // in one message still differ.
        m += attachment(size, seed++);
    }
    return m + "\r\n--mix-b0undary--\r\n";
}

// 100 KB, 400 KB, 1 MB and 2 MB messages, as mail clients meet them.
QList<QByteArray> &largeSet() {
    // Built once and in a fixed order: BM_ParseLarge picks from it by index, and mixedSet pairs
    // the same indexes with its own list of names.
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

// Shared by the set benchmarks and the single-message ones, which pass a list of one. One
// iteration reads the whole list once.
void runSet(benchmark::State &state, const QList<QByteArray> &messages) {
    if (messages.isEmpty()) {
        state.SkipWithError("no messages");
        return;
    }
    const QUuid account = QUuid::createUuid();
    qint64 bytesPerRound = 0;
    for (const QByteArray &raw : messages)
        bytesPerRound += raw.size();
    // DoNotOptimize keeps the compiler from dropping a record that nobody reads.
    for (auto _ : state)
        for (qsizetype i = 0; i < messages.size(); ++i)
            benchmark::DoNotOptimize(EmailKit::MIME::message(messages[i], account, quint32(i)));
    // The value given is the amount for one iteration; the library multiplies it by the iteration
    // count and divides by the measured time. Four messages over 100 iterations in 2 s give 200
    // messages/s. MB here means a million bytes.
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
// Both ends of DenseRange are included, so this makes seven runs, for indexes 0 to 6.
BENCHMARK(BM_ParseFixture)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_ParseLarge(benchmark::State &state) {
    runSet(state, {largeSet().value(int(state.range(0)))});
}
BENCHMARK(BM_ParseLarge)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// ---- against GMime ----

// An HTML-only newsletter of about n bytes as mail services send them: a head with styles, the
// conditional comments of mail layouts, nested tables, links, images and entities.
QByteArray htmlOnlyBody(qsizetype n) {
    // Quoted-printable like newsletterHtml, so it needs the same transfer encoding in its headers.
    // The comments and style blocks give an HTML reader content that must not show up as text.
    QByteArray html =
        "<!DOCTYPE html>\r\n<html><head><meta charset=3D\"utf-8\"><title>News</title>\r\n<style "
        "type=3D\"text/css\">body{margin:0} .btn{background:#0a6;color:#fff} @media (max-width:600px)"
        "{.col{width:100%!important}}</style>\r\n<!--[if mso]><style>table{border-collapse:collapse}"
        "</style><![endif]-->\r\n</head><body>\r\n";
    int row = 0;
    while (html.size() < n) {
        html += "<table role=3D\"presentation\" width=3D\"100%\" cellpadding=3D\"0\"><tr><td class=3D"
                "\"col\" style=3D\"padding:12px 24px;font-family:Arial,sans-serif\">\r\n<h2>Story " +
                QByteArray::number(row) +
                ": caf=C3=A9 &amp; more</h2>\r\n<p>Students&rsquo; picks this week&nbsp;&mdash; read "
                "<a href=3D\"https://news.example/s/" +
                QByteArray::number(row) +
                "?utm_source=3Dmail\">the whole story</a>&hellip;<br>\r\nSee &#8220;more&#8221; on =\r\n"
                "page&nbsp;" +
                QByteArray::number(row) +
                ".</p><img src=3D\"https://news.example/i.png\" alt=3D\"\" width=3D\"1\"></td></tr>"
                "</table>\r\n<!-- row end -->\r\n";
        // Raised only after the row is complete, so heading, link and page number in one row
        // agree.
        ++row;
    }
    return html + "<div class=3D\"footer\">&copy; 2026 News &middot; <a href=3D\"#\">Unsubscribe</a>"
                  "</div></body></html>\r\n";
}

// Works on its own copy, so the caller's message keeps its CRLF ends. Soft breaks in
// quoted-printable text become an equals sign and a bare LF, and each line gets one byte shorter.
QByteArray bareLf(QByteArray crlf) {
    return crlf.replace("\r\n", "\n");
}

// The name is not owned: it must point at text that lives as long as the program, as the string
// literals used here do.
struct Sample {
    const char *name;
    QByteArray raw;
};

// One set of many shapes from a few hundred bytes to 2 MB, with both kinds of line ends.
QList<Sample> &mixedSet() {
    // The position in this list is the argument of BM_MessageVsGMime. Fixtures come first, so
    // adding one moves the index of every generated message after it.
    static QList<Sample> all = [] {
        QList<Sample> list;
        const QList<QByteArray> &small = fixtures();
        for (qsizetype i = 0; i < small.size(); ++i)
            list.append({"fixture", small[i]});
        list.append({"plain 4 KB", headers("Note", "text/plain; charset=utf-8") + plainText(4 * 1024)});
        list.append(
            {"plain 4 KB LF", bareLf(headers("Note", "text/plain; charset=utf-8") + plainText(4 * 1024))});
        list.append(
            {"alternative 9 KB", headers("Club news", "multipart/alternative; boundary=\"alt-b0undary\"") +
                                     alternative("alt-b0undary", 3 * 1024, 5 * 1024)});
        // The second header line rides along in the content type, as headers() pastes it in before
        // the closing blank line.
        const QByteArray htmlOnly = "text/html; charset=utf-8\r\nContent-Transfer-Encoding: quoted-printable";
        list.append({"HTML only 15 KB", headers("Digest", htmlOnly) + htmlOnlyBody(15 * 1024)});
        list.append({"HTML only 40 KB", headers("Weekly", htmlOnly) + htmlOnlyBody(40 * 1024)});
        list.append({"HTML only 40 KB LF", bareLf(headers("Weekly", htmlOnly) + htmlOnlyBody(40 * 1024))});
        list.append({"HTML only 90 KB", headers("Monthly", htmlOnly) + htmlOnlyBody(90 * 1024)});
        list.append({"plain 60 KB LF",
                     bareLf(headers("Minutes", "text/plain; charset=utf-8") + plainText(60 * 1024))});
        list.append(
            {"alternative 30 KB", headers("Club news", "multipart/alternative; boundary=\"alt-b0undary\"") +
                                      alternative("alt-b0undary", 10 * 1024, 20 * 1024)});
        list.append({"alternative 80 KB LF",
                     bareLf(headers("Club news", "multipart/alternative; boundary=\"alt-b0undary\"") +
                            alternative("alt-b0undary", 20 * 1024, 60 * 1024))});
        // The 270 KB file becomes 368,640 base64 characters in 4,851 lines, 373,491 bytes with LF
        // ends; the text and HTML bring it to about 378 KB.
        list.append({"attachment 378 KB LF", bareLf(withAttachments("Slides", 3 * 1024, 9 * 1024,
                                                                    {{"application/pdf", 270 * 1024}}, 3))});
        // Must keep the order and at least the length of largeSet, since the loop below reads a
        // name for each of its messages.
        const char *largeNames[] = {"newsletter 100 KB", "photo 300 KB", "PDF and slides 1 MB",
                                    "forwarded thread 1.9 MB"};
        for (qsizetype i = 0; i < largeSet().size(); ++i)
            list.append({largeNames[i], largeSet()[i]});
        list.append({"forwarded thread 1.9 MB LF", bareLf(largeSet().last())});
        return list;
    }();
    return all;
}

// What our record holds, read with GMime: the sender and reply address, subject, date, ids and
// the list headers, and the first text/plain (else text/html) part decoded to UTF-8.
struct PeerTexts {
    GMimeObject *plain = nullptr;
    GMimeObject *html = nullptr;
};

// Walks the parts depth first and keeps the first of each kind. Because found is shared through
// the recursion, a plain part stops the loops on every level. In a mixed message holding an
// alternative and a PDF, the plain part is taken first and neither the HTML nor the PDF is
// visited. An HTML part alone doesn't stop the search, as plain text may still follow.
void peerCollect(GMimeObject *part, PeerTexts &found) {
    if (GMIME_IS_MULTIPART(part)) {
        GMimeMultipart *multi = GMIME_MULTIPART(part);
        for (int i = 0; i < g_mime_multipart_get_count(multi) && !found.plain; ++i)
            peerCollect(g_mime_multipart_get_part(multi, i), found);
        return;
    }
    // Text sent as an attachment is not the body, so it is passed over along with images and other
    // files.
    if (!GMIME_IS_TEXT_PART(part) || g_mime_part_is_attachment(GMIME_PART(part))) return;
    GMimeContentType *type = g_mime_object_get_content_type(part);
    if (g_mime_content_type_is_type(type, "text", "plain") && !found.plain) found.plain = part;
    if (g_mime_content_type_is_type(type, "text", "html") && !found.html) found.html = part;
}

// Asks GMime for each value so that its work is really done, and adds up the lengths. The sum
// means nothing by itself; it only gives the caller a result that depends on everything read. A
// message that can't be parsed gives 0.
size_t peerRead(const QByteArray &raw) {
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(raw.constData(), size_t(raw.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    size_t seen = 0;
    if (message) {
        for (InternetAddressList *list :
             {g_mime_message_get_from(message), g_mime_message_get_reply_to(message)})
            if (list && internet_address_list_length(list) > 0) {
                InternetAddress *a = internet_address_list_get_address(list, 0);
                const char *name = internet_address_get_name(a);
                seen += name ? strlen(name) : 0;
                // An address can also be a group, which has a name but no mailbox address, so the
                // type is checked before the cast.
                if (INTERNET_ADDRESS_IS_MAILBOX(a))
                    seen += strlen(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)));
            }
        if (const char *subject = g_mime_message_get_subject(message)) seen += strlen(subject);
        if (GDateTime *date = g_mime_message_get_date(message)) seen += size_t(g_date_time_to_unix(date) & 1);
        if (const char *id = g_mime_message_get_message_id(message)) seen += strlen(id);
        for (const char *name : {"References", "List-Id", "List-Unsubscribe", "Precedence", "Auto-Submitted"})
            if (const char *v = g_mime_object_get_header(GMIME_OBJECT(message), name)) seen += strlen(v);
        PeerTexts found;
        if (GMimeObject *body = g_mime_message_get_mime_part(message)) peerCollect(body, found);
        // Plain text wins and HTML is the fallback. The cast holds because peerCollect stores text
        // parts only.
        if (GMimeObject *text = found.plain ? found.plain : found.html) {
            char *utf8 = g_mime_text_part_get_text(GMIME_TEXT_PART(text));
            seen += utf8 ? strlen(utf8) : 0;
            // The decoded text is a new string owned by the caller, unlike the header values
            // above, which belong to the message. g_free accepts null.
            g_free(utf8);
        }
        // Released only after the text was taken, since found points into the message.
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    return seen;
}

// Our reading and GMime's over the same messages.
void vsPeer(benchmark::State &state, const QList<QByteArray> &messages) {
    // A size class can turn out empty; stopping here avoids comparing two readings of nothing.
    if (messages.isEmpty()) {
        state.SkipWithError("no messages");
        return;
    }
    const QUuid account = QUuid::createUuid();
    // Both sides loop over the same list in the same order, and the account id is made beforehand,
    // so neither side's time includes setup.
    versusPeer(
        state, "gmime", PeerUnit::microseconds,
        [&] {
            for (qsizetype i = 0; i < messages.size(); ++i)
                benchmark::DoNotOptimize(EmailKit::MIME::message(messages[i], account, quint32(i)));
        },
        [&] {
            for (const QByteArray &raw : messages)
                benchmark::DoNotOptimize(peerRead(raw));
        });
}

// Size classes by the whole raw message.
constexpr std::array<std::pair<qsizetype, qsizetype>, 4> sizeClasses = {
    {{0, 10 * 1024}, {10 * 1024, 100 * 1024}, {100 * 1024, 1024 * 1024}, {1024 * 1024, 3 * 1024 * 1024}}};

void BM_ClassVsGMime(benchmark::State &state) {
    const auto [low, high] = sizeClasses[size_t(state.range(0))];
    QList<QByteArray> messages;
    // The lower bound is included and the upper one is not, so a message of exactly 10,240 bytes
    // counts once, in the second class. In the PDF and slides message the two files alone encode
    // to 630,570 and 420,380 bytes, more than 1,048,576 together, which puts it in the last class.
    for (const Sample &s : mixedSet())
        if (s.raw.size() >= low && s.raw.size() < high) messages.append(s.raw);
    state.SetLabel(QStringLiteral("%1-%2 KB, %3 messages")
                       .arg(low / 1024)
                       .arg(high / 1024)
                       .arg(messages.size())
                       .toStdString());
    vsPeer(state, messages);
}

void BM_MessageVsGMime(benchmark::State &state) {
    const Sample &s = mixedSet().at(state.range(0));
    state.SetLabel(
        QStringLiteral("%1 (%2 bytes)").arg(QLatin1String(s.name)).arg(s.raw.size()).toStdString());
    vsPeer(state, {s.raw});
}

// Gives the fastest repetition, the one least disturbed by other work on the machine: 5.1, 4.8 and
// 6.0 give 4.8. The empty check is needed because min_element would return the end, which can't be
// read.
double minimum(const std::vector<double> &v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// Runs before main, for its effects only. These two are registered by call because the last index
// depends on how many messages mixedSet holds, known only at run time. That also builds every set
// at each start, whatever the filter selects.
const int registered = [] {
    // GMime must be initialized before its first use, and no benchmark runs before main.
    g_mime_init();
    benchmark::RegisterBenchmark("BM_ClassVsGMime", BM_ClassVsGMime)
        ->DenseRange(0, int(sizeClasses.size()) - 1)
        ->UseManualTime()
        ->ComputeStatistics("min", minimum)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_MessageVsGMime", BM_MessageVsGMime)
        ->DenseRange(0, int(mixedSet().size()) - 1)
        ->UseManualTime()
        ->ComputeStatistics("min", minimum)
        ->Unit(benchmark::kMicrosecond);
    return 0;
}();

// A digest-sized HTML newsletter made plain.
void BM_HtmlToText(benchmark::State &state) {
    // A QString holding plain characters, not quoted-printable, so only the HTML conversion and
    // the cleaning after it are timed, without MIME decoding.
    QString html = QStringLiteral("<html><head><style>td{padding:0}</style></head><body>");
    while (html.size() < 60000)
        html += QStringLiteral(
            "<table><tr><td><p>Big sale&nbsp;&mdash; 40&#37; off <a href=\"https://shop.example/x\">"
            "everything</a> this week&hellip;</p></td></tr></table><!-- spacer --><br>");
    html += QStringLiteral("</body></html>");
    for (auto _ : state)
        benchmark::DoNotOptimize(EmailKit::MIME::cleanBody(EmailKit::MIME::htmlToText(html)));
    // Counts UTF-16 storage at two bytes a character, so a text of 60,000 characters is 120,000
    // bytes per iteration.
    state.SetBytesProcessed(state.iterations() * html.size() * 2);
}
BENCHMARK(BM_HtmlToText)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
