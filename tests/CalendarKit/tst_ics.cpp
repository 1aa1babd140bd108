// The iCalendar reader: line ends, unfolding, content lines, escapes, times and the days an event
// covers. Runs in New York time (see feed.cmake).
#include "CalendarKit/CalendarFeed/ICSReader.h"

#include <QFile>
#include <QTest>
#include <cstdio>

using namespace CalendarKit;

namespace {

// HVN_FIXTURES is a string literal that the compiler joins to the rest of the path. The file is
// opened without the Text flag, so CR LF pairs arrive unchanged, which matters for a reader that
// has to deal with them.
QString fixture(const QString &name) {
    QFile f(QStringLiteral(HVN_FIXTURES "/feed/") + name);
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(f.readAll());
}

// Written in UTC, so the expected strings show the exact moment whatever zone the reader attached
// to it. A missing time becomes "-".
QString instant(const std::optional<QDateTime> &t) {
    return t ? t->toUTC().toString(Qt::ISODate) : QStringLiteral("-");
}

// One event on one line, so a table row shows every field.
QString render(const CalendarEvent &e) {
    // The seven fields always come in this order, empty ones included. An event with nothing but
    // the UID "a" reads "a||||-|-|timed".
    return QStringList{e.uid,
                       e.title,
                       e.notes,
                       e.link,
                       instant(e.start),
                       instant(e.end),
                       e.allDay ? QStringLiteral("all-day") : QStringLiteral("timed")}
        .join(QLatin1Char('|'));
}

QStringList render(const QList<CalendarEvent> &events) {
    QStringList out;
    for (const CalendarEvent &e : events)
        out << render(e);
    return out;
}

// The strings end in Z, so they are read as UTC and do not shift with the zone the tests run in.
QDateTime utc(const char *iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

} // namespace

// Most expected values depend on New York being the device's zone: five hours behind UTC in
// winter, four in summer. An all-day event is placed at local noon, so it appears as 17:00Z in
// December and as 16:00Z in September. In another zone these rows fail.
class TstIcs : public QObject {
    Q_OBJECT
private slots:
    void fixtures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("events");
        // The clock change in tz-4 works out as 03:30 CDT, five hours behind UTC, so 08:30Z. In
        // tz-5 14:00Z is 09:00 in New York, the same fallback that the unknown zone gets.
        QTest::newRow("TZID")
            << "tzid.ics"
            << QStringList{"tz-1|Quiz in New York|||2026-12-04T04:59:00Z|2026-12-04T05:59:00Z|timed",
                           "tz-2|Quoted zone|||2026-12-03T08:00:00Z|-|timed",
                           // An unknown zone reads the digits in the device's zone.
                           "tz-3|Unknown zone|||2026-12-04T04:59:00Z|-|timed",
                           // 02:30 doesn't exist that night: read as 03:30 CDT.
                           "tz-4|Hour the clocks skip|||2026-03-08T08:30:00Z|-|timed",
                           // Never looked up as a file: the device's zone.
                           "tz-5|Path for a zone|||2026-12-03T14:00:00Z|-|timed"};
        // Only a capital Z means UTC: z-3 is 04:59 in New York and so 09:59Z. A T without a time
        // is local midnight, 05:00Z. In z-5 the start cannot be read, yet the event is kept along
        // with its end.
        QTest::newRow("UTC") << "utc.ics"
                             << QStringList{"z-1|Late quiz|||2026-12-04T04:59:00Z|2026-12-04T05:59:00Z|timed",
                                            "z-2|No seconds|||2026-12-04T15:30:00Z|-|timed",
                                            "z-3|Lower-case z is local|||2026-12-04T09:59:00Z|-|timed",
                                            "z-4|A T and no time|||2026-12-04T05:00:00Z|-|timed",
                                            "z-5|Too few digits|||-|2026-12-04T06:00:00Z|timed"};
        // The reader passes the end on as it was given, even when it equals the start. Leaving out
        // the end day and limiting the length is done later, by CalendarEvent::days.
        QTest::newRow("all-day")
            << "allday.ics"
            << QStringList{"day-1|No School - Snow Day|||2026-12-08T17:00:00Z|-|all-day",
                           "day-2|Bare date|||2026-12-08T17:00:00Z|-|all-day",
                           "day-3|Winter Recess|||2026-12-21T17:00:00Z|2026-12-23T17:00:00Z|all-day",
                           "day-4|End on the start|||2026-12-21T17:00:00Z|2026-12-21T17:00:00Z|all-day",
                           "day-5|Sixty days|||2026-09-01T16:00:00Z|2026-10-31T16:00:00Z|all-day",
                           "day-6|VALUE=DATE wins over a time|||2026-12-08T17:00:00Z|-|all-day",
                           "day-7|Lower-case date is no date|||2026-12-08T15:00:00Z|-|timed",
                           "day-8|Month thirteen rolls over|||2027-01-01T17:00:00Z|-|all-day"};
        // A continuation is joined to the line above whatever it contains. In fold-1 it looks like
        // a property of its own, but it ends up in the link, which therefore finishes in
        // "77DESCRIPTION:folded".
        QTest::newRow("folded") << "folded.ics"
                                << QStringList{
                                       "fold-1|Chapter 4 reading and questions|Read pages 100 to 120 and "
                                       "answer 1-5.|https://school.example/calendar/event/"
                                       "77DESCRIPTION:folded|-|-|timed",
                                       "fold-2|Begun by a folded line|||-|-|timed"};
        // Title and notes have their escapes resolved, while UID and link keep theirs: the
        // backslash before the comma is still there in "esc\,1" and in the address. In this source
        // each backslash is written twice.
        QTest::newRow("escaped") << "escaped.ics"
                                 << QStringList{
                                        "esc\\,1|Snacks, drinks; and more\\stuff|Line one\nLine two\nLine "
                                        "three|https://school.example/a\\,b?x=1;y=2|-|-|timed",
                                        "esc-2|Snow Day|padded notes||-|-|timed",
                                        "esc-3|Ends in a backslash|Colon: and C:\\path||-|-|timed"};
    }
    void fixtures() {
        QFETCH(QString, file);
        QFETCH(QStringList, events);
        QCOMPARE(render(ICSReader::events(fixture(file))), events);
    }

