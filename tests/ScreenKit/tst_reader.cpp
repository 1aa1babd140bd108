// Reading order, found items and the look's derived texts, on a pinned "now".
#include "Platform/DataDetector.h"
#include "Platform/Jpeg.h"
#include "Platform/ScreenShot.h"
#include "Platform/WindowList.h"
#include "ScreenKit/Capture/Capture.h"
#include "ScreenKit/Capture/CaptureError.h"
#include "ScreenKit/Capture/Reader.h"
#include "ScreenKit/Capture/ScreenLook.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

using namespace ScreenKit;
using Platform::RecognizedPiece;

// Test columns travel in a QVariant, so these list and optional types are declared as metatypes,
// at global scope as the macro requires.
Q_DECLARE_METATYPE(QList<RecognizedPiece>)
Q_DECLARE_METATYPE(QList<Platform::WindowInfo>)
Q_DECLARE_METATYPE(std::optional<quint32>)
Q_DECLARE_METATYPE(QList<Platform::ScreenShot::Screen>)
Q_DECLARE_METATYPE(std::optional<qsizetype>)

namespace {

// Wednesday 16 December 2026, 10:00 local time.
const QDateTime now(QDate(2026, 12, 16), QTime(10, 0));

// Takes the vertical middle, because rows are grouped by the distance between middles. Values are
// fractions of the picture with y growing upwards, so 0.7 is read before 0.3. The width is fixed,
// as no row here depends on it.
RecognizedPiece piece(double midY, double height, double left, const QString &text) {
    return {QRectF(left, midY - height / 2, 0.2, height), text};
}

// Writes items as kind:text, then <url> and @date where present, joined by " | ". One string per
// row lets a failure show everything that was found.
QString describe(const QList<Found> &items) {
    QStringList out;
    for (const Found &f : items) {
        // Indexed by the number of the kind, so the order must follow the enum, and a new kind
        // needs its name added here.
        static const char *kinds[] = {"link", "email", "phone", "date"};
        QString s = QString::fromLatin1(kinds[int(f.kind)]) + QLatin1Char(':') + f.text;
        if (f.url) s += QLatin1Char('<') + f.url->toString() + QLatin1Char('>');
        if (f.date) s += QLatin1Char('@') + f.date->toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        out.append(s);
    }
    return out.join(QStringLiteral(" | "));
}

} // namespace

class TstReader : public QObject {
    Q_OBJECT
private slots:
    // Pieces share a row when their middles are less than 0.6 of the smaller height apart. Rows go
    // from top to bottom, and the pieces of a row are joined by three spaces.
    void readingOrder_data() {
        QTest::addColumn<QList<RecognizedPiece>>("pieces");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("none") << QList<RecognizedPiece>{} << QStringList{};
        QTest::newRow("one") << QList<RecognizedPiece>{piece(0.5, 0.02, 0.1, "Hello")}
                             << QStringList{"Hello"};
        // Compared with the row's first piece, never with the last one added.
        QTest::newRow("row keeps its first piece")
            << QList<RecognizedPiece>{piece(0.478, 0.02, 0.1, "C"), piece(0.5, 0.02, 0.1, "A"),
                                      piece(0.489, 0.02, 0.5, "B")}
            << QStringList{"A   B", "C"};
        // The limit is 0.6 times 0.02, or 0.012, and a distance of just that much already starts a
        // new row.
        QTest::newRow("exactly 0.6 of the height apart")
            << QList<RecognizedPiece>{piece(0.5, 0.02, 0.1, "top"), piece(0.5 - 0.012, 0.02, 0.5, "next")}
            << QStringList{"top", "next"};
        // The middles are 0.01 apart. The smaller height allows 0.006 and splits them, while the
        // larger would allow 0.06 and join them.
        QTest::newRow("smaller height decides")
            << QList<RecognizedPiece>{piece(0.5, 0.10, 0.1, "big"), piece(0.49, 0.01, 0.5, "small")}
            << QStringList{"big", "small"};
        QTest::newRow("left to right whatever the recognition order")
            << QList<RecognizedPiece>{piece(0.8, 0.03, 0.6, "Reply"), piece(0.8, 0.03, 0.1, "From")}
            << QStringList{"From   Reply"};
        // Both pieces also share the same left edge, so only a stable sort keeps them in the order
        // they came in.
        QTest::newRow("equal heights keep the recognizer's order")
            << QList<RecognizedPiece>{piece(0.3, 0.02, 0.1, "first"), piece(0.3, 0.02, 0.1, "second"),
                                      piece(0.7, 0.02, 0.1, "top")}
            << QStringList{"top", "first   second"};
    }
    void readingOrder() {
        QFETCH(QList<RecognizedPiece>, pieces);
        QFETCH(QStringList, lines);
        QCOMPARE(Reader::order(pieces), lines);
    }

