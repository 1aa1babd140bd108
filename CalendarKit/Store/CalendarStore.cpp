/*
 * Holds the calendar's data, saves it as JSON and derives the schedule engine from it. Edits work
 * on a copy of m_data and hand it to setData, which drops an unchanged copy, swaps in a changed
 * one and tells listeners; changed then rebuilds the engine if needed, saves and reschedules
 * reminders. The engine is built from effective, which lays the calendar feed over the set-up
 * without storing the result. Loading and pasted share codes both pass through upgrade, which
 * fills in per-period classes from the older per-block texts. Tab, selected day and month are kept
 * apart from the data and are not saved.
 */
#include "CalendarKit/Store/CalendarStore.h"

#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/Store/Reminders.h"
#include "Platform/DataFolder.h"
#include "Platform/Env.h"
#include "Platform/JsonFile.h"
#include "Platform/PrivateFile.h"
#include "Platform/RawDeflate.h"
#include "Platform/SaveNotice.h"
#include "Platform/Text.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace CalendarKit {

namespace {

const QString kFileName = QStringLiteral("data.json");

// Outside input: a pasted code is bounded before and after inflating.
constexpr qsizetype kMaxCodeText = 4 * 1024 * 1024;
constexpr qsizetype kMaxSetupJson = 4 * 1024 * 1024;

} // namespace

const QString CalendarStore::codePrefix = QStringLiteral("BELLQUILL1:");

// Fills the members directly instead of through setData, so loading emits no signals and has to
// build the engine itself. The order matters: the preset can only replace a set-up that has been
// read, upgrade works on whichever of the two remains, and the engine needs the upgraded one.
CalendarStore::CalendarStore(Persistence persistence, QObject *parent)
    : QObject(parent)
    , m_persistence(persistence)
    , m_selected(Day::today())
    , m_month(m_selected)
    , m_folder(Platform::dataFolderPath("BQ_DATA_DIR", QStringLiteral("Bellquill"))) {
    AppData loaded;
    if (const auto bytes = Platform::JsonFile::read(filePath())) {
        QJsonParseError err{};
        const QJsonDocument doc = QJsonDocument::fromJson(*bytes, &err);
        try {
            // Broken JSON is thrown as the same error as JSON of the wrong shape, so both end in
            // the one handler below.
            if (err.error != QJsonParseError::NoError)
                throw Platform::DecodingError(QStringLiteral("$"), err.errorString());
            // An array at the top level is passed on as an array; object() would turn it into an
            // empty object and hide the mismatch.
            loaded = fromJson<AppData>(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array()));
        } catch (const Platform::DecodingError &) {
            loaded = AppData();
            // The file stays where it is for now; write moves it aside before the first save.
            m_setAsideOnSave = true;
        }
    }
    if (isBlank(loaded.setup) && !Platform::Env::isSet("BQ_BLANK")) {
        loaded.setup = Presets::tarrowbyHigh();
        m_presetPutIn = true;
    }
    if (loaded.setup) upgrade(*loaded.setup);
    m_data = std::move(loaded);
    if (m_data.setup) m_engine = std::make_shared<const Engine>(effective(*m_data.setup, m_data.feed));
    // Only a preset put in here is written at once. An upgrade alone is not, so it runs again at
    // each start until something else saves.
    if (m_presetPutIn && !Platform::Env::isSet("BQ_SNAPSHOT_DIR")) save();
}

QString CalendarStore::filePath() const {
    return m_folder + QLatin1Char('/') + kFileName;
}