    void lineEnds_data() {
        QTest::addColumn<QString>("text");
        // The replacement binds to the second fixture only; the first is joined as it is. The text
        // therefore holds two calendars one after the other, and the reader has to give the events
        // of both as one list.
        const QString lf = fixture("allday.ics") + fixture("folded.ics").replace("\r\n", "\n");
        // replace changes the string it is called on, so each row works on its own copy of the
        // constant.
        QTest::newRow("CR LF") << QString(lf).replace("\n", "\r\n");
        QTest::newRow("CR") << QString(lf).replace("\n", "\r");
        // Changes just the line end after each BEGIN, so one text mixes two styles and the reader
        // cannot settle on whichever it meets first.
        QTest::newRow("mixed") << QString(lf).replace("BEGIN:VEVENT\n", "BEGIN:VEVENT\r");
        // The mark stands directly in front of the first line and must not cost any event.
        QTest::newRow("byte-order mark") << QChar(0xFEFF) + QString(lf).replace("\n", "\r\n");
        // Removes the closing line of both calendars. Events are handed over at their own END, so
        // none of them depends on it.
        QTest::newRow("no end of calendar") << QString(lf).remove("END:VCALENDAR");
    }
    void lineEnds() {
        QFETCH(QString, text);
        const QString lf = fixture("allday.ics") + fixture("folded.ics").replace("\r\n", "\n");
        const QStringList expected = render(ICSReader::events(lf));
        // Eight events from the first fixture and two from the second. Without this check two
        // empty results would count as equal.
        QCOMPARE(expected.size(), 10);
        QCOMPARE(render(ICSReader::events(text)), expected);
    }

