/*
 * Answers questions about a school set-up by looking class keys up in its tables, builds a first
 * set-up for a new user, and converts a set-up to and from JSON. The queries read the set-up and
 * return copies, so they can be called in any order. Class and lunch lookups go through placement
 * to a label and then to myClasses in period-number mode, and otherwise, or where a block has no
 * label, to the tables typed per key. Decoding does not check that ids, rotation numbers and
 * labels refer to something that exists, so the queries cope with dangling ones by falling back or
 * returning nothing.
 */
#include "CalendarKit/Engine/SchoolSetup.h"

#include "Platform/Text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace CalendarKit {

using namespace Platform;

// ---- queries

BellSchedule SchoolSetup::regular() const {
    for (const BellSchedule &s : schedules)
        if (s.id == regularID) return s;
    if (!schedules.isEmpty()) return schedules.first();
    return BellSchedule{.name = QStringLiteral("Regular")};
}

// A stale or unset shortID is not an error: the day simply runs on the regular schedule.
BellSchedule SchoolSetup::shortSchedule() const {
    for (const BellSchedule &s : schedules)
        if (s.id == shortID) return s;
    return regular();
}

// The rotation is a zero-based index into the rotation list, so the first day's Period 1 is
// "0|Period 1". Keys hold the period's name and not its id, so schedules that share a name share
// the entry, and renaming a period leaves its old entries unreachable.
QString SchoolSetup::classKey(int rotation, const QString &periodName) {
    return QString::number(rotation) + QLatin1Char('|') + periodName;
}

QList<LunchWave> SchoolSetup::lunchWaves(const QString &periodName) const {
    // No value means "keep looking in other schedules", while an empty list is a final answer. If
    // a schedule has two periods of this name and just the second has waves, the result is an
    // empty list and the search stops there.
    const auto search = [&](const BellSchedule &s) -> std::optional<QList<LunchWave>> {
        bool hasWaves = false;
        for (const Period &p : s.periods)
            if (p.name == periodName && p.lunches && !p.lunches->isEmpty()) hasWaves = true;
        if (!hasWaves) return std::nullopt;
        // The first period of that name answers, even when a later one holds the waves.
        for (const Period &p : s.periods)
            if (p.name == periodName) return p.lunches.value_or(QList<LunchWave>());
        return std::nullopt;
    };
    // The loop below visits the regular schedule again, which is harmless: it is reached only when
    // that schedule gave no answer.
    if (auto w = search(regular())) return *w;
    for (const BellSchedule &s : schedules)
        if (auto w = search(s)) return *w;
    return {};
}

// Reads placement directly without asking usesPeriodNumbers(), so a placed label is returned even
// while periodLabels is empty.
std::optional<QString> SchoolSetup::label(int rotation, const QString &periodName) const {
    const auto it = placement.constFind(classKey(rotation, periodName));
    if (it == placement.cend()) return std::nullopt;
    return *it;
}