// True when there is no set-up, or when it equals a freshly made starter in everything but the
// ids.
bool CalendarStore::isBlank(const std::optional<SchoolSetup> &setup) {
    if (!setup) return true;
    // Only the starter school nobody touched may make way for the preset: any edit (bells, rotation,
    // a schedule's name, lunch waves, …) is the student's work. The starter's year follows the day it
    // was made, and its ids are random, so both are taken from the set-up itself.
    const std::optional<QDate> first = setup->firstDay.calendarDate();
    // With no real first day there is no year to build the starter for, so the set-up is kept as
    // the student's.
    if (!first) return false;
    SchoolSetup starter = SchoolSetup::starter(Day(QDate(first->year(), 12, 1)));
    // The counts must match before the loops below index both lists side by side; a difference is
    // an edit in any case.
    if (starter.schedules.size() != setup->schedules.size()) return false;
    for (qsizetype i = 0; i < starter.schedules.size(); ++i) {
        BellSchedule &mine = starter.schedules[i];
        const BellSchedule &theirs = setup->schedules[i];
        if (mine.periods.size() != theirs.periods.size()) return false;
        mine.id = theirs.id;
        for (qsizetype j = 0; j < mine.periods.size(); ++j)
            mine.periods[j].id = theirs.periods[j].id;
    }
    // These two refer to schedules by id, so they have to follow the ids just copied, or the
    // comparison below would fail on them.
    starter.regularID = starter.schedules[0].id;
    starter.shortID = starter.schedules[1].id;
    return *setup == starter;
}

// dataAssigned goes out for every assignment, even of equal data; the rest happens only on a real
// change. Listeners to dataChanged run before the engine is rebuilt and the file written, so code
// that needs the new engine should wait for engineChanged.
void CalendarStore::setData(AppData data) {
    emit dataAssigned(data);
    if (data == m_data) return;
    // Has to be worked out before the move, while the former set-up is still there to compare
    // with.
    const bool setupChanged = data.setup != m_data.setup;
    m_data = std::move(data);
    emit dataChanged();
    changed(setupChanged);
}

// The change works on a copy, so setData can still compare it with the former data.
void CalendarStore::edit(const std::function<void(AppData &)> &change) {
    AppData copy = m_data;
    change(copy);
    setData(std::move(copy));
}

void CalendarStore::changed(bool setupChanged) {
    // The engine depends on the set-up and the feed alone, so ticking off homework does not
    // rebuild it.
    if (setupChanged || m_data.feed != m_lastFeed) {
        m_lastFeed = m_data.feed;
        rebuildEngine();
    }
    save();
    if (saves()) Reminders::schedule(m_data);
}

void CalendarStore::rebuildEngine() {
    // A new engine is made rather than the old one altered, so anyone still holding the former
    // pointer keeps a valid engine. Without a set-up the pointer is null.
    m_engine = m_data.setup ? std::make_shared<const Engine>(effective(*m_data.setup, m_data.feed)) : nullptr;
    emit engineChanged();
}

// As with the day and month below, setting the same value again is silent, so views that both set
// and follow it do not loop.
void CalendarStore::setTab(CalTab tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    emit tabChanged();
}

void CalendarStore::setSelected(const Day &day) {
    if (day == m_selected) return;
    m_selected = day;
    emit selectedChanged();
}

void CalendarStore::setMonth(const Day &day) {
    if (day == m_month) return;
    m_month = day;
    emit monthChanged();
}

void CalendarStore::save() {
    if (!saves()) return;
    // The outcome is reported after each attempt, with a message if it failed and nothing if it
    // worked.
    Platform::SaveNotice::shared().report(QStringLiteral("Bellquill"), write());
}

// Returns the reason for a failure in words fit for the notice, or nothing on success.
std::optional<QString> CalendarStore::write() {
    const QString path = filePath();
    if (!Platform::PrivateFile::makeFolder(m_folder))
        return QStringLiteral("the folder %1 couldn't be created").arg(m_folder);
    if (m_setAsideOnSave) {
        // A file we could not read may still matter to its owner: keep it next to the new one.
        const QString aside = path + QStringLiteral(".unreadable-") +
                              QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // If the move fails, nothing is written and the flag stays set: the unreadable file is not
        // overwritten, and the next save tries the move again.
        if (QFile::exists(path) && !QFile::rename(path, aside))
            return QStringLiteral("the unreadable %1 couldn't be moved aside").arg(path);
        Platform::PrivateFile::restrict(aside);
        m_setAsideOnSave = false;
    }
    const QJsonValue json = toJson(m_data);
    return Platform::JsonFile::write(path, QJsonDocument(json.toObject()));
}