    void structure_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("events");
        // The tail that render gives an event with no start, no end and no all-day flag.
        const QString none = "-|-|timed";
        QTest::newRow("empty text") << "" << QStringList();
        // What a server might send in place of a feed. It gives an empty list, just as an empty
        // text does.
        QTest::newRow("not a calendar") << "<html><body>Log in</body></html>" << QStringList();
        // The UID and summary before BEGIN belong to no event and must not leak into the one that
        // follows, so "a" has an empty title.
        QTest::newRow("properties before the first event")
            << "SUMMARY:Outside\nUID:x\nBEGIN:VEVENT\nUID:a\nEND:VEVENT" << QStringList{"a||||" + none};
        QTest::newRow("lower-case begin") << "begin:vevent\nUID:a\nEND:VEVENT\n" << QStringList();
        // Markers have to match exactly, in case and without blanks around them, although property
        // names may be in any case. Without an opened event the END that follows gives nothing.
        QTest::newRow("trailing blank spoils BEGIN") << "BEGIN:VEVENT \nUID:a\nEND:VEVENT\n" << QStringList();
        QTest::newRow("end without an event")
            << "END:VEVENT\nBEGIN:VEVENT\nUID:a\nEND:VEVENT\nEND:VEVENT" << QStringList{"a||||" + none};
        // An event counts only once its own END arrives. The end of the calendar does not close
        // it, so "b" is dropped.
        QTest::newRow("event left open at the end")
            << "BEGIN:VEVENT\nUID:a\nEND:VEVENT\nBEGIN:VEVENT\nUID:b\nEND:VCALENDAR\n"
            << QStringList{"a||||" + none};
        QTest::newRow("a new BEGIN drops the open event")
            << "BEGIN:VEVENT\nUID:lost\nSUMMARY:Lost\nBEGIN:VEVENT\nUID:b\nEND:VEVENT"
            << QStringList{"b||||" + none};
        // The broken event had a title and a time. None of it may show up in "b", so a new BEGIN
        // has to start from an empty event.
        QTest::newRow("missing END does not spoil the next event")
            << "BEGIN:VEVENT\nUID:a\nSUMMARY:Broken\nDTSTART:20261204T045900Z\n"
               "BEGIN:VEVENT\nUID:b\nSUMMARY:Fine\nDTSTART;VALUE=DATE:20261208\nEND:VEVENT"
            << QStringList{"b|Fine|||2026-12-08T17:00:00Z|-|all-day"};
        // Other blocks are not tracked: BEGIN:VALARM opens nothing, so its description counts as a
        // property of the event around it, and END:VALARM does not close that event.
        QTest::newRow("alarm description replaces the notes")
            << "BEGIN:VEVENT\nUID:a\nDESCRIPTION:Event notes\nBEGIN:VALARM\nDESCRIPTION:Reminder\n"
               "END:VALARM\nEND:VEVENT"
            << QStringList{"a||Reminder||" + none};
        // Replacing covers the unreadable value too: "bad" wipes out the earlier date along with
        // its all-day flag, which leaves "-" and "timed".
        QTest::newRow("a repeated property replaces")
            << "BEGIN:VEVENT\nSUMMARY:First\nSUMMARY:Second\nDTSTART;VALUE=DATE:20261208\nDTSTART:bad\n"
               "END:VEVENT"
            << QStringList{"|Second|||" + none};
        QTest::newRow("empty event is kept") << "BEGIN:VEVENT\nEND:VEVENT" << QStringList{"||||" + none};
        // The second SUMMARY has its only colon inside quotes and the third has none. Neither can
        // be split, so the first title stays.
        QTest::newRow("lines without an unquoted colon are ignored")
            << "BEGIN:VEVENT\nSUMMARY:Kept\nSUMMARY;X=\"a:b\"\nSUMMARY Snow\nEND:VEVENT"
            << QStringList{"|Kept|||" + none};
        QTest::newRow("names and keys in any case")
            << "BEGIN:VEVENT\nsummary:lower name\nDtStart;tzid=Europe/Berlin:20261203T090000\nEND:VEVENT"
            << QStringList{"|lower name|||2026-12-03T08:00:00Z|-|timed"};
        QTest::newRow("names with letters that upper-case to ASCII")
            << QStringLiteral(
                   "BEGIN:VEVENT\n\u017Fummary:long s\nu\u0131d:dotless\nDT\u017FTART;VALUE=DATE:20261208\n"
                   "END:VEVENT")
            << QStringList{"dotless|long s|||2026-12-08T17:00:00Z|-|all-day"};
        // CR LF is one line end and not two; otherwise the blank before "b" would continue an
        // empty line and the title would be "a" instead of "ab".
        QTest::newRow("CR alone ends a line")
            << "BEGIN:VEVENT\rSUMMARY:a\r\n b\rUID:x\r\rEND:VEVENT" << QStringList{"x|ab|||" + none};
        // There is nothing to join the first line to, and it must not spoil the BEGIN after it.
        QTest::newRow("continuation before any line")
            << " continued\nBEGIN:VEVENT\nUID:a\nEND:VEVENT" << QStringList{"a||||" + none};
        // The blank line counts as a line, so the continuation joins that and not BEGIN:VEVENT.
        // Joined to the latter, it would ruin the marker and lose the event.
        QTest::newRow("an empty line can be continued")
            << "BEGIN:VEVENT\n\n SUMMARY:Own line\nEND:VEVENT" << QStringList{"|Own line|||" + none};
        QTest::newRow("events come in the order they end")
            << "BEGIN:VEVENT\nUID:1\nEND:VEVENT\nBEGIN:VEVENT\nUID:2\nEND:VEVENT"
            << QStringList{"1||||" + none, "2||||" + none};
    }
    void structure() {
        QFETCH(QString, text);
        QFETCH(QStringList, events);
        QCOMPARE(render(ICSReader::events(text)), events);
    }

    void hugeFoldedDescription() {
        // A teacher pasting a whole handout: several megabytes folded at 75 octets.
        const QString word = QStringLiteral("handout ");
        QString body = QStringLiteral("DESCRIPTION:");
        QString expected;
        // 300,000 words of 8 characters make 2,400,000 characters.
        for (int i = 0; i < 300000; ++i)
            expected += word;
        // Each piece is 74 characters, plus the blank that marks a continuation, which gives about
        // 32,000 folds. A reader that copied all the text so far at each fold would take very long
        // here.
        for (qsizetype at = 0; at < expected.size(); at += 74)
            body += (at ? QStringLiteral("\r\n ") : QString()) + expected.mid(at, 74);
        const QString text = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:big\r\n" + body +
                             "\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:after\r\nEND:VEVENT\r\n";
        const QList<CalendarEvent> events = ICSReader::events(text);
        QCOMPARE(events.size(), 2);
        // The last word ends in a blank, which the reader trims from the notes. The blanks at the
        // folds must be gone as well, and those between words kept.
        QCOMPARE(events[0].notes, expected.trimmed());
        // The long line must not swallow what follows it.
        QCOMPARE(events[1].uid, QStringLiteral("after"));
    }

    // Where "gives" is false the line has no usable form at all, and the remaining columns are
    // fillers that split does not read.
    void split_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("gives");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("parameters"); // "KEY=value", sorted
        QTest::addColumn<QString>("value");
        // Only the first equals sign separates the key from its value, so the key is A and the
        // value is "B=C".
        QTest::newRow("parameter value with =")
            << "X-PARAM;A=B=C:val" << true << "X-PARAM" << QStringList{"A=B=C"} << "val";
        QTest::newRow("empty") << "" << false << "" << QStringList() << "";
        QTest::newRow("no colon") << "SUMMARY Snow Day" << false << "" << QStringList() << "";
        QTest::newRow("only colon inside quotes")
            << "SUMMARY;X=\"a:b\"" << false << "" << QStringList() << "";
        // A line needs a name. Nothing before the colon, or nothing but semicolons, gives no
        // result and not a result with an empty name.
        QTest::newRow("empty head") << ":value" << false << "" << QStringList() << "";
        QTest::newRow("only semicolons") << ";;:value" << false << "" << QStringList() << "";
        QTest::newRow("quoted zone") << "DTSTART;TZID=\"America/New_York\":20261203T235900" << true
                                     << "DTSTART" << QStringList{"TZID=America/New_York"}
                                     << "20261203T235900";
        // Both keys become TZID once upper-cased, so the second replaces the first.
        QTest::newRow("later key wins") << "dtstart;tzid=Europe/Berlin;TZID=America/New_York:1" << true
                                        << "DTSTART" << QStringList{"TZID=America/New_York"} << "1";
        QTest::newRow("value keeps its colons")
            << "URL:https://a.example/x:y" << true << "URL" << QStringList() << "https://a.example/x:y";
        QTest::newRow("empty value") << "SUMMARY:" << true << "SUMMARY" << QStringList() << "";
        // Quotes protect a colon but not a semicolon. The head falls into X, A="x and y", so A
        // keeps "x" without its quote, and the last piece goes because it has no equals sign.
        QTest::newRow("quoted semicolon still cuts")
            << "X;A=\"x;y\":v" << true << "X" << QStringList{"A=x"} << "v";
        QTest::newRow("leading = skipped") << "X;==A=B:v" << true << "X" << QStringList{"A=B"} << "v";
        // A has an empty value and B has no equals sign. Both are left out, so a lookup finds no
        // entry instead of an empty one.
        QTest::newRow("no parameter value") << "X;A=;B:v" << true << "X" << QStringList() << "v";
        QTest::newRow("only quotes") << "X;A=\"\":v" << true << "X" << QStringList() << "v";
        QTest::newRow("empty pieces dropped") << "X;;A=1;:v" << true << "X" << QStringList{"A=1"} << "v";
        QTest::newRow("names and keys upper-cased")
            << "x-lower;Key=Value:v" << true << "X-LOWER" << QStringList{"KEY=Value"} << "v";
        // Quotes are taken off only at the very ends of the value. Here a blank stands at each
        // end, so the quotes inside stay, and the blanks are not trimmed.
        QTest::newRow("inner blanks and quotes kept")
            << "X;A= \"in\"side :v" << true << "X" << QStringList{"A= \"in\"side "} << "v";
    }
    void split() {
        QFETCH(QString, line);
        QFETCH(bool, gives);
        const std::optional<ContentLine> got = ICSReader::split(line);
        QCOMPARE(got.has_value(), gives);
        // Stops here because got is empty in these rows and must not be dereferenced below.
        if (!gives) return;
        QFETCH(QString, name);
        QFETCH(QStringList, parameters);
        QFETCH(QString, value);
        QCOMPARE(got->name, name);
        QStringList params;
        // Rebuilt as "KEY=value" and sorted, so the comparison does not hang on the order in which
        // the container gives its entries.
        for (auto it = got->parameters.cbegin(); it != got->parameters.cend(); ++it)
            params << it.key() + '=' + it.value();
        params.sort();
        QCOMPARE(params, parameters);
        QCOMPARE(got->value, value);
    }

    void unescape_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("line feed") << "Line one\\nLine two\\NLine three"
                                   << "Line one\nLine two\nLine three";
        QTest::newRow("comma") << "a\\,b"
                               << "a,b";
        QTest::newRow("semicolon") << "a\\;b"
                                   << "a;b";
        QTest::newRow("colon") << "a\\:b"
                               << "a:b";
        QTest::newRow("backslash") << "a\\\\b"
                                   << "a\\b";
        // The value holds two backslashes and an n. Read from left to right, the pair becomes one
        // backslash and the n stays a letter. Replacing the line-feed escape first would break the
        // path in two.
        QTest::newRow("backslash then n") << "C:\\\\new"
                                          << "C:\\new";
        QTest::newRow("any other character") << "\\x\\\""
                                             << "x\"";
        // A backslash with nothing after it is dropped, and the reader must not look past the end
        // of the value.
        QTest::newRow("backslash at the end") << "end\\"
                                              << "end";
        // Trimming has to come after the escapes are resolved: the line feeds at both ends exist
        // only then, and they have to go along with the blanks and the tab.
        QTest::newRow("trimmed, line ends too") << "  \\n Snow Day \\n\t"
                                                << "Snow Day";
        QTest::newRow("empty") << ""
                               << "";
    }
    void unescape() {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(ICSReader::unescape(value), text);
    }

    void date_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("parameters"); // "KEY=value;…"
        QTest::addColumn<QString>("instant");
        QTest::addColumn<bool>("allDay");
        QTest::newRow("VALUE=DATE") << "20261208"
                                    << "VALUE=DATE"
                                    << "2026-12-08T17:00:00Z" << true;
        QTest::newRow("no T") << "20261208"
                              << ""
                              << "2026-12-08T17:00:00Z" << true;
        QTest::newRow("hyphens, no T") << "2026-12-08"
                                       << ""
                                       << "2026-12-08T17:00:00Z" << true;
        // The parameter decides and the time is ignored, so the result is local noon and not
        // 10:00.
        QTest::newRow("VALUE=DATE with a time") << "20261208T100000"
                                                << "VALUE=DATE"
                                                << "2026-12-08T17:00:00Z" << true;
        // The value of the parameter is compared with its case, so "date" does not count and the
        // time is used: 10:00 in New York is 15:00Z.
        QTest::newRow("VALUE=date is not a date") << "20261208T100000"
                                                  << "VALUE=date"
                                                  << "2026-12-08T15:00:00Z" << false;
        QTest::newRow("summer noon") << "20260901"
                                     << ""
                                     << "2026-09-01T16:00:00Z" << true;
        QTest::newRow("UTC") << "20261204T045900Z"
                             << ""
                             << "2026-12-04T04:59:00Z" << false;
        // The Z in the value already fixes the moment. Read as Berlin time it would have been
        // 03:59Z.
        QTest::newRow("UTC wins over TZID") << "20261204T045900Z"
                                            << "TZID=Europe/Berlin"
                                            << "2026-12-04T04:59:00Z" << false;
        QTest::newRow("TZID") << "20261203T235900"
                              << "TZID=America/New_York"
                              << "2026-12-04T04:59:00Z" << false;
        // Berlin is one hour ahead of UTC in December, so 23:59 there is 22:59Z on the same day.
        QTest::newRow("other TZID") << "20261203T235900"
                                    << "TZID=Europe/Berlin"
                                    << "2026-12-03T22:59:00Z" << false;
        QTest::newRow("unknown TZID") << "20261203T235900"
                                      << "TZID=Nowhere/Atlantis"
                                      << "2026-12-04T04:59:00Z" << false;
        QTest::newRow("no TZID") << "20261203T235900"
                                 << ""
                                 << "2026-12-04T04:59:00Z" << false;
        // On that night New York goes from 02:00 straight to 03:00. The time is read as 03:30 EDT,
        // four hours behind UTC, which is 07:30Z.
        QTest::newRow("skipped local hour") << "20260308T023000"
                                            << ""
                                            << "2026-03-08T07:30:00Z" << false;
        QTest::newRow("hour and minute only") << "20261204T1530Z"
                                              << ""
                                              << "2026-12-04T15:30:00Z" << false;
        // An hour without minutes is not used: at least four digits have to follow the date before
        // a time is taken from them.
        QTest::newRow("hour only is midnight") << "20261204T15Z"
                                               << ""
                                               << "2026-12-04T00:00:00Z" << false;
        // Values out of range carry over instead of being refused: 25:00 is 01:00 on the next day,
        // and in the row below Dec 32 is Jan 1.
        QTest::newRow("hour 25 rolls over") << "20261204T250000Z"
                                            << ""
                                            << "2026-12-05T01:00:00Z" << false;
        QTest::newRow("day 32 rolls over") << "20261232"
                                           << ""
                                           << "2027-01-01T17:00:00Z" << true;
        // The time uses six digits, 045900, and ignores the "12" after them.
        QTest::newRow("digits past the seconds") << "20261204T04590012Z"
                                                 << ""
                                                 << "2026-12-04T04:59:00Z" << false;
        QTest::newRow("six digits") << "2026-12"
                                    << ""
                                    << "-" << false;
        // Digits are counted across the T. The first eight of 2026121200 give Dec 12, and the two
        // left over are too few for a time, so it is local midnight, 05:00Z. The T still makes it
        // a timed value.
        QTest::newRow("six digits with T") << "202612T1200"
                                           << ""
                                           << "2026-12-12T05:00:00Z" << false;
        // Without enough digits the value is not all-day either, even though the parameter says
        // DATE.
        QTest::newRow("no digits") << "tomorrow"
                                   << "VALUE=DATE"
                                   << "-" << false;
        // Eight digits are enough to make the value all-day, but there is no year 0, so the day is
        // flagged and the moment is missing. A caller must not take the flag to mean that there is
        // a date.
        QTest::newRow("year zero") << "00001208"
                                   << ""
                                   << "-" << true;
        // Arabic-Indic digits are digits to Unicode. They are not counted here, so the value is
        // treated like one with no digits.
        QTest::newRow("only ASCII digits count") << "٢٠٢٦١٢٠٨"
                                                 << ""
                                                 << "-" << false;
    }
    void date() {
        QFETCH(QString, value);
        QFETCH(QString, parameters);
        QFETCH(QString, instant);
        QFETCH(bool, allDay);
        QHash<QString, QString> params;
        // The key is the part before the first equals sign and the value is everything after it.
        // Empty pieces are skipped, so an empty column gives no parameters.
        for (const QString &p : parameters.split(';', Qt::SkipEmptyParts))
            params.insert(p.section('=', 0, 0), p.section('=', 1));
        const auto [when, whole] = ICSReader::date(value, params);
        // The fetched variable has the same name as the helper function and hides it, so the
        // leading colons are needed to reach the function.
        QCOMPARE(::instant(when), instant);
        QCOMPARE(whole, allDay);
    }

    void days_data() {
        QTest::addColumn<CalendarEvent>("event");
        QTest::addColumn<QString>("days"); // first|last|count
        const auto allDay = [](const char *start, std::optional<QDateTime> end) {
            return CalendarEvent{.start = utc(start), .end = end, .allDay = true};
        };
        // An end alone does not place an event on any day.
        QTest::newRow("no start") << CalendarEvent{.end = utc("2026-12-04T00:00:00Z")} << "||0";
        // The end is the first day no longer covered, so Dec 21 to Dec 23 is two days.
        QTest::newRow("all-day, end exclusive")
            << allDay("2026-12-21T17:00:00Z", utc("2026-12-23T17:00:00Z")) << "2026-12-21|2026-12-22|2";
        QTest::newRow("all-day, no end")
            << allDay("2026-12-21T17:00:00Z", std::nullopt) << "2026-12-21|2026-12-21|1";
        QTest::newRow("all-day, end on the start")
            << allDay("2026-12-21T17:00:00Z", utc("2026-12-21T17:00:00Z")) << "2026-12-21|2026-12-21|1";
        // An end that is not after the start still leaves the start day, so the event does not
        // vanish.
        QTest::newRow("all-day, end before the start")
            << allDay("2026-12-21T17:00:00Z", utc("2026-12-01T17:00:00Z")) << "2026-12-21|2026-12-21|1";
        // The dates span sixty days, but the list stops at forty: thirty in September and ten in
        // October.
        QTest::newRow("all-day, sixty days")
            << allDay("2026-09-01T16:00:00Z", utc("2026-10-31T16:00:00Z")) << "2026-09-01|2026-10-10|40";
        // New York sets its clocks back on Nov 1, so the two noons are 73 hours apart. The count
        // has to go by calendar days, not by blocks of 24 hours.
        QTest::newRow("all-day across the clock change")
            << allDay("2026-10-31T16:00:00Z", utc("2026-11-03T17:00:00Z")) << "2026-10-31|2026-11-02|3";
        // 23:00 to 01:00 in New York. A timed event is listed on the day it starts, however long
        // it lasts, as the five-day row after this one shows too.
        QTest::newRow("timed across midnight")
            << CalendarEvent{.start = utc("2026-12-04T04:00:00Z"), .end = utc("2026-12-04T06:00:00Z")}
            << "2026-12-03|2026-12-03|1";
        QTest::newRow("timed over days")
            << CalendarEvent{.start = utc("2026-12-04T15:00:00Z"), .end = utc("2026-12-09T15:00:00Z")}
            << "2026-12-04|2026-12-04|1";
        QTest::newRow("UTC start, New York day")
            << CalendarEvent{.start = utc("2026-12-04T04:59:00Z")} << "2026-12-03|2026-12-03|1";
    }
    void days() {
        QFETCH(CalendarEvent, event);
        QFETCH(QString, days);
        const QList<Day> got = event.days();
        // Stands for an empty list, on which first and last must not be called.
        QString summary = "||0";
        if (!got.isEmpty())
            summary = got.first().key + '|' + got.last().key + '|' + QString::number(got.size());
        QCOMPARE(summary, days);
        // First, last and count alone would miss a repeated day that makes up for a gap, so each
        // day is also checked to follow the one before it.
        for (qsizetype i = 1; i < got.size(); ++i)
            QCOMPARE(got[i], got[i - 1].adding(1));
    }
};

int main(int argc, char **argv) {
    // Flushes the output at each line, so that what was printed before a crash is not lost in a
    // buffer when it goes to a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // The reader draws nothing, so the core application is enough and no display is needed.
    QCoreApplication app(argc, argv);
    TstIcs t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_ics.moc"
