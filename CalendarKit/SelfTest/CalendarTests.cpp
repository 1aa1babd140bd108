/*
 * Runs the self-tests that environment variables ask for and reports back through Outcome. The run
 * function picks one test, and its result says whether a test ran and whether it failed. The
 * engine test checks the sample school against fixed expectations, collecting failures in a Report
 * so that one wrong answer does not stop the later checks. The preset test judges nothing itself:
 * it writes a file and prints a listing for the caller to compare.
 */
#include "CalendarKit/SelfTest/CalendarTests.h"

#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/SelfTest/SampleSchool.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/Env.h"
#include "Platform/Graphemes.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace CalendarKit::CalendarTests {

namespace {

// "2026-09-01 Tue school Day A " — key, weekday, kind, rotation, note.
QString dayLine(const DayInfo &info) {
    // A missing rotation prints as "-", so the note stays in its place; a missing note leaves the
    // line ending in a blank.
    return info.day.key + QLatin1Char(' ') + info.day.formatted(QStringLiteral("EEE")) + QLatin1Char(' ') +
           toString(info.kind) + QLatin1Char(' ') + info.rotationName.value_or(QStringLiteral("-")) +
           QLatin1Char(' ') + info.note.value_or(QString());
}

} // namespace

// The first variable found set, in the order below, decides; the others are then ignored. The test
// functions return true for success, hence the negation for the failed flag.
Outcome run(CalendarStore &store) {
    if (Platform::Env::isSet("BQ_ENGINE_TEST")) return {true, !engineTest()};
    if (const auto path = Platform::Env::value("BQ_PRESET_TEST")) {
        presetTest(*path);
        // presetTest returns nothing, so this can't report a failure; the caller has to judge by
        // the file and the printed text.
        return {true, false};
    }
    if (Platform::Env::isSet("BQ_FEATURE_TEST")) return {true, !featureTest()};
    if (const auto dir = Platform::Env::value("BQ_SNAPSHOT_DIR")) {
        // The pictures change the first store's data: never one that saves to the user's file.
        if (store.saves()) {
            CalendarStore scratch(CalendarStore::Persistence::scratch);
            return {true, !snapshots(scratch, *dir)};
        }
        return {true, !snapshots(store, *dir)};
    }
    if (const auto prefix = Platform::Env::value("BQ_DROPDOWN_TEST")) return {true, !dropdownTest(*prefix)};
    // No test was asked for, so the default Outcome goes back.
    return {};
}

bool engineTest() {
    Report report;
    const SchoolSetup setup = sample();
    const Engine engine(setup);

    QStringList listing;
    // Both ends are included, which gives 13 lines. They are printed for reading; the checks come
    // after.
    for (Day day(QStringLiteral("2026-08-31")); day <= Day(QStringLiteral("2026-09-12")); day = day.adding(1))
        listing << dayLine(engine.info(day));
    print(listing.join(QLatin1Char('\n')));

    // The rotation A, B, C moves on only on school days: Friday the 4th is Day A, the weekend and
    // Labor Day on the 7th are passed over, and Tuesday the 8th is Day B.
    const QList<std::pair<QString, QString>> rotations = {
        {QStringLiteral("2026-09-01"), QStringLiteral("Day A")},
        {QStringLiteral("2026-09-02"), QStringLiteral("Day B")},
        {QStringLiteral("2026-09-03"), QStringLiteral("Day C")},
        {QStringLiteral("2026-09-04"), QStringLiteral("Day A")},
        {QStringLiteral("2026-09-08"), QStringLiteral("Day B")},
    };
    for (const auto &[key, expected] : rotations) {
        const std::optional<QString> got = engine.info(Day(key)).rotationName;
        // An empty optional also differs from the expected name, so a day without a rotation fails
        // and is shown as "nil".
        if (got != expected)
            report.fail(key + QStringLiteral(": expected ") + expected + QStringLiteral(", got ") +
                        got.value_or(QStringLiteral("nil")));
    }

    if (engine.kind(Day(QStringLiteral("2026-09-07"))) != DayKind::off)
        report.fail(QStringLiteral("Labor Day should be off"));
    if (engine.kind(Day(QStringLiteral("2026-11-24"))) != DayKind::shortDay)
        report.fail(QStringLiteral("Nov 24 should be short"));

    SchoolSetup anchored = sample();
    // The anchor puts September 8 at index 2, Day C, so the 9th wraps round to Day A. Without it
    // the 8th is Day B and the 9th would be Day C, so the check fails if anchors are ignored.
    anchored.anchors.insert(Day(QStringLiteral("2026-09-08")), 2);
    if (Engine(anchored).info(Day(QStringLiteral("2026-09-09"))).rotationName != QStringLiteral("Day A"))
        report.fail(QStringLiteral("anchor"));

    // A store of its own that never saves: the test must not touch the user's data file.
    CalendarStore codeStore(CalendarStore::Persistence::scratch);
    codeStore.edit([](AppData &data) { data.setup = sample(); });
    const std::optional<QString> code = codeStore.setupCode(false);
    // Decoded only if a code was made; a missing code and one that can't be read both end in the
    // same failure below.
    const std::optional<SchoolSetup> decoded = code ? CalendarStore::decode(*code) : std::nullopt;
    if (code && decoded) {
        const QStringList rotation{QStringLiteral("Day A"), QStringLiteral("Day B"), QStringLiteral("Day C")};
        // The code was asked for with false and must carry no classes, while the 4 days off and
        // the rotation, in order, must survive the round trip.
        if (!decoded->classes.isEmpty() || decoded->daysOff.size() != 4 || decoded->rotation != rotation)
            report.fail(QStringLiteral("code contents"));
        print(QStringLiteral("setup code: %1 characters").arg(code->size()));
    } else {
        report.fail(QStringLiteral("setup code"));
    }

    const QDateTime at(QDate(2026, 11, 19), QTime(10, 0));
    const Now now = engine.now(at);
    if (const auto *during = now.as<Now::During>()) {
        print(QStringLiteral("Nov 19 10:00 → %1 (%2), %3 min left")
                  .arg(during->block.title(), during->block.period.name)
                  .arg(during->secondsLeft / 60));
        // 2400 seconds are 40 minutes, so at 10:00 Period 3 must run until 10:40.
        if (during->block.period.name != QStringLiteral("Period 3") || during->secondsLeft != 2400)
            report.fail(QStringLiteral("now"));
    } else {
        report.fail(QStringLiteral("now: not during a class"));
    }

    print(report.ok() ? QStringLiteral("ENGINE OK") : QStringLiteral("ENGINE FAILED"));
    return report.ok();
}

