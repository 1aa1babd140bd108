// The calendar feed's work on a school's whole export: reading it (which must stay linear in the
// text's size) and the whole conversion of one sync into the store's feed state and homework.
// Run: bench_feed --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
// BM_ReadVsLibical reads the same export with libical (Debian's build, linked by this benchmark
// only) in alternating rounds and reports our time over its time.
#include <libical/ical.h>

#include "CalendarKit/CalendarFeed/CalendarFeed.h"
#include "CalendarKit/CalendarFeed/ICSReader.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/Sandbox.h"
#include "Platform/Wake.h"
#include "bench/VersusPeer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>

using namespace CalendarKit;

namespace {

// A school year's export much like a real one: timed assignments in the school's zone with
// folded descriptions and links, all-day closings and short days, and club meetings.
QString schoolExport(int events) {
    QString text =
        QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Schoology Inc//Schoology "
                       "Calendar//EN\r\nBEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nEND:VTIMEZONE\r\n");
    const QDate first(2026, 9, 1);
    const QString notes =
        QStringLiteral("Read the chapter and answer the questions at the end\\, showing your "
                       "work.\\nSubmit a photo of each page before class. Late work loses ten "
                       "points a day\\; ask me if you need more time.");
    for (int i = 0; i < events; ++i) {
        const QDate day = first.addDays(i % 280);
        const QString date = day.toString(QStringLiteral("yyyyMMdd"));
        text +=
            QStringLiteral("BEGIN:VEVENT\r\nUID:sgy-%1@schoology.com\r\nDTSTAMP:20260820T120000Z\r\n").arg(i);
        switch (i % 10) {
        case 0:
            text += QStringLiteral(
                        "DTSTART;VALUE=DATE:%1\r\nDTEND;VALUE=DATE:%2\r\nSUMMARY:No School - Snow Day\r\n")
                        .arg(date, day.addDays(1).toString(QStringLiteral("yyyyMMdd")));
            break;
        case 1:
            text += QStringLiteral("DTSTART;VALUE=DATE:%1\r\nSUMMARY:Early Dismissal\r\n").arg(date);
            break;
        case 2:
        case 3:
            text +=
                QStringLiteral("DTSTART;TZID=America/New_York:%1T150000\r\nSUMMARY:Robotics club meeting\r\n")
                    .arg(date);
            break;
        default: {
            QString description = QStringLiteral("DESCRIPTION:") + notes;
            // Folded at 75 characters, as exporters write it.
            QString folded;
            for (qsizetype at = 0; at < description.size(); at += 74)
                folded += (at ? QStringLiteral("\r\n ") : QString()) + description.mid(at, 74);
            text +=
                QStringLiteral("DTSTART;TZID=America/New_York:%1T235900\r\nSUMMARY:Biology worksheet %2\r\n"
                               "URL:https://app.schoology.com/assignment/%2\r\n")
                    .arg(date)
                    .arg(i) +
                folded + QStringLiteral("\r\n");
        }
        }
        text += QStringLiteral("END:VEVENT\r\n");
    }
    return text + QStringLiteral("END:VCALENDAR\r\n");
}

