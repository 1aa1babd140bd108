// Any text goes through the date reader without a crash, a hang or a sanitizer report, and every
// date it finds stands inside the text and is a real moment. The first two bytes pick today (a day
// of 2026 and 2027) and the hour; the rest is the text.
#include "Platform/DateMatcher.h"

#include <cstddef>
#include <cstdint>

using namespace Platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const QDateTime now(QDate(2026, 1, 1).addDays(data[0] * 3), QTime(data[1] % 24, data[1] / 24 * 5));
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    for (const DetectedItem &item : DateMatcher::matches(text, now)) {
        if (item.type != DetectedItem::Type::Date) __builtin_trap();
        if (item.start < 0 || item.length <= 0 || item.start + item.length > text.size()) __builtin_trap();
        if (!item.date || !item.date->isValid()) __builtin_trap();
        if (!(item.duration >= 0)) __builtin_trap();
    }
    return 0;
}