void presetTest(const QString &path) {
    SchoolSetup setup = Presets::tarrowbyHigh();
    const Engine engine(setup);

    QJsonObject letters;
    // Runs from the first to the last day, both included.
    for (Day day = setup.firstDay; day <= setup.lastDay; day = day.adding(1)) {
        const DayInfo info = engine.info(day);
        if (info.rotationName && info.isSchool())
            letters.insert(day.key, Platform::Graphemes::last(*info.rotationName));
    }
    // Not atomic, and silent about failures: the caller looks for the file.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(letters).toJson(QJsonDocument::Compact));
    file.close();

    const QString third = QStringLiteral("Third Block");
    setup.classes.insert(SchoolSetup::classKey(0, third), QStringLiteral("Chemistry"));
    setup.lunchPick.insert(SchoolSetup::classKey(0, third), 0);
    setup.classes.insert(SchoolSetup::classKey(3, third), QStringLiteral("Thanksgiving break"));
    setup.lunchPick.insert(SchoolSetup::classKey(3, third), 2);
    // A second engine is built after the edits, so the listing below shows the classes and lunch
    // picks just added, while the letters above came from the untouched preset.
    const Engine changed(setup);

    for (const char *key :
         {"2026-11-18", "2026-11-19", "2026-11-24", "2026-12-23", "2026-10-21", "2026-11-12"}) {
        const DayInfo info = changed.info(Day(QString::fromLatin1(key)));
        print(info.day.key + QLatin1Char(' ') + info.day.formatted(QStringLiteral("EEE")) + QLatin1Char(' ') +
              toString(info.kind) + QLatin1Char(' ') + info.rotationName.value_or(QStringLiteral("-")) +
              QLatin1Char(' ') + (info.schedule ? info.schedule->name : QString()) + QLatin1Char(' ') +
              info.note.value_or(QString()));
        // Blocks follow their day's line, indented by four spaces, with the subtitle in brackets
        // only when there is one.
        for (const Block &block : info.blocks) {
            const std::optional<QString> subtitle = block.subtitle();
            print(QStringLiteral("    ") + block.period.range() + QStringLiteral("  ") + block.title() +
                  (subtitle ? QStringLiteral(" (") + *subtitle + QLatin1Char(')') : QString()));
        }
    }
    // The count is the number of days written to the object, so a school day without a rotation
    // name is not in it.
    print(QStringLiteral("PRESET DONE: %1 school days").arg(letters.size()));
}

} // namespace CalendarKit::CalendarTests