// One event whose description is n characters, folded.
QString hugeDescription(qsizetype n) {
    QString text = QStringLiteral("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:big\r\nDESCRIPTION:");
    const QString chunk(74, QLatin1Char('x'));
    for (qsizetype at = 0; at < n; at += 74)
        text += (at ? QStringLiteral("\r\n ") : QString()) + chunk;
    return text + QStringLiteral("\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
}

Platform::Wake &noWake() {
    static Platform::Wake wake(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/hvn-no-bus"), QStringLiteral("no-bus")));
    return wake;
}

} // namespace

// Registered first: after the other runs the heap hands these multi-megabyte strings fresh pages
// each time, and the page faults, not the reading, would fill the figure.
static void BM_ReadHugeDescription(benchmark::State &state) {
    const QString text = hugeDescription(state.range(0));
    for (auto _ : state) {
        QList<CalendarEvent> events = ICSReader::events(text);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
    state.SetComplexityN(text.size());
}
BENCHMARK(BM_ReadHugeDescription)
    ->RangeMultiplier(4)
    ->Range(256 * 1024, 4 * 1024 * 1024)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

static void BM_ReadExport(benchmark::State &state) {
    const QString text = schoolExport(int(state.range(0)));
    for (auto _ : state) {
        QList<CalendarEvent> events = ICSReader::events(text);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
    state.SetComplexityN(text.size());
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_ReadExport)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// What our reader gives, read with libical: each event's UID, summary, description and URL as
// text, and its start and end as instants (a named zone from libical's own zone data).
size_t libicalRead(const QByteArray &utf8) {
    size_t seen = 0;
    icalcomponent *calendar = icalparser_parse_string(utf8.constData());
    if (!calendar) return 0;
    icaltimezone *utc = icaltimezone_get_utc_timezone();
    for (icalcomponent *e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
        for (const char *text :
             {icalcomponent_get_uid(e), icalcomponent_get_summary(e), icalcomponent_get_description(e)})
            seen += text ? strlen(text) : 0;
        if (icalproperty *url = icalcomponent_get_first_property(e, ICAL_URL_PROPERTY))
            seen += strlen(icalproperty_get_url(url));
        for (icalproperty_kind kind : {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY}) {
            icalproperty *p = icalcomponent_get_first_property(e, kind);
            if (!p) continue;
            const icaltimetype t = icalproperty_get_datetime_with_component(p, e);
            icaltimezone *zone = utc;
            if (icalparameter *tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
                if (icaltimezone *z = icaltimezone_get_builtin_timezone(icalparameter_get_tzid(tzid)))
                    zone = z;
            seen += size_t(icaltime_as_timet_with_zone(t, t.is_date ? utc : zone) & 1);
        }
    }
    icalcomponent_free(calendar);
    return seen;
}

// Ours and libical's over the same export.
static void BM_ReadVsLibical(benchmark::State &state) {
    const QString text = schoolExport(int(state.range(0)));
    const QByteArray utf8 = text.toUtf8();
    libicalRead(utf8); // loads libical's zone data once, as ours looks its zone up once
    versusPeer(
        state, "libical", PeerUnit::milliseconds,
        [&] {
            QList<CalendarEvent> events = ICSReader::events(text);
            benchmark::DoNotOptimize(events);
        },
        [&] { benchmark::DoNotOptimize(libicalRead(utf8)); });
}
BENCHMARK(BM_ReadVsLibical)
    ->Arg(5000)
    ->Arg(50000)
    ->UseManualTime()
    ->ComputeStatistics("min",
                        [](const std::vector<double> &v) {
                            return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
                        })
    ->Unit(benchmark::kMillisecond);

// The first sync of a 5,000-event export into a store that saves: read, sort, the three day
// tables, the assignment import (3,000 new items) and the two assignments to the store, each of
// which rebuilds the engine and writes data.json.
static void BM_FirstSync(benchmark::State &state) {
    const QString text = schoolExport(5000);
    QTemporaryDir dir;
    qputenv("BQ_DATA_DIR", dir.path().toLocal8Bit());
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(dir.filePath(QStringLiteral("data.json")));
        auto store = std::make_unique<CalendarStore>();
        CalendarFeed feed(noWake());
        feed.start(store.get());
        state.ResumeTiming();
        feed.apply(text);
        benchmark::DoNotOptimize(store->data().homework.size());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSync)->Unit(benchmark::kMillisecond);

// Every later sync of the same export: all items are matched, nothing moves, only lastSync
// changes.
static void BM_Resync(benchmark::State &state) {
    const QString text = schoolExport(5000);
    QTemporaryDir dir;
    qputenv("BQ_DATA_DIR", dir.path().toLocal8Bit());
    CalendarStore store;
    CalendarFeed feed(noWake());
    feed.start(&store);
    feed.apply(text);
    for (auto _ : state) {
        feed.apply(text);
        benchmark::DoNotOptimize(store.data().feed->lastSync);
    }
}
BENCHMARK(BM_Resync)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    // The school's zone and a day in the middle of the generated year.
    qputenv("TZ", "America/New_York");
    tzset();
    qputenv("BQ_FAKE_NOW", "2026-12-02 09:00");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    Platform::Sandbox::setOn(true); // the feed's keyring look-ups stay in memory
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