// Takes the set-up by value, so the feed's days reach the engine but not the saved data. The feed
// mostly fills gaps: special days, days off and schedule choices already in the set-up win over
// it. The one exception is a feed day off, which replaces a short day.
SchoolSetup CalendarStore::effective(SchoolSetup setup, const std::optional<FeedState> &feed) {
    if (!feed || !feed->useForDays) return setup;
    const QSet<Day> ignored(feed->ignored.cbegin(), feed->ignored.cend());
    const Day first = setup.firstDay;
    const Day last = setup.lastDay;
    // A day counts if it is a weekday inside the school year, not ignored by the user and not a
    // special day. If the year's ends are the wrong way round, no day counts.
    auto usable = [&](const Day &day) {
        const bool inYear = first <= last && first <= day && day <= last;
        return !ignored.contains(day) && inYear && !day.isWeekend() && !setup.specialDays.contains(day);
    };
    // Days off come first because both loops below test for them. If the feed lists one date as a
    // day off and also as a short day, it ends up as a day off only.
    for (auto it = feed->daysOff.cbegin(); it != feed->daysOff.cend(); ++it) {
        if (!usable(it.key()) || setup.daysOff.contains(it.key())) continue;
        setup.daysOff.insert(it.key(), it.value());
        setup.shortDays.remove(it.key());
    }
    for (auto it = feed->shortDays.cbegin(); it != feed->shortDays.cend(); ++it) {
        if (!usable(it.key()) || setup.daysOff.contains(it.key()) || setup.shortDays.contains(it.key()))
            continue;
        setup.shortDays.insert(it.key(), it.value());
    }
    for (auto it = feed->delays.cbegin(); it != feed->delays.cend(); ++it) {
        // Short days are not tested here, so a date can be a short day and have a delay schedule
        // as well.
        if (!usable(it.key()) || setup.daysOff.contains(it.key()) ||
            setup.scheduleOverride.contains(it.key()))
            continue;
        // The feed names a schedule by text, matched without regard to case. When no schedule has
        // that name, the day keeps its usual one.
        const QString wanted = it.value().toLower();
        const auto match = std::find_if(setup.schedules.cbegin(), setup.schedules.cend(),
                                        [&](const BellSchedule &s) { return s.name.toLower() == wanted; });
        if (match != setup.schedules.cend()) setup.scheduleOverride.insert(it.key(), match->id);
    }
    return setup;
}

// Touches one preset school, and only while it has no period labels; set-ups that have them are
// left as they are. For each label it gathers the texts typed into that period's blocks and makes
// one MyClass from them. A placement key "2|x" with the value "3" and the text "Bio / Flight"
// gives period 3, on rotation day 2, the minis Bio and Flight.
void CalendarStore::upgrade(SchoolSetup &setup) {
    if (setup.schoolName != QLatin1String("Tarrowby High School") || !setup.periodLabels.isEmpty()) return;
    Presets::addTarrowbyPeriods(setup);
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    for (const QString &label : std::as_const(setup.periodLabels)) {
        // A class already entered for this period is not overwritten.
        if (setup.myClasses.contains(label)) continue;
        QMap<int, ClassSlot> byRotation;
        std::optional<int> lunch;
        // Placement is visited in key order, so ties between keys resolve the same way every time.
        for (auto it = setup.placement.cbegin(); it != setup.placement.cend(); ++it) {
            if (it.value() != label) continue;
            const QStringList pieces = it.key().split(QLatin1Char('|'), Qt::SkipEmptyParts);
            // toInt alone would also accept blanks around the number, so the pattern is tested
            // first; ok then catches numbers too large for an int.
            if (pieces.isEmpty() || !decimal.match(pieces.first()).hasMatch()) continue;
            bool ok = false;
            const int rotation = pieces.first().toInt(&ok);
            if (!ok) continue;
            const auto typed = setup.classes.constFind(it.key());
            if (typed == setup.classes.cend()) continue;
            const QString text = Platform::Text::trimBlanks(*typed);
            if (text.isEmpty()) continue;
            const QStringList parts = text.split(QStringLiteral(" / "));
            // A later key for the same rotation day replaces an earlier one. Only a text with
            // exactly two parts becomes minis: "A / B / C" stays one class name.
            byRotation.insert(rotation,
                              parts.size() == 2
                                  ? ClassSlot{.name = parts[0], .minis = true, .secondMini = parts[1]}
                                  : ClassSlot{.name = text, .minis = false, .secondMini = QString()});
            // The first lunch pick in key order stands for the whole period.
            if (!lunch)
                if (const auto pick = setup.lunchPick.constFind(it.key()); pick != setup.lunchPick.cend())
                    lunch = *pick;
        }
        if (byRotation.isEmpty()) continue;
        // The map is sorted by number, so the lowest rotation day with a text supplies the main
        // class.
        const ClassSlot &firstSlot = byRotation.first();
        MyClass cls{.name = firstSlot.name,
                    .minis = firstSlot.minis,
                    .secondMini = firstSlot.secondMini,
                    .lunch = lunch,
                    .days = std::nullopt};
        // Separate days are stored only if the shown texts differ. Bio on days 1 and 2 gives one
        // class without days; Bio on 1 and 2 with Art on 3 stores all three.
        QSet<std::optional<QString>> shown;
        for (const ClassSlot &slot : std::as_const(byRotation))
            shown.insert(slot.display());
        if (shown.size() >= 2) {
            QMap<QString, ClassSlot> days;
            for (auto it = byRotation.cbegin(); it != byRotation.cend(); ++it)
                days.insert(QString::number(it.key()), it.value());
            cls.days = std::move(days);
        }
        setup.myClasses.insert(label, cls);
    }
}