    // Expected strings are in the form describe() writes, with dates worked out from the pinned
    // Wednesday morning.
    void found_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << QStringList{} << "";
        // A day without a time is placed at 12:00.
        QTest::newRow("tomorrow at noon") << QStringList{"Quiz tomorrow"} << "date:tomorrow@2026-12-17 12:00";
        QTest::newRow("weekday with a time")
            << QStringList{"Team sync Monday at 3:30 pm"} << "date:Monday at 3:30 pm@2026-12-21 15:30";
        // Lower-case "sat" is the verb here and must give no date.
        QTest::newRow("short weekday needs its capital")
            << QStringList{"we sat down", "Sat 9am brunch"} << "date:Sat 9am@2026-12-19 09:00";
        QTest::newRow("month name and year") << QStringList{"Exam on January 12, 2027 at 9:00"}
                                             << "date:January 12, 2027 at 9:00@2027-01-12 09:00";
        // Without a year the next such day is meant, and February 2026 has already passed.
        QTest::newRow("day before month")
            << QStringList{"Party 3rd of Feb"} << "date:3rd of Feb@2027-02-03 12:00";
        // Read as January 5, not May 1. The word "due" belongs to the text of the match.
        QTest::newRow("numeric month first")
            << QStringList{"Form due 1/5"} << "date:due 1/5@2027-01-05 12:00";
        QTest::newRow("iso") << QStringList{"Release 2027-02-01"} << "date:2027-02-01@2027-02-01 12:00";
        // The pm at the end covers both hours, and the start, 15:00, is taken.
        QTest::newRow("range starts")
            << QStringList{"Office hours Friday 3-5pm"} << "date:Friday 3-5pm@2026-12-18 15:00";
        // The same range after "due" is a deadline, so its end counts: 17:00, not 15:00.
        QTest::newRow("due range ends")
            << QStringList{"Essay due Friday 3-5pm"} << "date:due Friday 3-5pm@2026-12-18 17:00";
        // A time without a day means today, and "until" picks the end of the range just as "due"
        // does.
        QTest::newRow("until a time range")
            << QStringList{"Open until 10:00 - 11:30"} << "date:until 10:00 - 11:30@2026-12-16 11:30";
        QTest::newRow("by without a range is the day itself")
            << QStringList{"Hand in by Thursday"} << "date:by Thursday@2026-12-17 12:00";
        // The range begins on the coming Monday, the 21st, although the Wednesday of this week is
        // today.
        QTest::newRow("day range") << QStringList{"Trip Mon–Wed"} << "date:Mon–Wed@2026-12-21 12:00";
        // With the next row this fixes how far back an item may lie: 59 minutes before 10:00 is
        // kept, 61 is dropped.
        QTest::newRow("59 minutes ago") << QStringList{"Started 9:01"} << "date:9:01@2026-12-16 09:01";
        QTest::newRow("61 minutes ago") << QStringList{"Started 8:59"} << "";
        // From December 16 there are 15 days left in that month, then 31, 28, 31 and 14, which
        // makes 119. The next row adds one day and is dropped, so the limit of 120 is exclusive.
        QTest::newRow("119 days ahead")
            << QStringList{"April 14, 2027 at 10:00"} << "date:April 14, 2027 at 10:00@2027-04-14 10:00";
        QTest::newRow("exactly 120 days ahead") << QStringList{"April 15, 2027 at 10:00"} << "";
        QTest::newRow("long past") << QStringList{"Born March 1, 2001"} << "";
        QTest::newRow("today and May alone fail the date words") << QStringList{"today", "May"} << "";
        // The text shown is the host alone while the URL keeps the path. The full stop ending the
        // sentence is in neither.
        QTest::newRow("web link shows its host")
            << QStringList{"See https://example.com/plan."} << "link:example.com<https://example.com/plan>";
        // A host without a scheme gets http in front.
        QTest::newRow("www without a scheme")
            << QStringList{"Visit www.example.org today!"} << "link:www.example.org<http://www.example.org>";
        QTest::newRow("ftp and file are dropped")
            << QStringList{"ftp://files.example.com/a", "file:///etc/passwd"} << "";
        QTest::newRow("bare address")
            << QStringList{"Mail ana.b@example.org"} << "email:ana.b@example.org<mailto:ana.b@example.org>";
        // The query is cut from both the text and the URL, so no attachment or body written on the
        // screen is passed on.
        QTest::newRow("mailto keeps only the address")
            << QStringList{"mailto:ana@example.org?attach=/home/me/.ssh/id_rsa&body=hi"}
            << "email:ana@example.org<mailto:ana@example.org>";
        // A phone number carries no URL, so its description ends after the text.
        QTest::newRow("phone with area code")
            << QStringList{"Call (415) 555-0132 now"} << "phone:(415) 555-0132";
        QTest::newRow("phone with country code")
            << QStringList{"UK office +44 20 7946 0958"} << "phone:+44 20 7946 0958";
        // The text compared is the host, and the first hit is kept, shown in lower case.
        QTest::newRow("same text in another case counts once")
            << QStringList{"Example.com", "see example.com"} << "link:example.com<http://example.com>";
        // Lines are read one at a time. The scheme alone gives nothing, and the second line counts
        // as a bare host with its path, so it gets http and not the https above it.
        QTest::newRow("link broken across lines is never whole")
            << QStringList{"https://", "example.com/very/long/path"}
            << "link:example.com<http://example.com/very/long/path>";
    }
    void found() {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        QCOMPARE(describe(Reader::found(lines, now)), expected);
    }

    // Reads the same line twice: the items differ in id and so compare unequal. The whole line is
    // stored beside the match, not just the number.
    void foundKeepsTheLineAndMakesNewIds() {
        const QList<Found> a = Reader::found({"Call (415) 555-0132 now"}, now);
        const QList<Found> b = Reader::found({"Call (415) 555-0132 now"}, now);
        QCOMPARE(a.size(), 1);
        QCOMPARE(a[0].line, QStringLiteral("Call (415) 555-0132 now"));
        QVERIFY(a[0].id != b[0].id);
        QVERIFY(!(a[0] == b[0]));
        QVERIFY(a[0] == a[0]);
    }

    // Two phones, four dates, four links and three addresses go in. Three dates, three links, two
    // addresses and one phone come out, grouped in that order although the phones stand on the
    // first line.
    void foundCapsAndOrder() {
        const QStringList lines{
            "Call (212) 555-0199 or (646) 555-0100", "Dates: Monday, Tuesday, Thursday, Friday",
            "https://a.example.com https://b.example.com https://c.example.com https://d.example.com",
            "x@example.com y@example.com z@example.com"};
        const QList<Found> items = Reader::found(lines, now);
        QStringList kinds;
        for (const Found &f : items)
            kinds.append(f.icon());
        QCOMPARE(kinds, (QStringList{"calendar.badge.plus", "calendar.badge.plus", "calendar.badge.plus",
                                     "link", "link", "link", "envelope", "envelope", "phone"}));
        // Monday is the 21st and Thursday the 17th, so dates stay in the order of the text and are
        // not sorted by time.
        QCOMPARE(items[0].text, QStringLiteral("Monday"));
        QCOMPARE(items[3].text, QStringLiteral("a.example.com"));
        QCOMPARE(items[6].text, QStringLiteral("x@example.com"));
        QCOMPARE(items[8].text, QStringLiteral("(212) 555-0199"));
    }

    void nineDigitPhoneIsDropped() {
        // Luxembourg: country code and six digits, a valid number of nine digits.
        const QString line = QStringLiteral("Call +352 26 12 34 ok");
        // Asks the detector directly first. It does see a phone number, so the empty result below
        // must come from Reader's own filter and not from a failed detection.
        const QList<Platform::DetectedItem> m = Platform::DataDetector::matches(line, now);
        QVERIFY(std::any_of(m.begin(), m.end(), [](const auto &i) {
            return i.type == Platform::DetectedItem::Type::PhoneNumber;
        }));
        QVERIFY(Reader::found({line}, now).isEmpty());
    }

    // An invalid QDateTime stands for no date. Unlike found(), this search has no limit at 120
    // days, and it reaches back a day where found() allows an hour.
    void firstDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("date");
        QTest::newRow("200 days ahead")
            << "Study for the final on July 4, 2027" << QDateTime(QDate(2027, 7, 4), QTime(12, 0));
        QTest::newRow("23 hours ago")
            << "It was yesterday at 11am" << QDateTime(QDate(2026, 12, 15), QTime(11, 0));
        QTest::newRow("25 hours ago") << "It was yesterday at 9am" << QDateTime();
        // found() drops a lone "today", but here it counts, at noon.
        QTest::newRow("today counts here")
            << "Finish it today" << QDateTime(QDate(2026, 12, 16), QTime(12, 0));
        // The date in 2001 is too old, so the search goes on to the next one, where "due" selects
        // the end of the range.
        QTest::newRow("first that fits, a deadline at its end")
            << "Since March 1, 2001, next due Friday 3-5pm" << QDateTime(QDate(2026, 12, 18), QTime(17, 0));
        QTest::newRow("none") << "No dates here" << QDateTime();
    }
    // value_or turns an empty result into an invalid QDateTime, which equals the one in the rows
    // without a date.
    void firstDate() {
        QFETCH(QString, text);
        QFETCH(QDateTime, date);
        const std::optional<QDateTime> got = Reader::firstDate(text, now);
        QCOMPARE(got.value_or(QDateTime()), date);
    }

    // The text that firstDate accepts at 200 days ahead lies beyond the limit of found().
    void foundDropsWhatFirstDateKeeps() {
        QVERIFY(Reader::found({"Study for the final on July 4, 2027"}, now).isEmpty());
    }

    // Changes one match step by step, so the order matters: no date, then a two-hour range, then a
    // single moment.
    void when() {
        Platform::DetectedItem m;
        // Without a date there is no result, whatever word the text starts with.
        QVERIFY(!Reader::when(m, "due Friday"));
        m.date = QDateTime(QDate(2026, 12, 18), QTime(15, 0));
        // In seconds: two hours from 15:00 give the 17:00 expected next.
        m.duration = 7200;
        QCOMPARE(*Reader::when(m, "Due Friday 3-5pm"), QDateTime(QDate(2026, 12, 18), QTime(17, 0)));
        QCOMPARE(*Reader::when(m, "Friday 3-5pm"), *m.date);
        // The deadline word must stand whole, so "dueling" leaves the start in place.
        QCOMPARE(*Reader::when(m, "dueling 3-5pm"), *m.date);
        // With no duration the end is the start, and "by" changes nothing.
        m.duration = 0;
        QCOMPARE(*Reader::when(m, "by Friday"), *m.date);
    }

    // For the whole screen the title is left out, and for a window an empty title drops the
    // "called" part.
    void look_data() {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("place");
        QTest::newRow("whole") << true << "your computer"
                               << "ignored"
                               << "my whole screen (I’m using your computer)";
        QTest::newRow("titled window") << false << "Files"
                                       << "Homework"
                                       << "a window in Files called “Homework”";
        QTest::newRow("untitled window") << false << "Files"
                                         << ""
                                         << "a window in Files";
    }
    void look() {
        QFETCH(bool, whole);
        QFETCH(QString, app);
        QFETCH(QString, title);
        QFETCH(QString, place);
        // Filled by position, so a change in the order of ScreenLook's fields has to be followed
        // here. The second line is empty on purpose.
        ScreenLook look{QImage(), app, title, std::nullopt, whole, {"  two words  ", ""}, {}};
        QCOMPARE(look.place(), place);
        // Runs of blanks and the empty line add no words, while text() below keeps them untouched.
        // Its final newline is the join before the empty line.
        QCOMPARE(look.wordCount(), 2);
        QCOMPARE(look.text(), QStringLiteral("  two words  \n"));
    }

    // The longer side is brought down to the limit and the other follows in proportion.
    void jpeg_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("maxSide");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("halved") << QSize(4000, 3000) << 2000 << QSize(2000, 1500);
        QTest::newRow("not enlarged") << QSize(1200, 800) << 2000 << QSize(1200, 800);
        // Scaled by 0.4, a side of 1 would become 0.4 and vanish, so it is held at one pixel.
        QTest::newRow("thin side raised to one") << QSize(5000, 1) << 2000 << QSize(2000, 1);
        QTest::newRow("smaller limit") << QSize(1000, 1000) << 500 << QSize(500, 500);
    }
    void jpeg() {
        QFETCH(QSize, size);
        QFETCH(int, maxSide);
        QFETCH(QSize, expected);
        QImage picture(size, QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels and must be filled. JPEG has no alpha channel,
        // so the encoder has to decide what transparent becomes.
        picture.fill(Qt::transparent);
        const std::optional<QByteArray> file = Platform::Jpeg::encode(picture, maxSide);
        QVERIFY(file);
        // These two bytes begin any JPEG stream.
        QVERIFY(file->startsWith("\xFF\xD8"));
        QImage back = QImage::fromData(*file, "JPEG");
        QCOMPARE(back.size(), expected);
        // Transparent parts come out white.
        const QColor c = back.pixelColor(back.width() / 2, back.height() / 2);
        // JPEG is lossy, so nearly white is accepted.
        QVERIFY2(c.red() > 250 && c.green() > 250 && c.blue() > 250, qPrintable(c.name()));
        // A null picture gives an empty optional, not an empty file.
        QVERIFY(!Platform::Jpeg::encode(QImage(), maxSide));
    }

    void frontWindow_data() {
        using W = Platform::WindowInfo;
        QTest::addColumn<QList<W>>("windows");
        QTest::addColumn<std::optional<quint32>>("front");
        // The fields are process, layer, bounds, window number and title. This window fits process
        // 42 and is the one expected wherever the answer is 7.
        const W big{42, 0, QRectF(0, 0, 800, 600), 7, "Doc"};
        QTest::newRow("none") << QList<W>{} << std::optional<quint32>();
        // The second window is larger, so the order of the list decides and not the size.
        QTest::newRow("first that qualifies wins")
            << QList<W>{big, W{42, 0, QRectF(0, 0, 900, 700), 8, ""}} << std::optional<quint32>(7);
        QTest::newRow("exactly 120 wide is skipped")
            << QList<W>{W{42, 0, QRectF(0, 0, 120, 600), 1, ""}, big} << std::optional<quint32>(7);
        QTest::newRow("exactly 80 high is skipped")
            << QList<W>{W{42, 0, QRectF(0, 0, 600, 80), 1, ""}, big} << std::optional<quint32>(7);
        // Sizes are compared as fractions; rounded to whole numbers, this window would be at risk
        // of falling back to the limit.
        QTest::newRow("just larger is taken")
            << QList<W>{W{42, 0, QRectF(0, 0, 120.5, 80.5), 1, ""}, big} << std::optional<quint32>(1);
        QTest::newRow("another layer is skipped")
            << QList<W>{W{42, 3, QRectF(0, 0, 800, 600), 1, ""}, big} << std::optional<quint32>(7);
        QTest::newRow("another process")
            << QList<W>{W{41, 0, QRectF(0, 0, 800, 600), 1, ""}} << std::optional<quint32>();
        // Four windows lack the process, the layer, the bounds or the number in turn and would fit
        // otherwise. A missing value must not be read as zero, which would let the second one
        // pass.
        QTest::newRow("missing entries are skipped")
            << QList<W>{W{std::nullopt, 0, QRectF(0, 0, 800, 600), 1, ""},
                        W{42, std::nullopt, QRectF(0, 0, 800, 600), 2, ""}, W{42, 0, std::nullopt, 3, ""},
                        W{42, 0, QRectF(0, 0, 800, 600), std::nullopt, ""}, big}
            << std::optional<quint32>(7);
    }
    void frontWindow() {
        QFETCH(QList<Platform::WindowInfo>, windows);
        QFETCH(std::optional<quint32>, front);
        QCOMPARE(Platform::WindowList::frontWindow(windows, 42), front);
    }

    // The result is an index into the shareable list, not into the screens. The two are matched by
    // id and may be in different orders.
    void pickDisplay_data() {
        using S = Platform::ScreenShot::Screen;
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QList<S>>("screens");
        QTest::addColumn<QStringList>("shareable");
        QTest::addColumn<std::optional<qsizetype>>("display");
        const QList<S> two{S{QRectF(0, 0, 1000, 800), "A"}, S{QRectF(1000, 0, 800, 600), "B"}};
        QTest::newRow("under the pointer")
            << QPointF(1200, 100) << two << QStringList{"A", "B"} << std::optional<qsizetype>(1);
        // The main screen is A, first among the screens but second in the shareable list, hence 1.
        QTest::newRow("pointer on no screen: the main one")
            << QPointF(5000, 5000) << two << QStringList{"B", "A"} << std::optional<qsizetype>(1);
        // The pointer is on B, which the list does not offer, so the choice falls back to index 0.
        QTest::newRow("id not shareable: the first display")
            << QPointF(1200, 100) << two << QStringList{"C", "A"} << std::optional<qsizetype>(0);
        QTest::newRow("screen without an id: the first display")
            << QPointF(10, 10) << QList<S>{S{QRectF(0, 0, 100, 100), std::nullopt}} << QStringList{"C", "A"}
            << std::optional<qsizetype>(0);
        QTest::newRow("no shareable display")
            << QPointF(10, 10) << two << QStringList{} << std::optional<qsizetype>();
    }
    // The 0 passed to pickDisplay is the index of the main screen.
    void pickDisplay() {
        QFETCH(QPointF, pointer);
        QFETCH(QList<Platform::ScreenShot::Screen>, screens);
        QFETCH(QStringList, shareable);
        QFETCH(std::optional<qsizetype>, display);
        QCOMPARE(Platform::ScreenShot::pickDisplay(pointer, screens, 0, shareable), display);
    }

    // Expects to run where no X11 session is available; with one, the refusal checked here need
    // not come.
    void withoutAnX11SessionThereIsNoPermission() {
        std::optional<CaptureError> error;
        // The coroutine writes to error through the lambda's capture, so both must outlive it. The
        // lambda has a name and waitFor blocks until the task ends, which ensures that.
        auto run = [&]() -> QCoro::Task<> {
            try {
                co_await Capture::take(std::nullopt, false);
            } catch (const CaptureError &e) {
                // The exception object ends with the handler, so it is copied out to be checked
                // after the wait.
                error = e;
            }
        };
        QCoro::waitFor(run());
        QVERIFY(error);
        QCOMPARE(error->kind(), CaptureError::Kind::NoPermission);
    }
};

// No widget or window is created, so a core application is enough, and QImage works without a GUI
// one.
QTEST_GUILESS_MAIN(TstReader)
#include "tst_reader.moc"
