/*
 * Checks how set-up records are read from JSON and written back, and how day kinds and bell times
 * turn into text. Most reading rows take the smallest valid object, change one member with
 * patched(), and expect either a readable set-up or a DecodingError. Accepted input is also
 * written and read again, so those rows test the writer too. The time tests depend on the default
 * locale of the whole process: initTestCase() sets it to US English, and times() changes it per
 * row and sets it back.
 */
#include "CalendarKit/Engine/DayKind.h"
#include "CalendarKit/Engine/SchoolSetup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QTest>

using namespace CalendarKit;
using Platform::DecodingError;

namespace {

// Upper case without braces is the form the writer produces, so these texts can be compared
// directly with written JSON.
const char *regularId = "0B5F5A48-6C38-4F3A-9D7A-1D2E3F405162";
const char *shortId = "1C6A6B59-7D49-4A4B-8E8B-2E3F40516273";

// These five members have no default, and the reading rows expect a failure when one is missing or
// null. The schedule list is empty although both ids are set: reading does not ask that an id
// belongs to a listed schedule.
QJsonObject minimalSetup() {
    return QJsonObject{{"firstDay", "2026-09-01"},
                       {"lastDay", "2027-06-15"},
                       {"schedules", QJsonArray{}},
                       {"regularID", regularId},
                       {"shortID", shortId}};
}

// Members in extra replace those of the same name or are added: {"start", 480.5} changes the
// start, {"colour", "red"} adds an unknown member. To take a member away, use patched() on the
// result.
QJsonObject period(QJsonObject extra = {}) {
    QJsonObject p{{"id", "2D7B7C6A-8E5A-4B5C-9F9C-3F4051627384"},
                  {"name", "Period 1"},
                  {"start", 480},
                  {"end", 530},
                  {"isClass", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// Puts the period at schedules[0].periods[0], the place that errorsNameTheirPlace() expects in the
// error path.
QJsonObject withSchedule(const QJsonObject &periodObject) {
    QJsonObject o = minimalSetup();
    o.insert("schedules",
             QJsonArray{
                 QJsonObject{{"id", regularId}, {"name", "Regular"}, {"periods", QJsonArray{periodObject}}}});
    return o;
}

// An undefined value removes the member, while a JSON null is stored as null; the "no …" and "null
// …" rows rely on that difference. The object is taken by value, so the caller's base object stays
// as it was for the next row.
QJsonObject patched(QJsonObject o, const QString &key, const QJsonValue &value) {
    if (value.isUndefined())
        o.remove(key);
    else
        o.insert(key, value);
    return o;
}

// A set-up with every field in use, for round trips.
SchoolSetup fullSetup() {
    // New ids are made on each call, so two results of fullSetup() are never equal. A round trip
    // has to be compared with the same object it started from.
    const QUuid regular = QUuid::createUuid(), shortDay = QUuid::createUuid(), advisory = QUuid::createUuid();
    const Period lunch{.name = "Period 4",
                       .start = 686,
                       .end = 802,
                       .lunches =
                           QList<LunchWave>{LunchWave{.name = "First Lunch", .start = 686, .end = 716},
                                            LunchWave{.name = "Second Lunch", .start = 729, .end = 759}}};
    // Period 1 has no lunches at all and the Lunch period has an empty list, so the round trip
    // covers both states as well as a filled list.
    SchoolSetup s{
        .schoolName = "Tarrow High",
        .firstDay = Day("2026-09-01"),
        .lastDay = Day("2027-06-15"),
        .rotation = {"Day A", "Day B", "Day C", "Day D"},
        .firstRotation = 2,
        .schedules = {BellSchedule{.id = regular,
                                   .name = "Regular",
                                   .periods = {Period{.name = "Period 1", .start = 500, .end = 586}, lunch,
                                               Period{.name = "Lunch",
                                                      .start = 600,
                                                      .end = 630,
                                                      .isClass = false,
                                                      .lunches = QList<LunchWave>{}}}},
                      BellSchedule{.id = shortDay, .name = "Short day", .periods = {}},
                      BellSchedule{.id = advisory, .name = "Advisory", .periods = {}}},
        .regularID = regular,
        .shortID = shortDay};
    // The table has number keys in memory, but JSON member names are text, so this one is written
    // as "4".
    s.weekdaySchedule = {{4, advisory}};
    s.classes = {{"0|Period 1", "Biology"}, {"1|Period 1", "Bio Mini / Speech"}};
    s.daysOff = {{Day("2026-09-07"), "Labor Day"}};
    // The empty note has to survive as an entry: the day is marked by its key, not by the text.
    s.shortDays = {{Day("2026-11-25"), ""}};
    s.specialDays = {{Day("2026-10-14"), "PSAT"}};
    s.anchors = {{Day("2027-01-04"), 0}};
    s.scheduleOverride = {{Day("2026-12-18"), advisory}};
    s.lunchPick = {{"0|Period 4", 1}};
    s.periodLabels = {"1", "2"};
    s.placement = {{"0|Period 1", "1"}};
    // Class "1" uses each optional part and class "2" none, so fullRoundTrip() can check both that
    // they are written and that they are left out.
    s.myClasses = {{"1", MyClass{.name = "Chem",
                                 .lunch = 1,
                                 .days = QMap<QString, ClassSlot>{{"2", ClassSlot{.name = "Art",
                                                                                  .minis = true,
                                                                                  .secondMini = "Gym"}}}}},
                   {"2", MyClass{.name = "Math"}}};
    s.lunchRules = {LunchRule{.label = "Science", .wave = 0, .words = {"chem", "bio"}},
                    LunchRule{.label = "Minis", .wave = 1, .words = {}, .forMinis = true}};
    // The one top-level member that is left out when unset, which is why this set-up writes 21
    // members and a minimal one 20.
    s.lunchNote = "Waves change in spring.";
    return s;
}

} // namespace

class TstSetupRecords : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other tests. Bell times are formatted in the default
    // locale, so without it texts such as "8:00 AM" would depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Missing members get the reader's defaults, which are not all the same as the constructor's:
    // an absent rotation reads as one day, while a new SchoolSetup starts with two.
    void minimalObjectTakesDefaults() {
        const SchoolSetup s = fromJson<SchoolSetup>(minimalSetup());
        QCOMPARE(s.schoolName, QStringLiteral("My school"));
        QCOMPARE(s.rotation, QStringList{"Day 1"}); // not the constructor's two names
        QCOMPARE(s.firstRotation, 0);
        QCOMPARE(s.firstDay.key, QStringLiteral("2026-09-01"));
        QCOMPARE(s.regularID, QUuid::fromString(QLatin1String(regularId)));
        QVERIFY(s.weekdaySchedule.isEmpty() && s.classes.isEmpty() && s.daysOff.isEmpty() &&
                s.shortDays.isEmpty());
        QVERIFY(s.specialDays.isEmpty() && s.anchors.isEmpty() && s.scheduleOverride.isEmpty());
        QVERIFY(s.lunchPick.isEmpty() && s.placement.isEmpty() && s.myClasses.isEmpty());
        QVERIFY(s.periodLabels.isEmpty() && s.lunchRules.isEmpty());
        QVERIFY(!s.lunchNote);

        // Empty tables and lists are still written, as {} or []. Reading the result must give an
        // equal set-up, so the defaults filled in the first time have to hold the second time.
        const QJsonObject written = toJson(s).toObject();
        QCOMPARE(written.size(), 20);
        QVERIFY(!written.contains("lunchNote"));
        QCOMPARE(written.value("rotation"), QJsonValue(QJsonArray{"Day 1"}));
        QCOMPARE(written.value("daysOff"), QJsonValue(QJsonObject{}));
        QCOMPARE(fromJson<SchoolSetup>(written), s);
    }

    void constructorDefaults() {
        const SchoolSetup s;
        QCOMPARE(s.schoolName, QStringLiteral("My school"));
        QCOMPARE(s.rotation, (QStringList{"Day 1", "Day 2"}));
        const Period a, b;
        QVERIFY(a.isClass);
        QVERIFY(!a.lunches);
        // A default id is created anew for each record, so two default periods are never equal.
        // Comparisons need copies or records with the same id.
        QVERIFY(a.id != b.id && !a.id.isNull());
        QVERIFY(LunchWave().id != LunchWave().id);
        QCOMPARE(ClassSlot(), (ClassSlot{.name = "", .minis = false, .secondMini = ""}));
    }

    void reading_data() {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("readable");
        // The marker with which patched() removes a member.
        const QJsonValue gone(QJsonValue::Undefined);
        const QJsonObject m = minimalSetup();
        QTest::newRow("minimal") << m << true;
        QTest::newRow("no regularID") << patched(m, "regularID", gone) << false;
        QTest::newRow("null regularID") << patched(m, "regularID", QJsonValue::Null) << false;
        QTest::newRow("no firstDay") << patched(m, "firstDay", gone) << false;
        QTest::newRow("no lastDay") << patched(m, "lastDay", gone) << false;
        QTest::newRow("null schedules") << patched(m, "schedules", QJsonValue::Null) << false;
        QTest::newRow("no shortID") << patched(m, "shortID", gone) << false;
        QTest::newRow("firstDay a number") << patched(m, "firstDay", 20260901) << false;
        QTest::newRow("shortID not a UUID") << patched(m, "shortID", "Short day") << false;
        // Qt's own parser would take the braces, but the reader is stricter and accepts only the
        // bare form, in either letter case.
        QTest::newRow("UUID in braces")
            << patched(m, "shortID", QStringLiteral("{%1}").arg(shortId)) << false;
        QTest::newRow("UUID lower-case")
            << patched(m, "shortID", QString::fromLatin1(shortId).toLower()) << true;
        // For a member with a default, null means the same as absent. For a required one, such as
        // regularID above, null is an error.
        QTest::newRow("null schoolName") << patched(m, "schoolName", QJsonValue::Null) << true;
        QTest::newRow("schoolName a number") << patched(m, "schoolName", 5) << false;
        QTest::newRow("rotation a text") << patched(m, "rotation", "Day 1") << false;
        QTest::newRow("rotation with a number") << patched(m, "rotation", QJsonArray{"Day 1", 2}) << false;
        // Numbers must be whole; 1.5 is refused, not rounded.
        QTest::newRow("firstRotation fraction") << patched(m, "firstRotation", 1.5) << false;
        QTest::newRow("firstRotation text") << patched(m, "firstRotation", "1") << false;
        // Reading checks the type and not the range, so code that uses firstRotation cannot count
        // on a valid index from here.
        QTest::newRow("firstRotation negative") << patched(m, "firstRotation", -1) << true;
        QTest::newRow("weekday 2") << patched(m, "weekdaySchedule", QJsonObject{{"2", regularId}}) << true;
        QTest::newRow("weekday Mon") << patched(m, "weekdaySchedule", QJsonObject{{"Mon", regularId}})
                                     << false;
        // A weekday key has to be a plain whole number as text. "2.0" is refused here, although
        // 2.0 as a JSON value passes in the anchor row below.
        QTest::newRow("weekday 2.0") << patched(m, "weekdaySchedule", QJsonObject{{"2.0", regularId}})
                                     << false;
        QTest::newRow("weekday value not a UUID")
            << patched(m, "weekdaySchedule", QJsonObject{{"2", "Regular"}}) << false;
        QTest::newRow("classes value a number")
            << patched(m, "classes", QJsonObject{{"0|Period 1", 3}}) << false;
        QTest::newRow("classes an array") << patched(m, "classes", QJsonArray{}) << false;
        QTest::newRow("daysOff as array pairs")
            << patched(m, "daysOff", QJsonArray{"2026-09-07", "Labor Day"}) << false;
        // Date keys are taken as they stand: unlike weekday keys, a text that is no date does not
        // stop the reading.
        QTest::newRow("daysOff non-date key") << patched(m, "daysOff", QJsonObject{{"someday", "x"}}) << true;
        QTest::newRow("anchor fraction") << patched(m, "anchors", QJsonObject{{"2026-09-08", 1.25}}) << false;
        // JSON has a single number type, so 2.0 is the whole number 2 and is accepted, while 1.25
        // is not.
        QTest::newRow("anchor whole float")
            << patched(m, "anchors", QJsonObject{{"2026-09-08", 2.0}}) << true;
        QTest::newRow("override not a UUID")
            << patched(m, "scheduleOverride", QJsonObject{{"2026-09-08", "x"}}) << false;
        QTest::newRow("lunchPick text") << patched(m, "lunchPick", QJsonObject{{"0|Period 4", "1"}}) << false;
        QTest::newRow("lunchNote a number") << patched(m, "lunchNote", 1) << false;
        // Members the reader does not know are skipped at the top level and, as a later row shows,
        // inside a period too.
        QTest::newRow("unknown members") << patched(m, "newerField", QJsonObject{{"x", 1}}) << true;
        QTest::newRow("period") << withSchedule(period()) << true;
        QTest::newRow("period unknown member") << withSchedule(period({{"colour", "red"}})) << true;
        // The constructor sets isClass to true, but the reader does not fall back on that: the
        // member has to be there.
        QTest::newRow("period without isClass") << withSchedule(patched(period(), "isClass", gone)) << false;
        QTest::newRow("period start fraction") << withSchedule(period({{"start", 480.5}})) << false;
        // Null lunches read as no lunches, the same as leaving the member out.
        QTest::newRow("period null lunches") << withSchedule(period({{"lunches", QJsonValue::Null}})) << true;
        QTest::newRow("wave without end")
            << withSchedule(period(
                   {{"lunches", QJsonArray{QJsonObject{{"id", regularId}, {"name", "A"}, {"start", 500}}}}}))
            << false;
        // A slot and a class both require name, minis and secondMini, even when the second half is
        // empty. Only lunch and days of a class may be missing.
        const QJsonObject slot{{"name", "Art"}, {"minis", false}, {"secondMini", ""}};
        const QJsonObject mine{{"name", "Chem"}, {"minis", false}, {"secondMini", ""}};
        QTest::newRow("myClass plain") << patched(m, "myClasses", QJsonObject{{"1", mine}}) << true;
        QTest::newRow("myClass without secondMini")
            << patched(m, "myClasses", QJsonObject{{"1", patched(mine, "secondMini", gone)}}) << false;
        QTest::newRow("myClass lunch fraction")
            << patched(m, "myClasses", QJsonObject{{"1", patched(mine, "lunch", 0.5)}}) << false;
        // The faulty slot sits inside days, inside a class, inside the table. One error at any
        // depth makes the whole set-up unreadable instead of dropping just that entry.
        QTest::newRow("slot without secondMini")
            << patched(m, "myClasses",
                       QJsonObject{{"1", patched(mine, "days",
                                                 QJsonObject{{"0", patched(slot, "secondMini", gone)}})}})
            << false;
        // All four members of a rule are required; forMinis has a row of its own to show that it
        // does not default to false on reading.
        const QJsonObject rule{
            {"label", "Science"}, {"wave", 0}, {"words", QJsonArray{"chem"}}, {"forMinis", false}};
        QTest::newRow("rule") << patched(m, "lunchRules", QJsonArray{rule}) << true;
        QTest::newRow("rule without forMinis")
            << patched(m, "lunchRules", QJsonArray{patched(rule, "forMinis", gone)}) << false;
        QTest::newRow("rule word a number")
            << patched(m, "lunchRules", QJsonArray{patched(rule, "words", QJsonArray{"chem", 1})}) << false;
    }
    void reading() {
        QFETCH(QJsonObject, json);
        QFETCH(bool, readable);
        if (readable) {
            const SchoolSetup s = fromJson<SchoolSetup>(json);
            // Whatever was read writes back to something that reads the same.
            QCOMPARE(fromJson<SchoolSetup>(toJson(s)), s);
        } else {
            // The type matters: an exception of another kind would fail the row as well.
            QVERIFY_THROWS_EXCEPTION(DecodingError, fromJson<SchoolSetup>(json));
        }
    }

    // An empty list is a value and is kept, while null takes the default of one day. Code that
    // uses the rotation must therefore cope with an empty list.
    void emptyRotationStaysEmpty() {
        QCOMPARE(fromJson<SchoolSetup>(patched(minimalSetup(), "rotation", QJsonArray{})).rotation,
                 QStringList{});
        QCOMPARE(fromJson<SchoolSetup>(patched(minimalSetup(), "rotation", QJsonValue::Null)).rotation,
                 QStringList{"Day 1"});
    }

    // The text key "2" has to arrive as the number 2, since look-ups in memory use numbers.
    void weekdayTableByNumber() {
        const SchoolSetup s =
            fromJson<SchoolSetup>(patched(minimalSetup(), "weekdaySchedule", QJsonObject{{"2", shortId}}));
        QCOMPARE(s.weekdaySchedule, (QMap<int, QUuid>{{2, QUuid::fromString(QLatin1String(shortId))}}));
    }

    // Ids are read in either case but written in upper case. It is checked both for a plain member
    // and for a value inside a date table.
    void uuidsWrittenUpperCase() {
        QJsonObject o = patched(minimalSetup(), "shortID", QString::fromLatin1(shortId).toLower());
        o.insert("scheduleOverride", QJsonObject{{"2026-09-08", QString::fromLatin1(regularId).toLower()}});
        const QJsonObject written = toJson(fromJson<SchoolSetup>(o)).toObject();
        QCOMPARE(written.value("shortID").toString(), QString::fromLatin1(shortId));
        QCOMPARE(written.value("scheduleOverride").toObject().value("2026-09-08").toString(),
                 QString::fromLatin1(regularId));
    }

    void errorsNameTheirPlace() {
        try {
            fromJson<SchoolSetup>(withSchedule(period({{"start", 480.5}})));
            // Reached only when nothing was thrown; without it, a reader that accepts the fraction
            // would pass this test.
            QFAIL("fraction accepted");
        } catch (const DecodingError &e) {
            // The path starts at $ for the whole object and names each member and list index down
            // to the value itself, here start and not the period around it.
            QCOMPARE(e.path(), QStringLiteral("$.schedules[0].periods[0].start"));
        }
    }

    void fullRoundTrip() {
        const SchoolSetup s = fullSetup();
        const QJsonObject o = toJson(s).toObject();
        QCOMPARE(o.size(), 21);
        // Through text, as the data file and the share code carry it.
        const QJsonDocument doc = QJsonDocument::fromJson(QJsonDocument(o).toJson());
        QCOMPARE(fromJson<SchoolSetup>(doc.object()), s);
        // QUuid gives lower-case text, so it has to be raised to upper case to match the written
        // form.
        QCOMPARE(o.value("regularID").toString(), s.regularID.toString(QUuid::WithoutBraces).toUpper());
        QCOMPARE(o.value("daysOff").toObject().value("2026-09-07").toString(), QStringLiteral("Labor Day"));
        QCOMPARE(o.value("weekdaySchedule").toObject().keys(), QStringList{"4"});
        const QJsonObject firstPeriod =
            o.value("schedules").toArray()[0].toObject().value("periods").toArray()[0].toObject();
        // Optional members that are unset are left out and not written as null. The same is
        // checked for days and lunch of class "2" below.
        QVERIFY(!firstPeriod.contains("lunches"));
        const QJsonObject chem = o.value("myClasses").toObject().value("1").toObject();
        QCOMPARE(chem.value("lunch"), QJsonValue(1));
        QVERIFY(!o.value("myClasses").toObject().value("2").toObject().contains("days"));
        QVERIFY(!o.value("myClasses").toObject().value("2").toObject().contains("lunch"));
    }

    // Both periods come from period() and share one id, so lunches is the only thing that differs.
    // Absent and empty must stay apart in equality, in the hash and in the written JSON: no member
    // for the first, [] for the second.
    void absentAndEmptyWavesDiffer() {
        const Period absent = fromJson<Period>(period());
        const Period empty = fromJson<Period>(period({{"lunches", QJsonArray{}}}));
        QVERIFY(!absent.lunches);
        QCOMPARE(empty.lunches, QList<LunchWave>{});
        QVERIFY(absent != empty);
        QVERIFY(qHash(absent) != qHash(empty));
        QVERIFY(!toJson(absent).toObject().contains("lunches"));
        QCOMPARE(toJson(empty).toObject().value("lunches"), QJsonValue(QJsonArray{}));
    }

    // The JSON word is not always the name in code: shortDay is written "short", and "shortDay" is
    // refused. Letter case and surrounding blanks have to match exactly.
    void dayKinds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind"); // -1: unreadable
        QTest::newRow("school") << "school" << int(DayKind::school);
        QTest::newRow("short") << "short" << int(DayKind::shortDay);
        QTest::newRow("special") << "special" << int(DayKind::special);
        QTest::newRow("off") << "off" << int(DayKind::off);
        QTest::newRow("Off") << "Off" << -1;
        QTest::newRow("holiday") << "holiday" << -1;
        QTest::newRow("blank around") << " off" << -1;
        QTest::newRow("case name") << "shortDay" << -1;
    }
    void dayKinds() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        // A negative number is no kind at all and marks the texts that must be refused.
        if (kind < 0) {
            QVERIFY_THROWS_EXCEPTION(DecodingError, fromJson<DayKind>(QJsonValue(text)));
        } else {
            QCOMPARE(toString(fromJson<DayKind>(QJsonValue(text))), toString(DayKind(kind)));
            QCOMPARE(toJson(DayKind(kind)), QJsonValue(text));
        }
    }