std::optional<QString> SchoolSetup::className(int rotation, const Period &period) const {
    if (!period.isClass) return std::nullopt;
    const QString key = classKey(rotation, period.name);
    if (usesPeriodNumbers()) {
        // Once a block has a label, myClasses alone decides. A label without a class means the
        // block is free, and text left in classes under the same key is not consulted. A block
        // without a label drops through to the typed table.
        if (const auto label = placement.constFind(key); label != placement.cend()) {
            const auto c = myClasses.constFind(*label);
            if (c == myClasses.cend()) return std::nullopt;
            return c->display(rotation);
        }
    }
    const auto it = classes.constFind(key);
    if (it == classes.cend()) return std::nullopt;
    // Text made only of blanks counts as no class, so clearing an entry to spaces frees the block.
    QString text = Text::trimBlanks(*it);
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Follows the same route as className(), but does not test isClass, so a stored pick for a
// non-class period is still returned.
std::optional<int> SchoolSetup::lunchChoice(int rotation, const Period &period) const {
    const QString key = classKey(rotation, period.name);
    if (usesPeriodNumbers()) {
        if (const auto label = placement.constFind(key); label != placement.cend()) {
            const auto c = myClasses.constFind(*label);
            if (c == myClasses.cend()) return std::nullopt;
            // The student's own choice outranks the rules. The suggestion is worked out from the
            // slot for this rotation, so it follows what the class is on that day.
            if (c->lunch) return c->lunch;
            if (auto rule = suggestedLunch(c->slot(rotation))) return rule->wave;
            return std::nullopt;
        }
    }
    const auto it = lunchPick.constFind(key);
    if (it == lunchPick.cend()) return std::nullopt;
    return *it;
}

std::optional<LunchRule> SchoolSetup::suggestedLunch(const ClassSlot &slot) const {
    // A minis slot takes the first minis rule whatever its name says. If there is no such rule, it
    // goes on to be matched by name like an ordinary class.
    if (slot.minis) {
        for (const LunchRule &r : lunchRules)
            if (r.forMinis) return r;
    }
    // Class names are compared as lower-case words of a–z, digits and full stops.
    static const QRegularExpression other(QStringLiteral("[^a-z0-9.\\s]"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    // Turning other characters into spaces and padding both ends makes the search below match
    // whole words. "Bio/Chem" becomes " bio chem ", so the word "chem" matches, while "art" does
    // not match " earth science ".
    QString padded = slot.name.toLower();
    padded.replace(other, QStringLiteral(" "));
    padded = QLatin1Char(' ') + padded + QLatin1Char(' ');
    if (Text::trimBlanks(padded).isEmpty()) return std::nullopt;
    for (const LunchRule &r : lunchRules) {
        if (r.forMinis) continue;
        // Rule words are used as stored, so they must already be lower case to match. The first
        // rule in list order with a matching word wins, which makes the order of lunchRules
        // significant. Runs of spaces are kept: "Art & Design" has three between its words, so a
        // rule word "art design" misses it.
        for (const QString &word : r.words)
            if (padded.contains(QLatin1Char(' ') + word + QLatin1Char(' '))) return r;
    }
    return std::nullopt;
}

// Uses the everyDay() slot, whereas lunchChoice() asks about the slot of one rotation.
std::optional<LunchRule> SchoolSetup::suggestedLunch(const MyClass &myClass) const {
    return suggestedLunch(myClass.everyDay());
}

QList<SchoolSetup::Meeting> SchoolSetup::meetings(const QString &periodLabel) const {
    QList<Meeting> out;
    const QStringList names = classPeriodNames();
    // Walks the current days and class periods rather than placement itself, which gives the
    // result its order and skips entries whose rotation index or period name no longer exists.
    for (int r = 0; r < rotation.size(); ++r) {
        for (const QString &name : names) {
            const auto it = placement.constFind(classKey(r, name));
            if (it != placement.cend() && *it == periodLabel) out.append(Meeting{r, name});
        }
    }
    return out;
}

QStringList SchoolSetup::classPeriodNames() const {
    // Pointers into schedules avoid copying periods. They stay valid because nothing changes the
    // list during this call.
    QList<const Period *> all;
    for (const BellSchedule &s : schedules)
        for (const Period &p : s.periods)
            all.append(&p);
    // A name ranks by its earliest class start in any schedule: in the starter set-up Period 4
    // counts as 585, from the short day, not 680. Stability keeps periods with equal starts in
    // schedule order.
    std::stable_sort(all.begin(), all.end(),
                     [](const Period *a, const Period *b) { return a->start < b->start; });
    QStringList names;
    QSet<QString> seen;
    for (const Period *p : all) {
        // Non-class periods are skipped before being marked as seen, so a name that is a class in
        // just one schedule is still listed.
        if (!p->isClass || seen.contains(p->name)) continue;
        seen.insert(p->name);
        names.append(p->name);
    }
    return names;
}

QStringList SchoolSetup::allClasses() const {
    QSet<QString> seen;
    QStringList out;
    for (const QString &c : classes) {
        // Trimming comes before the duplicate check, so "Art" and "Art " become one entry. Case is
        // kept, so "art" and "Art" stay separate.
        QString t = Text::trimBlanks(c);
        if (t.isEmpty() || seen.contains(t)) continue;
        seen.insert(t);
        out.append(std::move(t));
    }
    std::sort(out.begin(), out.end()); // QString's < compares UTF-16 code units
    return out;
}

SchoolSetup SchoolSetup::starter(const Day &today) {
    const std::optional<QDate> d = today.calendarDate();
    // Going back six months makes the school year turn over on 1 July: 30 June 2026 gives 2025, so
    // the year runs from 2025-09-01 to 2026-06-15, while 1 July 2026 gives 2026.
    const int year = d ? d->addMonths(-6).year() : today.date().addMonths(-6).toLocalTime().date().year();
    const auto period = [](const char *name, int start, int end) {
        return Period{.name = QString::fromLatin1(name), .start = start, .end = end};
    };
    // Times are minutes after midnight, so 480 to 840 is 8:00 to 14:00. Lunch is marked as not a
    // class, which keeps it out of classPeriodNames().
    BellSchedule regular{
        .name = QStringLiteral("Regular"),
        .periods = {period("Period 1", 480, 530), period("Period 2", 535, 585), period("Period 3", 590, 640),
                    Period{.name = QStringLiteral("Lunch"), .start = 645, .end = 675, .isClass = false},
                    period("Period 4", 680, 730), period("Period 5", 735, 785),
                    period("Period 6", 790, 840)}};
    // The period names match the regular schedule's, so one class entry such as "0|Period 1"
    // serves both.
    BellSchedule shortDay{.name = QStringLiteral("Short day"),
                          .periods = {period("Period 1", 480, 510), period("Period 2", 515, 545),
                                      period("Period 3", 550, 580), period("Period 4", 585, 615),
                                      period("Period 5", 620, 650), period("Period 6", 655, 685)}};
    return SchoolSetup{.firstDay = Day(QStringLiteral("%1-09-01").arg(year, 4, 10, QLatin1Char('0'))),
                       .lastDay = Day(QStringLiteral("%1-06-15").arg(year + 1, 4, 10, QLatin1Char('0'))),
                       .schedules = {regular, shortDay},
                       .regularID = regular.id,
                       .shortID = shortDay.id};
}

// ---- JSON

namespace {

QString indexPath(const QString &path, qsizetype i) {
    return path + QStringLiteral("[%1]").arg(i);
}

template <class T, class Encode> QJsonObject textTable(const QMap<QString, T> &table, Encode encode) {
    QJsonObject o;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        o.insert(it.key(), encode(it.value()));
    return o;
}

// Each value is decoded with its own path, table name plus key, so that an error can point at the
// exact entry.
template <class T, class Decode>
QMap<QString, T> readTextTable(const QJsonValue &v, const QString &path, Decode decode) {
    const QJsonObject o = Json::toObject(v, path);
    QMap<QString, T> table;
    for (auto it = o.constBegin(); it != o.constEnd(); ++it)
        table.insert(it.key(), decode(it.value(), path + QLatin1Char('.') + it.key()));
    return table;
}

template <class T, class Encode> QJsonArray list(const QList<T> &items, Encode encode) {
    QJsonArray a;
    for (const T &item : items)
        a.append(encode(item));
    return a;
}

template <class T, class Decode> QList<T> readList(const QJsonValue &v, const QString &path, Decode decode) {
    const QJsonArray a = Json::toArray(v, path);
    QList<T> items;
    items.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        items.append(decode(a[i], indexPath(path, i)));
    return items;
}

// A member name of the weekday table: a decimal integer, as the platform decoder reads one.
std::optional<int> weekdayKey(const QString &name) {
    // Accepts an optional sign followed by digits, such as "2" or "+2", and refuses an empty name,
    // a lone sign, or " 2 ", which toInt() alone would allow.
    qsizetype i = 0;
    if (name.startsWith(QLatin1Char('+')) || name.startsWith(QLatin1Char('-'))) i = 1;
    if (i == name.size()) return std::nullopt;
    for (qsizetype j = i; j < name.size(); ++j)
        if (name[j] < QLatin1Char('0') || name[j] > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    // A number too large for int fails here and gives nothing. The 1 to 7 range is not checked.
    const int n = name.toInt(&ok);
    return ok ? std::optional(n) : std::nullopt;
}

const auto uuidValue = [](const QUuid &id) { return QJsonValue(Json::uuidText(id)); };
const auto textValue = [](const QString &s) { return QJsonValue(s); };
const auto intValue = [](int n) { return QJsonValue(n); };

} // namespace

QJsonValue toJson(const SchoolSetup &s) {
    QJsonObject weekdays;
    for (auto it = s.weekdaySchedule.cbegin(); it != s.weekdaySchedule.cend(); ++it)
        weekdays.insert(QString::number(it.key()), Json::uuidText(it.value()));
    // Tables and lists are written even when empty.
    QJsonObject o{
        {"schoolName", s.schoolName},
        {"firstDay", toJson(s.firstDay)},
        {"lastDay", toJson(s.lastDay)},
        {"rotation", QJsonArray::fromStringList(s.rotation)},
        {"firstRotation", s.firstRotation},
        {"schedules", list(s.schedules, [](const BellSchedule &b) { return toJson(b); })},
        {"regularID", Json::uuidText(s.regularID)},
        {"shortID", Json::uuidText(s.shortID)},
        {"weekdaySchedule", weekdays},
        {"classes", textTable(s.classes, textValue)},
        {"daysOff", dayTableToJson(s.daysOff, textValue)},
        {"shortDays", dayTableToJson(s.shortDays, textValue)},
        {"specialDays", dayTableToJson(s.specialDays, textValue)},
        {"anchors", dayTableToJson(s.anchors, intValue)},
        {"scheduleOverride", dayTableToJson(s.scheduleOverride, uuidValue)},
        {"lunchPick", textTable(s.lunchPick, intValue)},
        {"periodLabels", QJsonArray::fromStringList(s.periodLabels)},
        {"placement", textTable(s.placement, textValue)},
        {"myClasses", textTable(s.myClasses, [](const MyClass &c) { return toJson(c); })},
        {"lunchRules", list(s.lunchRules, [](const LunchRule &r) { return toJson(r); })},
    };
    // Left out when unset, so an absent note and an empty one stay distinct.
    if (s.lunchNote) o.insert("lunchNote", *s.lunchNote);
    return o;
}

template <> SchoolSetup fromJson<SchoolSetup>(const QJsonValue &v, const QString &path) {
    const Json::Obj o(v, path);
    const auto has = [&](const char *key) { return o.has(QLatin1String(key)); };
    const auto at = [&](const char *key) { return o.raw().value(QLatin1String(key)); };
    const auto pathOf = [&](const char *key) { return o.pathOf(QLatin1String(key)); };
    const auto text = [](const QJsonValue &x, const QString &p) { return Json::toString(x, p); };
    const auto integer = [](const QJsonValue &x, const QString &p) { return Json::toInt(x, p); };
    const auto uuid = [](const QJsonValue &x, const QString &p) { return Json::toUuid(x, p); };

    // Optional members missing from the file mostly keep the struct's defaults. The rotation
    // cannot, because the struct starts with two days.
    SchoolSetup s;
    s.schoolName = has("schoolName") ? o.string("schoolName") : QStringLiteral("My school");
    s.firstDay = fromJson<Day>(o.required("firstDay"), pathOf("firstDay"));
    s.lastDay = fromJson<Day>(o.required("lastDay"), pathOf("lastDay"));
    // An older file without a rotation had a single rotation day.
    s.rotation = has("rotation") ? readList<QString>(at("rotation"), pathOf("rotation"), text)
                                 : QStringList{QStringLiteral("Day 1")};
    s.firstRotation = has("firstRotation") ? o.int32("firstRotation") : 0;
    s.schedules = readList<BellSchedule>(
        o.required("schedules"), pathOf("schedules"),
        [](const QJsonValue &x, const QString &p) { return fromJson<BellSchedule>(x, p); });
    s.regularID = o.uuid("regularID");
    s.shortID = o.uuid("shortID");
    if (has("weekdaySchedule")) {
        const Json::Obj w = o.object("weekdaySchedule");
        for (auto it = w.raw().constBegin(); it != w.raw().constEnd(); ++it) {
            const std::optional<int> weekday = weekdayKey(it.key());
            // One bad weekday name rejects the whole set-up instead of being dropped. "2" and "+2"
            // mean the same day, and the one read last replaces the other.
            if (!weekday) throw DecodingError(w.pathOf(it.key()), QStringLiteral("weekday is not a number"));
            s.weekdaySchedule.insert(*weekday, Json::toUuid(it.value(), w.pathOf(it.key())));
        }
    }
    if (has("classes")) s.classes = readTextTable<QString>(at("classes"), pathOf("classes"), text);
    if (has("daysOff")) s.daysOff = dayTableFromJson<QString>(at("daysOff"), pathOf("daysOff"), text);
    if (has("shortDays")) s.shortDays = dayTableFromJson<QString>(at("shortDays"), pathOf("shortDays"), text);
    if (has("specialDays"))
        s.specialDays = dayTableFromJson<QString>(at("specialDays"), pathOf("specialDays"), text);
    if (has("anchors")) s.anchors = dayTableFromJson<int>(at("anchors"), pathOf("anchors"), integer);
    if (has("scheduleOverride"))
        s.scheduleOverride =
            dayTableFromJson<QUuid>(at("scheduleOverride"), pathOf("scheduleOverride"), uuid);
    if (has("lunchPick")) s.lunchPick = readTextTable<int>(at("lunchPick"), pathOf("lunchPick"), integer);
    if (has("periodLabels"))
        s.periodLabels = readList<QString>(at("periodLabels"), pathOf("periodLabels"), text);
    // Period-number mode needs this table and periodLabels to be non-empty; a file with just one
    // of them keeps using the typed classes.
    if (has("placement")) s.placement = readTextTable<QString>(at("placement"), pathOf("placement"), text);
    if (has("myClasses"))
        s.myClasses = readTextTable<MyClass>(
            at("myClasses"), pathOf("myClasses"),
            [](const QJsonValue &x, const QString &p) { return fromJson<MyClass>(x, p); });
    if (has("lunchRules"))
        s.lunchRules = readList<LunchRule>(
            at("lunchRules"), pathOf("lunchRules"),
            [](const QJsonValue &x, const QString &p) { return fromJson<LunchRule>(x, p); });
    if (has("lunchNote")) s.lunchNote = o.string("lunchNote");
    return s;
}

} // namespace CalendarKit
