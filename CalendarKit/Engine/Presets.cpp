/*
 * Builds the complete set-up of one school from tables in the code: six bell schedules, the
 * rotation, the year's special dates, and the numbered periods with their lunch rules. schedule()
 * and dates() turn rows of text into schedules and day tables, with t() reading the bell times.
 * tarrowbyHigh() puts these together and finishes with addTarrowbyPeriods(), which can also be
 * applied to an existing set-up. Block names tie the parts together, since schedules and placement
 * must spell them alike.
 */
#include "CalendarKit/Engine/Presets.h"

#include <initializer_list>
#include <utility>

namespace CalendarKit::Presets {

namespace {

using Times = std::pair<const char *, const char *>;

// One table row, holding only pointers and a list that last as long as the schedule() call;
// everything kept is copied into Qt types there.
struct PeriodRow {
    const char *name;
    Times times;
    bool isClass = true;
    // Start and end of the five waves, when the period holds them.
    std::initializer_list<Times> waves = {};
};

// Names go to waves by position, so a row may list at most five waves, in this order.
const char *const waveNames[] = {"First Lunch", "Second Lunch", "Third Lunch", "Fourth Lunch", "Fifth Lunch"};

// Builds a schedule with its periods in row order. Each Period and LunchWave gets a fresh random
// id from its default, so periods from two calls never compare equal, even with the same times.
BellSchedule schedule(const char *name, std::initializer_list<PeriodRow> rows) {
    BellSchedule s;
    s.name = QString::fromUtf8(name);
    for (const PeriodRow &row : rows) {
        Period p;
        p.name = QString::fromUtf8(row.name);
        p.start = t(QString::fromLatin1(row.times.first));
        p.end = t(QString::fromLatin1(row.times.second));
        p.isClass = row.isClass;
        // Rows without waves leave lunches absent instead of setting an empty list, which Period
        // keeps as a different value.
        if (row.waves.size() > 0) {
            QList<LunchWave> waves;
            int i = 0;
            for (const Times &w : row.waves) {
                LunchWave wave;
                wave.name = QString::fromUtf8(waveNames[i++]);
                wave.start = t(QString::fromLatin1(w.first));
                wave.end = t(QString::fromLatin1(w.second));
                waves << wave;
            }
            p.lunches = waves;
        }
        s.periods << p;
    }
    return s;
}

// Builds a day table from ISO dates. If a date is listed twice, the later row replaces the earlier
// one. Texts are read as UTF-8 because some hold dashes and dots outside ASCII.
QMap<Day, QString> dates(std::initializer_list<std::pair<const char *, const char *>> rows) {
    QMap<Day, QString> table;
    for (const auto &[day, text] : rows)
        table.insert(Day(QString::fromUtf8(day)), QString::fromUtf8(text));
    return table;
}

} // namespace

// Converts a bell time to minutes after midnight without needing AM or PM: "8:20" gives 500 and
// "1:22" gives 13 * 60 + 22 = 802. Pieces that are not numbers are dropped, and text with no
// number at all gives 0.
int t(QStringView time) {
    QList<int> numbers;
    for (QStringView piece : time.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = piece.toInt(&ok, 10);
        if (ok) numbers << n;
    }
    if (numbers.isEmpty()) return 0;
    int hour = numbers[0];
    // Hours up to 6 are taken as afternoon; 7 to 12 stay as written, so "12:24" is 744. No time
    // before 7 in the morning can be expressed.
    if (hour <= 6) hour += 12;
    // Minutes are optional, so "8" gives 480; a third number is ignored.
    return hour * 60 + (numbers.size() > 1 ? numbers[1] : 0);
}

// Returns a new set-up on each call, with schedules built first because the set-up refers to them
// by id.
SchoolSetup tarrowbyHigh() {
    // Every schedule here leaves seven minutes between its periods. Only the third block holds
    // lunch waves, and these may overlap: the second runs 11:54 to 12:24 while the third starts at
    // 12:09.
    const BellSchedule regular = schedule("Regular", {
                                                         {"First Block", {"8:20", "9:46"}},
                                                         {"Second Block", {"9:53", "11:19"}},
                                                         {"Third Block",
                                                          {"11:26", "1:22"},
                                                          true,
                                                          {{"11:24", "11:54"},
                                                           {"11:54", "12:24"},
                                                           {"12:09", "12:39"},
                                                           {"12:24", "12:54"},
                                                           {"12:54", "1:24"}}},
                                                         {"Fourth Block", {"1:29", "2:55"}},
                                                     });
    // The advisory period is not a class. It takes its time from the blocks: the first, second and
    // fourth last 79 minutes instead of the regular 86.
    const BellSchedule advisory = schedule("Advisory", {
                                                           {"First Block", {"8:20", "9:39"}},
                                                           {"Second Block", {"9:46", "11:05"}},
                                                           {"Advisory", {"11:12", "11:37"}, false},
                                                           {"Third Block",
                                                            {"11:44", "1:29"},
                                                            true,
                                                            {{"11:44", "12:14"},
                                                             {"12:09", "12:39"},
                                                             {"12:26", "12:56"},
                                                             {"12:34", "1:04"},
                                                             {"12:59", "1:29"}}},
                                                           {"Fourth Block", {"1:36", "2:55"}},
                                                       });
    // Ends at 12:35 and has no lunch waves, so its third block is an ordinary class period.
    const BellSchedule shortened = schedule("Shortened day", {
                                                                 {"First Block", {"8:20", "9:19"}},
                                                                 {"Second Block", {"9:26", "10:24"}},
                                                                 {"Third Block", {"10:31", "11:29"}},
                                                                 {"Fourth Block", {"11:36", "12:35"}},
                                                             });
    // The three delay schedules start at 9:20, 10:20 and 11:20, and all end at 2:55 like the
    // regular day.
    const BellSchedule delay1 = schedule("1-hour delay", {
                                                             {"First Block", {"9:20", "10:29"}},
                                                             {"Second Block", {"10:36", "11:45"}},
                                                             {"Third Block",
                                                              {"11:52", "1:39"},
                                                              true,
                                                              {{"11:45", "12:15"},
                                                               {"12:13", "12:43"},
                                                               {"12:28", "12:58"},
                                                               {"12:41", "1:11"},
                                                               {"1:09", "1:39"}}},
                                                             {"Fourth Block", {"1:46", "2:55"}},
                                                         });
    const BellSchedule delay2 = schedule(
        "2-hour delay",
        {
            {"First Block", {"10:20", "11:10"}},
            {"Second Block", {"11:17", "12:07"}},
            {"Third Block",
             {"12:14", "1:58"},
             true,
             {{"12:10", "12:40"}, {"12:36", "1:06"}, {"12:49", "1:19"}, {"1:02", "1:32"}, {"1:28", "1:58"}}},
            {"Fourth Block", {"2:05", "2:55"}},
        });
    // The third block has no waves here, unlike in the two shorter delays.
    const BellSchedule delay3 = schedule("3-hour delay", {
                                                             {"First Block", {"11:20", "12:09"}},
                                                             {"Second Block", {"12:16", "1:04"}},
                                                             {"Third Block", {"1:11", "1:59"}},
                                                             {"Fourth Block", {"2:06", "2:55"}},
                                                         });

    // Designated initialisers must follow the order in which SchoolSetup declares its members.
    // Copying a schedule into the list keeps its id, so the ids taken from the local variables
    // still refer to the listed schedules.
    SchoolSetup s{
        .schoolName = QStringLiteral("Tarrowby High School"),
        .firstDay = Day(QStringLiteral("2026-08-25")),
        .lastDay = Day(QStringLiteral("2027-06-11")),
        .rotation = {QStringLiteral("Day A"), QStringLiteral("Day B"), QStringLiteral("Day C"),
                     QStringLiteral("Day D")},
        .schedules = {regular, advisory, shortened, delay1, delay2, delay3},
        .regularID = regular.id,
        .shortID = shortened.id,
    };
    // Refers to the schedule by id, so the advisory schedule must stay in the list above.
    s.weekdaySchedule.insert(5, advisory.id);

    // The first two school days, a Tuesday and a Wednesday, are given the advisory schedule by
    // date.
    for (const char *day : {"2026-08-25", "2026-08-26"})
        s.scheduleOverride.insert(Day(QString::fromLatin1(day)), advisory.id);
    // These four dates are all Thursdays, set to the regular schedule by date.
    for (const char *day : {"2026-10-22", "2026-11-12", "2027-04-08", "2027-05-20"})
        s.scheduleOverride.insert(Day(QString::fromLatin1(day)), regular.id);

    // Texts used by several rows are named once, so every day of a break reads the same.
    const char *pd = "No school for students (PD day)";
    const char *thanksgiving = "Thanksgiving recess";
    const char *holiday = "Holiday break";
    const char *february = "February break";
    const char *spring = "Spring break";
    // Each day off needs its own row, as there are no ranges. Weekends inside a break are not
    // listed: December 26 and 27 are skipped.
    s.daysOff = dates({
        {"2026-09-07", "Labor Day"},
        {"2026-09-21", "Yom Kippur"},
        {"2026-10-12", "District holiday"},
        {"2026-10-13", pd},
        {"2026-11-03", pd},
        {"2026-11-25", thanksgiving},
        {"2026-11-26", thanksgiving},
        {"2026-11-27", thanksgiving},
        {"2026-12-24", holiday},
        {"2026-12-25", holiday},
        {"2026-12-28", holiday},
        {"2026-12-29", holiday},
        {"2026-12-30", holiday},
        {"2026-12-31", holiday},
        {"2027-01-01", holiday},
        {"2027-01-18", "Martin Luther King Jr. Day"},
        {"2027-02-15", february},
        {"2027-02-16", february},
        {"2027-02-17", february},
        {"2027-02-18", february},
        {"2027-02-19", february},
        {"2027-03-26", "District holiday"},
        {"2027-04-12", spring},
        {"2027-04-13", spring},
        {"2027-04-14", spring},
        {"2027-04-15", spring},
        {"2027-04-16", spring},
        {"2027-05-31", "Memorial Day"},
    });

    const char *early = "Early release";
    const char *semester = "Half day: semester change";
    // No date here is also in daysOff. The final row is the same day as lastDay, so move both
    // together.
    s.shortDays = dates({
        {"2026-09-09", early},
        {"2026-11-02", early},
        {"2026-12-09", early},
        {"2026-12-23", "Shortened day before holiday break"},
        {"2027-01-13", early},
        {"2027-01-19", semester},
        {"2027-01-20", semester},
        {"2027-03-10", early},
        {"2027-06-09", early},
        {"2027-06-10", early},
        {"2027-06-11", "Last day of school"},
    });

    // Two dates with a text of their own; neither appears in daysOff or shortDays.
    s.specialDays = dates({
        {"2026-10-21", "PSAT/MAP testing (grades 9–11) and grade 12 postsecondary day · early release"},
        {"2027-04-07", "SAT School Day · early release"},
    });

    addTarrowbyPeriods(s);
    return s;
}

// Replaces the period labels, placement, lunch note and lunch rules, and leaves dates and
// schedules alone. Applying it twice gives the same result as once.
void addTarrowbyPeriods(SchoolSetup &setup) {
    setup.periodLabels = {"1", "2", "3", "4", "5", "6", "7", "8"};

    // Rows are rotation days A–D, columns the four blocks.
    const char *const blocks[] = {"First Block", "Second Block", "Third Block", "Fourth Block"};
    // Odd labels meet on days A and C, even ones on B and D, and each label appears twice in the
    // four days. Row 2, column 0 holds "3": on Day C the first block is period 3.
    const char *const labels[4][4] = {
        {"1", "3", "5", "7"},
        {"2", "4", "6", "8"},
        {"3", "1", "7", "5"},
        {"4", "2", "8", "6"},
    };
    // Insertion alone would leave entries under other keys in place; after clearing, exactly the
    // 16 entries below remain. Their keys use the block names, so renaming a block in the
    // schedules means renaming it here.
    setup.placement.clear();
    for (int r = 0; r < 4; ++r)
        for (int b = 0; b < 4; ++b)
            setup.placement.insert(SchoolSetup::classKey(r, QString::fromLatin1(blocks[b])),
                                   QString::fromLatin1(labels[r][b]));

    setup.lunchNote =
        QStringLiteral("Suggested from Tarrowby High School’s Semester 1 lunch wave assignments. "
                       "Check with your teacher, and change it if yours is different.");

    // Waves count from 0 to 4, the positions of the five waves in a period, so wave 2 is "Third
    // Lunch". The first rule has no words because it goes by a class having two halves. Words
    // overlap between rules: "english 10" belongs to one and plain "english" to a later one, with
    // the narrower phrase listed first.
    setup.lunchRules = {
        LunchRule{
            .label = QStringLiteral("Students coming from minis"), .wave = 2, .words = {}, .forMinis = true},
        LunchRule{
            .label = QStringLiteral("World Language, 10th grade English, AP US History, Business"),
            .wave = 3,
            .words = {"ap us history",
                      "apush",
                      "ap u.s. history",
                      "ap united states history",
                      "english 10",
                      "english ii",
                      "10th grade english",
                      "sophomore english",
                      "spanish",
                      "french",
                      "latin",
                      "mandarin",
                      "chinese",
                      "italian",
                      "german",
                      "japanese",
                      "asl",
                      "sign language",
                      "world language",
                      "business",
                      "accounting",
                      "marketing",
                      "finance",
                      "personal finance",
                      "entrepreneurship"},
        },
        LunchRule{
            .label = QStringLiteral("Science, Music, Theater, Tech, Family and Consumer Science"),
            .wave = 0,
            .words = {"science",      "biology",    "bio",         "chemistry",     "chem",
                      "physics",      "anatomy",    "physiology",  "environmental", "astronomy",
                      "geology",      "forensic",   "forensics",   "marine",        "ecology",
                      "earth",        "music",      "band",        "orchestra",     "chorus",
                      "choir",        "jazz",       "theater",     "theatre",       "drama",
                      "acting",       "stagecraft", "engineering", "technology",    "tech",
                      "robotics",     "computer",   "programming", "coding",        "cad",
                      "architecture", "culinary",   "foods",       "baking",        "child development",
                      "fashion",      "consumer",   "fcs"},
        },
        LunchRule{
            .label = QStringLiteral("English, Social Studies"),
            .wave = 1,
            .words = {"english", "literature", "lit", "writing", "composition", "journalism", "poetry",
                      "history", "government", "civics", "social studies", "psychology", "sociology",
                      "economics", "geography", "law", "philosophy", "humanities"},
        },
        LunchRule{
            .label = QStringLiteral("PE, Health, Art, Math"),
            .wave = 4,
            .words = {"pe",          "physical education",
                      "gym",         "fitness",
                      "health",      "wellness",
                      "art",         "drawing",
                      "painting",    "ceramics",
                      "photography", "sculpture",
                      "design",      "studio",
                      "math",        "algebra",
                      "geometry",    "calculus",
                      "calc",        "statistics",
                      "stats",       "precalculus",
                      "precalc",     "trigonometry",
                      "trig"},
        },
        LunchRule{
            .label =
                QStringLiteral("Support Services, Executive Functioning, Literacy Seminar, Accel Reading"),
            .wave = 2,
            .words = {"support", "executive functioning", "literacy seminar", "accel reading", "reading"},
        },
    };
}

} // namespace CalendarKit::Presets
