/*
 * Answers what a date is for the school, and what is going on at an instant, from one SchoolSetup.
 * The constructor walks the school year once and records the rotation day of each school day; the
 * const methods then look it up. info() puts a day together from kind(), scheduleIndex() and
 * blocksOf(), and the searches for a next day and now() build on these. Block lists are made on
 * demand and cached, which stays right only while m_setup does not change.
 */
#include "CalendarKit/Engine/Engine.h"

#include "Platform/Json.h"
#include "Platform/Text.h"

#include <QMutex>
#include <algorithm>

namespace CalendarKit {

namespace {

// Counts calendar days, weekends included; a day past the limit gets no rotation entry.
constexpr int maxRotationDays = 800;
constexpr int maxDaysAhead = 400;
constexpr int maxSchoolDaysAhead = 40;

int nonNegativeMod(qint64 value, int n) {
    // The remainder takes the sign of the value: -1 % 5 is -1, which becomes 4 here.
    const qint64 r = value % n;
    return int(r < 0 ? r + n : r);
}

int firstWithId(const QList<BellSchedule> &schedules, const QUuid &id) {
    for (qsizetype i = 0; i < schedules.size(); ++i)
        if (schedules[i].id == id) return int(i);
    return -1;
}

// A piece of a class text: absent when empty or "Free".
std::optional<QString> classOf(const QString &piece) {
    if (piece.isEmpty() || piece == QLatin1String("Free")) return std::nullopt;
    return piece;
}

} // namespace

// blocksOf() fills this from a const method, so the mutex must be held for each access to blocks.
struct Engine::BlockCache {
    QMutex mutex;
    QHash<quint64, QList<Block>> blocks;
};

Engine::Engine(SchoolSetup setup)
    : m_setup(std::move(setup))
    , m_blocks(std::make_shared<BlockCache>()) {
    // At least 1, since an empty rotation would make the remainders below divide by zero.
    const int n = std::max(int(m_setup.rotation.size()), 1);
    int index = nonNegativeMod(m_setup.firstRotation, n);
    const Day end = inYear().last;
    // The walk steps through calendar dates; a first day that is no date steps on from today,
    // as Day::adding does.
    Day day = m_setup.firstDay;
    QDate date = day.calendarDate().value_or(QDate::currentDate());
    m_rotation.reserve(
        std::clamp(date.daysTo(end.calendarDate().value_or(date)) + 1, qint64(1), qint64(maxRotationDays)));
    for (int step = 0; step < maxRotationDays && day <= end; ++step) {
        // Read before the weekend and day-off test, so an anchor on a Saturday carries over to the
        // next school day. A value beyond the rotation wraps: 7 in a rotation of 6 is index 1.
        if (auto anchor = m_setup.anchors.constFind(day); anchor != m_setup.anchors.cend())
            index = nonNegativeMod(*anchor, n);
        // The tests that follow must agree with kind(), or a school day would be left without a
        // rotation day.
        const int weekday = weekdayOf(date);
        // Weekends, days off and special days use up no rotation day; short days do.
        if (weekday != 1 && weekday != 7 && !m_setup.daysOff.contains(day) &&
            !m_setup.specialDays.contains(day)) {
            m_rotation.insert(day, index);
            index = (index + 1) % n;
        }
        date = date.addDays(1);
        day = Day(date);
    }
}

Engine::Year Engine::inYear() const {
    // A last day before the first one shrinks the year to its first day alone.
    return Year{m_setup.firstDay, std::max(m_setup.firstDay, m_setup.lastDay)};
}

// The first test that holds decides: a weekend or day off outranks a special day, which outranks a
// short one.
DayKind Engine::kind(const Day &day) const {
    if (day < m_setup.firstDay || day > std::max(m_setup.firstDay, m_setup.lastDay)) return DayKind::off;
    if (day.isWeekend() || m_setup.daysOff.contains(day)) return DayKind::off;
    if (m_setup.specialDays.contains(day)) return DayKind::special;
    if (m_setup.shortDays.contains(day)) return DayKind::shortDay;
    return DayKind::school;
}

int Engine::regularIndex() const {
    const int i = firstWithId(m_setup.schedules, m_setup.regularID);
    if (i >= 0) return i;
    return m_setup.schedules.isEmpty() ? -1 : 0;
}

// The day's override comes first, then the short-day schedule, then the weekday's, then the
// regular one. A short day does not reach the weekday table, even when shortID names no schedule.
// -1 means the setup has no schedules.
int Engine::scheduleIndex(const Day &day, DayKind kind) const {
    const QList<BellSchedule> &schedules = m_setup.schedules;
    if (auto it = m_setup.scheduleOverride.constFind(day); it != m_setup.scheduleOverride.cend()) {
        const int i = firstWithId(schedules, *it);
        if (i >= 0) return i; // an override naming no schedule is passed over
    }
    if (kind == DayKind::shortDay) {
        const int i = firstWithId(schedules, m_setup.shortID);
        return i >= 0 ? i : regularIndex();
    }
    if (auto it = m_setup.weekdaySchedule.constFind(day.weekday()); it != m_setup.weekdaySchedule.cend()) {
        const int i = firstWithId(schedules, *it);
        return i >= 0 ? i : regularIndex();
    }
    return regularIndex();
}

BellSchedule Engine::scheduleFor(const Day &day, DayKind kind) const {
    const int i = scheduleIndex(day, kind);
    return i >= 0 ? m_setup.schedules[i] : m_setup.regular();
}

QList<Block> Engine::split(const Period &period, std::optional<int> rotation) const {
    const std::optional<QString> name = rotation ? m_setup.className(*rotation, period) : std::nullopt;
    const QString base = Platform::Json::uuidText(period.id);
    // Splitting an empty text still gives one empty piece, so pieces[0] below exists.
    QStringList pieces = name.value_or(QString()).split(QStringLiteral(" / "));
    for (QString &piece : pieces)
        piece = Platform::Text::trimBlanks(piece);
    const bool minis = pieces.size() == 2;
    const std::optional<QString> first = classOf(pieces[0]);
    const std::optional<QString> second = pieces.size() > 1 ? classOf(pieces[1]) : std::nullopt;
    const auto piece = [&](const QString &suffix, QString pieceName, int start, int end, bool isClass,
                           std::optional<QString> className) {
        // The pieces share the period's id, so the suffix is what keeps their block ids apart.
        return Block{.id = base + suffix,
                     .period = Period{.id = period.id,
                                      .name = std::move(pieceName),
                                      .start = start,
                                      .end = end,
                                      .isClass = isClass,
                                      .lunches = std::nullopt},
                     .className = std::move(className)};
    };
    const QString xName = minis ? period.name + QStringLiteral(" · X") : period.name;
    const QString yName = minis ? period.name + QStringLiteral(" · Y") : period.name;

    if (rotation && period.isClass && period.lunches && !period.lunches->isEmpty()) {
        const std::optional<int> choice = m_setup.lunchChoice(*rotation, period);
        // A stored choice is not checked against the waves: one out of range means no lunch.
        if (choice && *choice >= 0 && *choice < period.lunches->size()) {
            const LunchWave &wave = period.lunches->at(*choice);
            // A period 600–690 with a wave 630–660 gives -a 600–630, -lunch 630–660 and -b
            // 660–690; a side with no minutes is left out.
            QList<Block> blocks;
            if (period.start < wave.start)
                blocks.append(piece(QStringLiteral("-a"), xName, period.start, wave.start, true, first));
            blocks.append(
                piece(QStringLiteral("-lunch"), wave.name, wave.start, wave.end, false, std::nullopt));
            if (wave.end < period.end)
                blocks.append(
                    piece(QStringLiteral("-b"), yName, wave.end, period.end, true, minis ? second : first));
            return blocks;
        }
    }
    // Minis of nine minutes or fewer stay one block under the joined text. From 600 to 645 the cut
    // falls at 600 + 46 / 2 = 623, so the halves last 23 and 22 minutes.
    if (minis && period.isClass && period.end - period.start > 9) {
        const int mid =
            period.start + (period.end - period.start + 1) / 2; // the first half takes the odd minute
        return {piece(QStringLiteral("-x"), xName, period.start, mid, true, first),
                piece(QStringLiteral("-y"), yName, mid, period.end, true, second)};
    }
    return {Block{.id = base, .period = period, .className = name}};
}

QList<Block> Engine::blocksOf(int index, std::optional<int> rotation) const {
    if (index < 0) return {};
    // The schedule index fills the high 32 bits and the rotation the low ones. -1 stands for no
    // rotation and cannot clash, since rotation indexes are not negative.
    const quint64 key = (quint64(quint32(index)) << 32) | quint32(rotation.value_or(-1));
    {
        // The list is copied out under the lock, which is released before building. Two threads
        // may thus build the same list; the later insert replaces an equal one.
        QMutexLocker lock(&m_blocks->mutex);
        if (auto it = m_blocks->blocks.constFind(key); it != m_blocks->blocks.cend()) return *it;
    }
    QList<const Period *> periods;
    for (const Period &p : m_setup.schedules[index].periods)
        periods.append(&p);
    // Periods with the same start keep their setup order; now() relies on the blocks being in time
    // order.
    std::stable_sort(periods.begin(), periods.end(),
                     [](const Period *a, const Period *b) { return a->start < b->start; });
    QList<Block> blocks;
    for (const Period *p : periods)
        blocks.append(split(*p, rotation));
    QMutexLocker lock(&m_blocks->mutex);
    m_blocks->blocks.insert(key, blocks);
    return blocks;
}

DayInfo Engine::info(const Day &day) const {
    DayInfo info{.day = day, .kind = kind(day)};
    switch (info.kind) {
    case DayKind::special:
        info.note = m_setup.specialDays.value(day);
        return info;
    case DayKind::off:
        // A plain weekend has no entry here and so gets no note.
        if (auto it = m_setup.daysOff.constFind(day); it != m_setup.daysOff.cend()) info.note = *it;
        return info;
    case DayKind::school:
    case DayKind::shortDay:
        break;
    }
    if (auto it = m_rotation.constFind(day); it != m_rotation.cend()) {
        info.rotation = *it;
        // With an empty rotation the index is 0, but there is no name to go with it.
        if (*it < m_setup.rotation.size()) info.rotationName = m_setup.rotation[*it];
    }
    const int index = scheduleIndex(day, info.kind);
    info.schedule = index >= 0 ? m_setup.schedules[index] : m_setup.regular();
    info.blocks = blocksOf(index, info.rotation);
    if (info.kind == DayKind::shortDay) {
        const QString text = m_setup.shortDays.value(day);
        info.note = text.isEmpty() ? QStringLiteral("Short day") : text;
    }
    return info;
}

// Searches strictly after the given day, so now() never offers today as the next one.
std::optional<Day> Engine::nextSchoolDay(const Day &after) const {
    Day day = after;
    for (int step = 0; step < maxDaysAhead; ++step) {
        day = day.adding(1);
        if (day > m_setup.lastDay) return std::nullopt;
        const DayKind k = kind(day);
        if (k == DayKind::school || k == DayKind::shortDay) return day;
    }
    return std::nullopt;
}

std::optional<Day> Engine::nextMeeting(const QString &className, const Day &after) const {
    if (className.isEmpty()) return nextSchoolDay(after);
    Day day = after;
    for (int step = 0; step < maxSchoolDaysAhead; ++step) {
        const std::optional<Day> next = nextSchoolDay(day);
        if (!next) return std::nullopt;
        // Cut minis carry one name each, so either half of a shared block counts as a meeting.
        for (const Block &b : info(*next).blocks)
            if (b.className == className) return next;
        day = *next;
    }
    // No meeting within maxSchoolDaysAhead school days gives the next school day; a year that ends
    // sooner has already given nullopt above.
    return nextSchoolDay(after);
}

Now Engine::now(const QDateTime &instant) const {
    // Wall-clock seconds: on a daylight-saving day 9:00 is still 32400, whatever has elapsed.
    const QDateTime local = instant.isValid() ? instant.toLocalTime() : QDateTime();
    const Day day = local.isValid() ? Day(local.date()) : Day(instant);
    const DayInfo today = info(day);
    // Fractions of a second are dropped, so at 8:59:59.9 a 9:00 start is still one second away.
    const int s = local.isValid() ? local.time().msecsSinceStartOfDay() / 1000 : 0;
    if (!today.isSchool() || today.blocks.isEmpty()) return Now::NoSchool{nextSchoolDay(day)};

    const QList<Block> &blocks = today.blocks;
    const auto startOf = [](const Block &b) { return b.period.start * 60; };
    const auto endOf = [](const Block &b) { return b.period.end * 60; };
    if (s < startOf(blocks.first())) return Now::Before{blocks.first(), startOf(blocks.first()) - s};
    if (s >= endOf(blocks.last())) return Now::After{nextSchoolDay(day)};
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const Block &b = blocks[i];
        const int start = startOf(b), end = endOf(b);
        // The end is not part of the block, so of two that touch only the later one matches at the
        // shared instant. In a block from 9:00 to 9:50, at 9:05, secondsLeft is 2700 and progress
        // 300 / 3000 = 0.1.
        if (start <= s && s < end) {
            return Now::During{.block = b,
                               .next = i + 1 < blocks.size() ? std::optional(blocks[i + 1]) : std::nullopt,
                               .secondsLeft = end - s,
                               .progress = double(s - start) / double(std::max(end - start, 1))};
        }
        if (s < start) return Now::Between{b, start - s};
    }
    // Unreachable: the last block ends after s, so one of the cases above holds for it.
    return Now::After{nextSchoolDay(day)};
}

} // namespace CalendarKit
