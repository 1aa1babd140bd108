#pragma once
// One day of the month grid: the day number (on an accent capsule when it is today), a badge with
// the number of open homework items due, and a line for the kind of day, on a fill that tells the
// kind. A ring in the accent colour marks the selected day; a click anywhere on it selects the day,
// and so do Enter and Space. The arrow keys ask the grid for the neighbouring day, Home and End
// for the first and last day of the week.
#include "CalendarKit/Engine/DayInfo.h"
#include "ThemeKit/HVNColor.h"

#include <QAbstractButton>

namespace CalendarKit {

class CalendarStore;

class DayCell : public QAbstractButton {
    Q_OBJECT
public:
    DayCell(CalendarStore &store, const DayInfo &info, int dueCount, QWidget *parent = nullptr);

    const DayInfo &info() const { return m_info; }
    int dueCount() const { return m_dueCount; }
    // Another day or the same day afresh; redraws only when something changed.
    void set(const DayInfo &info, int dueCount);

    // Evaluated now, against the pinned clock and the store.
    bool isToday() const;
    bool isSelected() const;
    bool inYear() const;

    QString numberText() const;
    // The kind line and its colour: the rotation day, " · Short", the special day's text or the
    // reason a weekday is off (empty on weekends and outside the year).
    static QString kindText(const DayInfo &info, bool inYear);
    static ThemeKit::HVNColor kindColor(DayKind kind);
    // The background fill; invalid for none (a weekend).
    static ThemeKit::HVNColor fill(const DayInfo &info);
    // Days off outside the school year fade.
    qreal drawOpacity() const;
    // "3 homework due"; empty without a badge.
    QString badgeHelp() const;
    // Where the badge is drawn; empty without one.
    QRectF badgeRect() const;
    // The kind of day as a screen reader says it: the kind line, and what a blank one means
    // ("Weekend", "Day off, Thanksgiving", "No school" outside the year).
    static QString spokenKind(const DayInfo &info, bool inYear);
    // What a screen reader says: the whole date, "today", the kind of day and the badge.
    QString spokenName() const;
    // The kind line as drawn at the present width, elided where it doesn't fit.
    QString shownKindText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // An arrow key: the day that many days away should take the focus.
    void moveFocus(int days);
    void focused();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF numberRect() const;
    QRectF kindRect() const;

    CalendarStore &m_store;
    DayInfo m_info;
    int m_dueCount;
};

} // namespace CalendarKit
