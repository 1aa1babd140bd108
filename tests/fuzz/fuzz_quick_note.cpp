// A typed note becomes homework items without a crash, a hang or a sanitizer report, and every
// item keeps the promises the confirmation list relies on. The first line is the class list
// ("|" between names), the rest the note; the first byte also picks today's weekday and month.
#include "CalendarKit/Store/QuickNote.h"

#include <cstddef>
#include <cstdint>

using namespace CalendarKit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) return 0;
    const Day today = Day(QStringLiteral("2026-01-01")).adding(data[0]);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const qsizetype cut = text.indexOf(QLatin1Char('\n'));
    const QStringList classes = cut < 0 ? QStringList() : text.left(cut).split(QLatin1Char('|'));
    const QString note = cut < 0 ? text : text.mid(cut + 1);
    const Day next = today.adding(3);
    const QList<NoteItem> items =
        QuickNote::parse(note, classes, today, [&](const QString &) { return next; });
    qsizetype sink = 0;
    for (const NoteItem &item : items) {
        if (item.title.isEmpty()) __builtin_trap();
        if (!item.className.isEmpty() && !classes.contains(item.className)) __builtin_trap();
        if (!item.dateWasTyped && item.due != next) __builtin_trap();
        sink += item.title.size() + item.due.key.size();
    }
    volatile qsizetype keep = sink;
    (void)keep;
    return 0;
}