    // Fixes the order of allDayKinds() as well as the texts, since the labels are gathered in that
    // order.
    void dayKindLabels() {
        QStringList labels;
        for (DayKind k : allDayKinds())
            labels.append(label(k));
        QCOMPARE(labels, (QStringList{"School day", "Short day", "Special day (no classes)", "No school"}));
    }

    // Times are minutes from midnight: 785 is 13 × 60 + 5, so 1:05 PM. How it is written depends
    // on the locale in the row.
    void times_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
        QTest::newRow("8:00") << us << 480 << "8:00 AM";
        QTest::newRow("13:05") << us << 785 << "1:05 PM";
        QTest::newRow("midnight") << us << 0 << "12:00 AM";
        // Values outside one day wrap round by 1440 minutes: 1500 − 1440 = 60 gives 1:00 AM, and
        // −30 + 1440 = 1410 gives 11:30 PM.
        QTest::newRow("past midnight wraps") << us << 1500 << "1:00 AM";
        QTest::newRow("negative wraps back") << us << -30 << "11:30 PM";
        QTest::newRow("24-hour locale") << de << 480 << "08:00";
        // The C locale's short format carries seconds; a bell time never shows them.
        QTest::newRow("C locale") << QLocale::c() << 785 << "13:05";
    }
    void times() {
        QFETCH(QLocale, locale);
        QFETCH(int, minutes);
        // Period::time() takes only the minutes and formats with the default locale, so the row's
        // locale has to be set before the call.
        QLocale::setDefault(locale);
        QTEST(Period::time(minutes), "text");
        // range() runs later and expects US text, so the default has to go back after each row.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Both ends are formatted like single times and joined by an en dash with spaces: 480 is 8:00
    // and 530 is 8:50.
    void range() {
        QCOMPARE((Period{.name = "P1", .start = 480, .end = 530}.range()),
                 QStringLiteral("8:00 AM – 8:50 AM"));
    }

    // Sorting goes by start time alone and must be stable: the two periods at 480 keep the order
    // they were given in, and the one at 600 moves to the end.
    void stableSort() {
        const Period late{.name = "late", .start = 600}, early1{.name = "early 1", .start = 480},
            early2{.name = "early 2", .start = 480};
        BellSchedule s{.name = "Regular", .periods = {late, early1, early2}};
        // A copy taken before sorting, because sort() works in place; the schedule's id and name
        // must come through unchanged.
        const BellSchedule before = s;
        s.sort();
        // Period equality includes the id, so this compares the very records put in and not just
        // their names and times.
        QCOMPARE(s.periods, (QList<Period>{early1, early2, late}));
        QCOMPARE(s.id, before.id);
        QCOMPARE(s.name, before.name);
    }
};

QTEST_GUILESS_MAIN(TstSetupRecords)
#include "tst_setup_records.moc"
