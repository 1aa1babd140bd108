/*
 * Turns open homework into evening sessions with one greedy pass. make() sorts the open items by
 * due day and asks for each item's wanted evenings in turn, while a single Planner adds up the
 * minutes per night. Because that load is shared, items due sooner claim their evenings first and
 * later ones move around them. Placement follows homework order, so the sessions are sorted by
 * night at the end.
 */
#include "CalendarKit/Store/StudyPlan.h"

#include "Platform/Json.h"

#include <QHash>
#include <algorithm>

namespace CalendarKit {

QString StudySession::id() const {
    return Platform::Json::uuidText(homeworkID) + night.key;
}

namespace StudyPlan {

namespace {

const QString studyFor = QStringLiteral("Study for");
const QString workOn = QStringLiteral("Work on");
const QString finish = QStringLiteral("Finish");

class Planner {
public:
    Planner(const Day &today, int cap)
        : m_today(today)
        , m_cap(cap) {}

    void place(const Homework &h, const Day &wanted, int minutes, const QString &what) {
        const Day start = std::max(wanted, m_today);
        // Normally the evening before it is due; for work due today that would be yesterday, so it
        // is raised to today.
        const Day last = std::max(h.due.adding(-1), m_today);
        Day night = start;
        if (m_load.value(start) + minutes > m_cap) {
            // Candidates run from the nearest earlier night back to today, then forward to the
            // last useful night. With a cap of 90 and 70 minutes on the wanted night, 25 more make
            // 95, so the search starts.
            QList<Day> others;
            for (int k = 1; k <= 7; ++k)
                if (const Day d = start.adding(-k); d >= m_today) others << d;
            for (int k = 1; k <= 7; ++k)
                if (const Day d = start.adding(k); d <= last) others << d;
            // With no room anywhere near, the cap gives way rather than the homework.
            for (const Day &d : others) {
                if (m_load.value(d) + minutes <= m_cap) {
                    night = d;
                    break;
                }
            }
        }
        m_load[night] += minutes;
        // Merging keeps one session per item and night, which id() needs to be unique. "Finish"
        // wins over the other labels.
        for (StudySession &s : m_sessions) {
            if (s.homeworkID == h.id && s.night == night) {
                s.minutes += minutes;
                if (what == finish) s.what = finish;
                return;
            }
        }
        m_sessions.append(StudySession{h.id, night, minutes, what});
    }

    QList<StudySession> sessions() const { return m_sessions; }

private:
    Day m_today;
    int m_cap;
    QHash<Day, int> m_load;
    QList<StudySession> m_sessions;
};

// Whole days from noon of one day to noon of the other; 0 when the calendar has no answer.
int daysBetween(const Day &from, const Day &to) {
    const auto a = from.calendarDate(), b = to.calendarDate();
    if (!a || !b) return 0;
    return int(
        std::clamp<qint64>(a->daysTo(*b), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QList<StudySession> make(const QList<Homework> &homework, const Day &today, int nightly) {
    QList<Homework> open;
    for (const Homework &h : homework)
        if (!h.done && h.due >= today) open << h;
    std::stable_sort(open.begin(), open.end(),
                     [](const Homework &a, const Homework &b) { return a.due < b.due; });

    Planner plan(today, nightly);
    for (const Homework &h : open) {
        // Work due today gives 0 days; raising it to 1 still yields one session and keeps the
        // division below valid.
        const int n = std::max(1, daysBetween(today, h.due));
        switch (h.kind()) {
        case HomeworkKind::assignment:
            plan.place(h, h.due.adding(-1), 30, finish);
            break;
        case HomeworkKind::test:
            // A test two days away gets 25 minutes tonight and 40 tomorrow.
            for (int k = std::min(n, 3); k >= 1; --k)
                plan.place(h, h.due.adding(-k), k == 1 ? 40 : 25, studyFor);
            break;
        case HomeworkKind::project: {
            const int m = std::min(n, 5);
            // Due in 10 days, m is 5: work falls on days 0, 2, 4 and 6 from today, and the finish
            // on day 9. The 64-bit product can't overflow for distant dates.
            for (int i = 0; i < m; ++i) {
                if (i == m - 1)
                    plan.place(h, h.due.adding(-1), 35, finish);
                else
                    plan.place(h, today.adding(int(qint64(n) * i / m)), 35, workOn);
            }
            break;
        }
        }
    }

    QList<StudySession> sessions = plan.sessions();
    std::stable_sort(sessions.begin(), sessions.end(), [](const StudySession &a, const StudySession &b) {
        if (a.night != b.night) return a.night < b.night;
        return a.what < b.what;
    });
    return sessions;
}

} // namespace StudyPlan
} // namespace CalendarKit
