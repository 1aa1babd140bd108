#pragma once
// The live countdown card: which class is on and how long is left, or what comes next. Asks the
// engine afresh at every second of the school clock, so it walks from "before" through "during"
// and "between" to "after" by itself. Compact in the pop-up, full size on the Today tab.
#include "CalendarKit/Engine/Now.h"
#include "ThemeKit/Card.h"

#include <QDateTime>
#include <QStringList>

namespace ThemeKit {
class DigitsLabel;
class Label;
class ProgressTrack;
} // namespace ThemeKit

namespace CalendarKit {

class BoundaryTimer;
class CalendarStore;

class ClassCountdown : public ThemeKit::Card {
    Q_OBJECT
public:
    explicit ClassCountdown(CalendarStore &store, bool compact = false, QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }

    // "5:07", "59:59", "1:05:07"; negative seconds show "0:00".
    static QString clock(int seconds);
    // "8 minutes 30 seconds", "1 hour 5 seconds", "0 seconds": a time left as a screen reader says it.
    static QString spokenTime(int seconds);
    // The whole per cent done, the fraction dropped.
    static int percent(double progress);

    // Shows the state at an instant (each tick passes Clock::now()).
    void refresh(const QDateTime &at);
    void display(const Now &now);

    // The texts shown now, top to bottom, as drawn (state labels upper-cased).
    QStringList texts() const;
    // What a screen reader reads of it: "Geometry, 12 minutes left".
    QString spoken() const;
    // The progress bar's value while it shows.
    std::optional<double> progress() const;
    BoundaryTimer *timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CalendarStore &m_store;
    bool m_compact;
    BoundaryTimer *m_timer;
    ThemeKit::Label *m_plain;
    QWidget *m_stateRow;
    ThemeKit::Label *m_state;
    ThemeKit::Label *m_percent;
    ThemeKit::Label *m_title;
    QWidget *m_clockRow;
    ThemeKit::DigitsLabel *m_clock;
    ThemeKit::Label *m_tail;
    ThemeKit::ProgressTrack *m_progress;
    ThemeKit::Label *m_line;
    // What the spoken text is about (null before the first display): a change is announced.
    QString m_spokenWhat;
};

} // namespace CalendarKit
