/*
 * Checks the night-by-night plan that StudyPlan::make builds from a homework list, a start day and
 * a cap in minutes per night. The table tests use a short text form at both ends: homework() turns
 * input rows into items, and describe() turns the planned sessions back into text. Both count days
 * from the fixed day T, so the results don't move with the current date. The other tests look at
 * the default cap, the totals and session ids, and an item whose kind was set by hand.
 */
#include "CalendarKit/Store/StudyPlan.h"

#include <QTest>

using namespace CalendarKit;

namespace {

const Day T(QStringLiteral("2026-11-18"));

// "title@offset" makes an open item due T + offset whose kind follows its title; a trailing
// "!" marks it done.
QList<Homework> homework(const QStringList &rows) {
    QList<Homework> list;
    for (const QString &row : rows) {
        QString s = row;
        const bool done = s.endsWith('!');
        // The mark has to go before the offset is read: toInt() on "3!" fails and gives 0, which
        // would make the item due on T instead of three days later.
        if (done) s.chop(1);
        const qsizetype at = s.lastIndexOf('@');
        Homework h{.title = s.left(at), .due = T.adding(s.mid(at + 1).toInt()), .done = done};
        list << h;
    }
    return list;
}

// A session as "item index: what minutes @offset".
QStringList describe(const QList<StudySession> &plan, const QList<Homework> &items) {
    QStringList out;
    for (const StudySession &s : plan) {
        // Stays -1 when the session's id matches none of the items, so a stray session shows up in
        // the compared text.
        qsizetype index = -1;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].id == s.homeworkID) index = i;
        const qint64 offset = T.calendarDate()->daysTo(*s.night.calendarDate());
        out << QStringLiteral("%1: %2 %3 @%4").arg(index).arg(s.what).arg(s.minutes).arg(offset);
    }
    return out;
}

} // namespace

class TstStudyPlan : public QObject {
    Q_OBJECT
private slots:
    void plan_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("cap");
        QTest::addColumn<QStringList>("sessions");
        QTest::newRow("three kinds") << QStringList{"Unit test@4", "Worksheet@1", "Research project@10"} << 90
                                     << QStringList{
                                            "1: Finish 30 @0",    "2: Work on 35 @0", "0: Study for 25 @1",
                                            "0: Study for 25 @2", "2: Work on 35 @2", "0: Study for 40 @3",
                                            "2: Work on 35 @4",   "2: Work on 35 @6", "2: Finish 35 @9"};
        QTest::newRow("test due tomorrow")
            << QStringList{"Quiz@1"} << 90 << QStringList{"0: Study for 40 @0"};
        QTest::newRow("test due today") << QStringList{"Quiz@0"} << 90 << QStringList{"0: Study for 40 @0"};
        QTest::newRow("test in two days")
            << QStringList{"Quiz@2"} << 90 << QStringList{"0: Study for 25 @0", "0: Study for 40 @1"};
        QTest::newRow("project due tomorrow")
            << QStringList{"Essay@1"} << 90 << QStringList{"0: Finish 35 @0"};
        QTest::newRow("project in six days")
            << QStringList{"Essay@6"} << 90
            << QStringList{"0: Work on 35 @0", "0: Work on 35 @1", "0: Work on 35 @2", "0: Work on 35 @3",
                           "0: Finish 35 @5"};
        QTest::newRow("overdue and done") << QStringList{"Worksheet@-1", "Reading@3!"} << 90 << QStringList{};
        QTest::newRow("assignment due today")
            << QStringList{"Worksheet@0"} << 90 << QStringList{"0: Finish 30 @0"};
        QTest::newRow("cap exceeded rather than dropped")
            << QStringList{"Worksheet@1", "Reading@1"} << 30
            << QStringList{"0: Finish 30 @0", "1: Finish 30 @0"};
        // The worksheet's 30 minutes hold night 4, so the quiz's 40 can't join them (70 is over
        // 60). Nights 3 and 2 already have 25 each, and 65 is over as well, so the 40 lands on
        // night 1.
        QTest::newRow("moves to an earlier night") << QStringList{"Worksheet@5", "Quiz@5"} << 60
                                                   << QStringList{"1: Study for 40 @1", "1: Study for 25 @2",
                                                                  "1: Study for 25 @3", "0: Finish 30 @4"};
        // Night 0 has no room for a project session beside the worksheet (30 + 35 = 65). The work
        // isn't dropped: it joins the last session as 2 × 35 = 70, even though that passes the cap
        // of 60.
        QTest::newRow("merges into one finish")
            << QStringList{"Worksheet@1", "Essay@3"} << 60
            << QStringList{"0: Finish 30 @0", "1: Work on 35 @1", "1: Finish 70 @2"};
        QTest::newRow("same due keeps list order") << QStringList{"Reading@2", "Worksheet@2"} << 90
                                                   << QStringList{"0: Finish 30 @1", "1: Finish 30 @1"};
        QTest::newRow("earlier due planned first")
            << QStringList{"Essay@3", "Worksheet@2"} << 35
            << QStringList{"0: Work on 35 @0", "1: Finish 30 @1", "0: Finish 70 @2"};
    }
    void plan() {
        QFETCH(QStringList, items);
        QFETCH(int, cap);
        QFETCH(QStringList, sessions);
        const QList<Homework> list = homework(items);
        QCOMPARE(describe(StudyPlan::make(list, T, cap), list), sessions);
    }

    void defaultCapAndIds() {
        const QList<Homework> list = homework({"Unit test@4", "Worksheet@1", "Research project@10"});
        const QList<StudySession> plan = StudyPlan::make(list, T);
        QCOMPARE(plan, StudyPlan::make(list, T, 90));
        int total = 0;
        QHash<Day, int> load;
        QSet<QString> ids;
        for (const StudySession &s : plan) {
            total += s.minutes;
            load[s.night] += s.minutes;
            ids << s.id();
        }
        // Worksheet 30, test 25 + 25 + 40 = 90, project 5 × 35 = 175. The first night holds the
        // worksheet and one project session, 30 + 35 = 65.
        QCOMPARE(total, 30 + 90 + 175);
        QCOMPARE(load.value(T), 65);
        for (int minutes : load)
            QVERIFY(minutes <= 90);
        QCOMPARE(ids.size(), plan.size());
        QCOMPARE(plan.first().id(), list[1].id.toString(QUuid::WithoutBraces).toUpper() + "2026-11-18");
    }

    // The saved kind decides, not the title.
    void savedKind() {
        QList<Homework> list = homework({"Unit test@2"});
        list[0].setKind(HomeworkKind::assignment);
        // Read as a test, the item would get two study sessions, 25 @0 and 40 @1, as "Quiz@2" does
        // above.
        QCOMPARE(describe(StudyPlan::make(list, T), list), QStringList{"0: Finish 30 @1"});
    }
};

QTEST_GUILESS_MAIN(TstStudyPlan)
#include "tst_studyplan.moc"
