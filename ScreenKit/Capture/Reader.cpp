/*
 * Turns a screen picture into text lines and picks out of them the few items worth offering.
 * lines() and order() hand over to the platform. found() runs the data detector line by line,
 * sorts what passes its checks into one list per kind and joins the first entries of each. when()
 * settles the date of a match for both found() and firstDate(), which scans a single text with
 * wider limits and no word test.
 */
#include "ScreenKit/Capture/Reader.h"

#include "Platform/DataDetector.h"
#include "Platform/ReadingOrder.h"
#include "Platform/SafeLink.h"
#include "Platform/TextRecognizer.h"

#include <QRegularExpression>
#include <QSet>

namespace ScreenKit::Reader {
namespace {

// Dates need a digit or a day or month word; the pattern knows no "may" and no "today".
const QRegularExpression &dateLike() {
    // A digit anywhere is enough. The word boundary stands only before the names, so longer words
    // match by their start: "Monday" passes through "mon".
    static const QRegularExpression re(
        QStringLiteral(
            R"(\d|\b(jan|feb|mar|apr|jun|jul|aug|sep|oct|nov|dec|mon|tue|wed|thu|fri|sat|sun|tomorrow))"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

} // namespace

QCoro::Task<QStringList> lines(QImage image) {
    return Platform::TextRecognizer::readLines(std::move(image));
}

QStringList order(const QList<Platform::RecognizedPiece> &pieces) {
    return Platform::ReadingOrder::order(pieces);
}

std::optional<QDateTime> when(const Platform::DetectedItem &match, const QString &text) {
    if (!match.date) return std::nullopt;
    static const QRegularExpression deadline(QStringLiteral(R"(^(due|by|until|till|before)\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
    // The duration is in seconds, hence the factor 1000: a match at 9:00 lasting 7200 gives 11:00
    // when its text starts with "by", and 9:00 otherwise.
    if (deadline.match(text).hasMatch() && match.duration > 0)
        return match.date->addMSecs(qint64(match.duration * 1000));
    return match.date;
}

QList<Found> found(const QStringList &lines, const QDateTime &now) {
    QSet<QString> seen;
    QList<Found> dates, links, emails, phones;
    for (const QString &line : lines) {
        for (const Platform::DetectedItem &m : Platform::DataDetector::matches(line, now)) {
            // A match reaching outside the line is skipped, as mid() would silently cut it short.
            if (m.start < 0 || m.start + m.length > line.size()) continue;
            const QString text = line.mid(m.start, m.length).trimmed();
            if (text.size() < 3) continue;
            const QString key = text.toLower();
            if (seen.contains(key)) continue;
            // The text counts as seen before its kind is checked, so a match dropped below still
            // uses it up for the rest of the call.
            seen.insert(key);
            switch (m.type) {
            case Platform::DetectedItem::Type::Date: {
                const std::optional<QDateTime> date = when(m, text);
                if (!date) break;
                // Both limits are exclusive, and 10'368'000 seconds are 120 days of 86'400. The
                // word test drops a match such as "noon", which has neither a digit nor a listed
                // word.
                if (*date > now.addSecs(-3600) && *date < now.addSecs(10'368'000) &&
                    dateLike().match(text).hasMatch())
                    dates.append(Found(Found::Kind::Date, text, std::nullopt, date, line));
                break;
            }
            case Platform::DetectedItem::Type::PhoneNumber: {
                if (!m.phoneNumber) break;
                int digits = 0;
                for (const QChar c : *m.phoneNumber)
                    if (c.isDigit()) ++digits;
                // Digits are counted without spaces, brackets or dashes: "555-0199" has 7 and is
                // dropped.
                if (digits >= 10)
                    phones.append(
                        Found(Found::Kind::Phone, *m.phoneNumber, std::nullopt, std::nullopt, line));
                break;
            }
            case Platform::DetectedItem::Type::Link: {
                if (!m.url) break;
                // Only web pages and bare addresses leave the panel; a mailto keeps nothing but its address.
                const std::optional<QUrl> safe = Platform::SafeLink::sanitize(*m.url);
                if (!safe) break;
                if (safe->scheme() == QLatin1String("mailto")) {
                    emails.append(Found(Found::Kind::Email, Platform::SafeLink::mailAddress(*safe), safe,
                                        std::nullopt, line));
                } else {
                    const QString host = safe->host();
                    links.append(
                        Found(Found::Kind::Link, host.isEmpty() ? text : host, safe, std::nullopt, line));
                }
                break;
            }
            }
        }
    }
    QList<Found> out;
    // mid() takes what is there when a list is shorter. Each list is in reading order, so the
    // topmost items win.
    out += dates.mid(0, 3);
    out += links.mid(0, 3);
    out += emails.mid(0, 2);
    out += phones.mid(0, 1);
    return out;
}

std::optional<QDateTime> firstDate(const QString &text, const QDateTime &now) {
    for (const Platform::DetectedItem &m : Platform::DataDetector::matches(text, now)) {
        if (m.type != Platform::DetectedItem::Type::Date) continue;
        if (m.start < 0 || m.start + m.length > text.size()) continue;
        const std::optional<QDateTime> date = when(m, text.mid(m.start, m.length));
        if (!date) continue;
        // A date outside the limits does not end the search; the next match is tried. The result
        // is the first fit in the detector's order, not the earliest date.
        if (*date > now.addSecs(-86'400) && *date < now.addSecs(31'536'000)) return date;
    }
    return std::nullopt;
}

} // namespace ScreenKit::Reader