// ---- Set-up edits and homework

void CalendarStore::update(const std::function<void(SchoolSetup &)> &change) {
    // Without a set-up the change is not run at all.
    if (!m_data.setup) return;
    AppData copy = m_data;
    change(*copy.setup);
    setData(std::move(copy));
}

// A label without an entry starts from a default class. One that ends up empty is removed rather
// than stored blank.
void CalendarStore::setClass(const QString &label, const std::function<void(MyClass &)> &change) {
    if (!m_data.setup) return;
    AppData copy = m_data;
    MyClass cls = copy.setup->myClasses.value(label);
    change(cls);
    if (cls.isEmpty())
        copy.setup->myClasses.remove(label);
    else
        copy.setup->myClasses.insert(label, cls);
    setData(std::move(copy));
}

// Clears the day from all three maps before adding it to one, so it has a single kind. An ordinary
// school day is in none of them, and its note is not used. An empty note gets a standard text.
void CalendarStore::setKind(DayKind kind, const Day &day, const QString &note) {
    if (!m_data.setup) return;
    AppData copy = m_data;
    SchoolSetup &s = *copy.setup;
    s.daysOff.remove(day);
    s.shortDays.remove(day);
    s.specialDays.remove(day);
    switch (kind) {
    case DayKind::off:
        s.daysOff.insert(day, note.isEmpty() ? QStringLiteral("No school") : note);
        break;
    case DayKind::shortDay:
        s.shortDays.insert(day, note.isEmpty() ? QStringLiteral("Short day") : note);
        break;
    case DayKind::special:
        s.specialDays.insert(day,
                             note.isEmpty() ? QStringLiteral("Special schedule (no regular classes)") : note);
        break;
    case DayKind::school:
        break;
    }
    setData(std::move(copy));
}

QList<Homework> CalendarStore::openHomework() const {
    QList<Homework> open;
    for (const Homework &hw : m_data.homework)
        if (!hw.done) open.append(hw);
    // Earliest due first, then earliest added; the stable sort leaves full ties in their stored
    // order.
    std::stable_sort(open.begin(), open.end(), [](const Homework &a, const Homework &b) {
        if (a.due != b.due) return a.due < b.due;
        return a.added < b.added;
    });
    return open;
}

