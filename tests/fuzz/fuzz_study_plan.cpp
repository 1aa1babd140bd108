// The study planner spreads any homework list without a crash, a hang or a sanitizer report, and
// its plan keeps its promises: open items only, each night of an item once, never on a past
// night. The first line is the nightly minutes; each further line one item,
// "due|done|kind|title" ("due" as a data file may hold it, unchecked).
#include "CalendarKit/Store/StudyPlan.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

using namespace CalendarKit;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList lines = text.split(QLatin1Char('\n'));
    const int nightly = lines.takeFirst().toInt();
    const Day today(QStringLiteral("2026-11-18"));
    QList<Homework> homework;
    quint64 n = 0;
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char('|'));
        Homework h{.id = QUuid(uint(++n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
                   .title = f.value(3),
                   .due = Day(f.value(0))};
        h.done = f.value(1) == QLatin1String("1");
        if (const auto kind = homeworkKindFromString(f.value(2))) h.kindSaved = kind;
        homework << h;
    }
    const QList<StudySession> plan = StudyPlan::make(homework, today, nightly);
    QSet<QString> seen;
    for (const StudySession &s : plan) {
        const auto item = std::find_if(homework.cbegin(), homework.cend(),
                                       [&](const Homework &h) { return h.id == s.homeworkID; });
        if (item == homework.cend() || item->done || item->due < today) __builtin_trap();
        if (s.night < today || s.minutes <= 0) __builtin_trap();
        if (seen.contains(s.id())) __builtin_trap();
        seen.insert(s.id());
    }
    return 0;
}
