// Lines read off a screen become found items as the panel offers them, without a crash, a hang or
// a sanitizer report: the detector's findings stand inside their line, in order and apart, and
// the panel's list keeps its limits (3 dates in their window, 3 web links, 2 bare addresses, 1
// phone number of at least 10 digits, in that order, each text once). The first two bytes pick now
// (a day of 2026 and 2027 and the hour); the rest is the lines.
#include "Platform/DataDetector.h"
#include "ScreenKit/Capture/Reader.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

using namespace ScreenKit;
using Platform::DetectedItem;

namespace {

void checkDetector(const QString &line, const QDateTime &now) {
    qsizetype end = 0;
    for (const DetectedItem &item : Platform::DataDetector::matches(line, now)) {
        if (item.start < end || item.length <= 0 || item.start + item.length > line.size()) __builtin_trap();
        end = item.start + item.length;
        switch (item.type) {
        case DetectedItem::Type::Date:
            if (!item.date || !item.date->isValid() || !(item.duration >= 0)) __builtin_trap();
            break;
        case DetectedItem::Type::Link:
            if (!item.url || !item.url->isValid()) __builtin_trap();
            break;
        case DetectedItem::Type::PhoneNumber:
            if (!item.phoneNumber || item.phoneNumber->isEmpty()) __builtin_trap();
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const QDateTime now(QDate(2026, 1, 1).addDays(data[0] * 3), QTime(data[1] % 24, data[1] / 24 * 5));
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2)).split(u'\n');
    for (const QString &line : lines)
        checkDetector(line, now);

    const QList<Found> found = Reader::found(lines, now);
    QSet<QString> texts;
    int count[4] = {};
    int last = -1;
    // Dates, links, addresses, phone numbers: the order the panel lists them in.
    const auto rank = [](Found::Kind k) {
        return k == Found::Kind::Date ? 0 : k == Found::Kind::Link ? 1 : k == Found::Kind::Email ? 2 : 3;
    };
    for (const Found &f : found) {
        const int r = rank(f.kind);
        if (r < last) __builtin_trap();
        last = r;
        ++count[r];
        if (!lines.contains(f.line) || f.text.isEmpty()) __builtin_trap();
        switch (f.kind) {
        case Found::Kind::Date:
            if (!f.date || *f.date <= now.addSecs(-3600) || *f.date >= now.addSecs(10'368'000))
                __builtin_trap();
            if (texts.contains(f.text.toLower())) __builtin_trap();
            texts.insert(f.text.toLower());
            break;
        case Found::Kind::Link:
            if (!f.url ||
                (f.url->scheme() != QLatin1String("http") && f.url->scheme() != QLatin1String("https")))
                __builtin_trap();
            break;
        case Found::Kind::Email:
            if (!f.url || f.url->scheme() != QLatin1String("mailto") || f.url->hasQuery() ||
                f.text != f.url->path())
                __builtin_trap();
            break;
        case Found::Kind::Phone: {
            int digits = 0;
            for (const QChar c : f.text)
                digits += c.isDigit() ? 1 : 0;
            if (digits < 10) __builtin_trap();
            break;
        }
        }
    }
    if (count[0] > 3 || count[1] > 3 || count[2] > 2 || count[3] > 1) __builtin_trap();
    return 0;
}