void CalendarStore::addHomework(const QString &title, const QString &className, const Day &due,
                                std::optional<HomeworkKind> kind) {
    const QString trimmed = Platform::Text::trimAll(title);
    // A title of nothing but blanks adds nothing.
    if (trimmed.isEmpty()) return;
    Homework hw;
    hw.title = trimmed;
    hw.className = className;
    hw.due = due;
    hw.added = QDateTime::currentDateTimeUtc();
    // A kind the user chose wins; otherwise it is guessed from the trimmed title.
    hw.kindSaved = kind ? *kind : guessHomeworkKind(trimmed);
    AppData copy = m_data;
    copy.homework.append(hw);
    setData(std::move(copy));
    // Comes after setData, so the homework is already stored when the question about reminders is
    // asked.
    if (saves()) Reminders::askOnce();
}

void CalendarStore::toggle(const QUuid &id) {
    AppData copy = m_data;
    for (Homework &hw : copy.homework) {
        if (hw.id == id) {
            hw.done = !hw.done;
            setData(std::move(copy));
            // The copy has just been moved away, so the loop over it must end here. An id that is
            // not found changes nothing.
            return;
        }
    }
}

void CalendarStore::deleteHomework(const QUuid &id) {
    AppData copy = m_data;
    copy.homework.removeIf([&](const Homework &hw) { return hw.id == id; });
    // If no entry had the id, the copy equals the data and setData does not save.
    setData(std::move(copy));
}

// The class's next meeting as the engine finds it, or tomorrow when there is no engine or no
// meeting.
Day CalendarStore::suggestedDue(const QString &className) const {
    const Day today = Day::today();
    if (m_engine)
        if (const auto day = m_engine->nextMeeting(className, today)) return *day;
    return today.adding(1);
}

// ---- Share code

std::optional<QString> CalendarStore::setupCode(bool includeClasses) const {
    if (!m_data.setup) return std::nullopt;
    SchoolSetup copy = *m_data.setup;
    // Clears what the student typed from the copy only; the bell times and calendar days stay in
    // the code.
    if (!includeClasses) {
        copy.classes.clear();
        copy.myClasses.clear();
        copy.lunchPick.clear();
    }
    // Compact JSON is deflated, turned into Base64 and given the prefix. decode undoes these steps
    // in reverse, so the two must change together.
    const QByteArray json = QJsonDocument(toJson(copy).toObject()).toJson(QJsonDocument::Compact);
    const auto packed = Platform::RawDeflate::compress(json);
    if (!packed) return std::nullopt;
    return codePrefix + QString::fromLatin1(packed->toBase64());
}

// Gives nothing at the first check that fails and leaves the store as it was, so a code can be
// tried out before it is used.
std::optional<SchoolSetup> CalendarStore::decode(const QString &code) {
    const QString text = Platform::Text::trimAll(code);
    if (!text.startsWith(codePrefix) || text.size() > kMaxCodeText) return std::nullopt;
    const QString body = text.mid(codePrefix.size());
    static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9+/]*={0,2}$"));
    // Padded Base64 comes in groups of four, so a body of 10 characters is refused before any
    // decoding.
    if (body.size() % 4 != 0 || !alphabet.match(body).hasMatch()) return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(body.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    // The limit applies to the unpacked size, which the length of the text says little about.
    const auto json = Platform::RawDeflate::inflate(*decoded, kMaxSetupJson);
    if (!json) return std::nullopt;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(*json, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    try {
        return fromJson<SchoolSetup>(doc.object());
    } catch (const Platform::DecodingError &) {
        return std::nullopt;
    }
}

bool CalendarStore::use(const QString &code) {
    auto setup = decode(code);
    if (!setup) return false;
    if (m_data.setup) {
        // The student's own classes are kept where the code brings none; classes in the code
        // replace them.
        if (setup->classes.isEmpty()) setup->classes = m_data.setup->classes;
        if (setup->myClasses.isEmpty()) setup->myClasses = m_data.setup->myClasses;
    }
    // Runs after the classes are carried over, so that older block texts among them are converted
    // too.
    upgrade(*setup);
    AppData copy = m_data;
    copy.setup = std::move(*setup);
    setData(std::move(copy));
    return true;
}

} // namespace CalendarKit
