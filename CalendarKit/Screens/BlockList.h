#pragma once
// One day's blocks as a list: a coloured edge, the title (and, full size, the period's name) and
// the times. For today it can mark the running block and dim the finished ones; the compact form
// lists only the blocks not yet over. Moves at every minute of the school clock.
#include "CalendarKit/Engine/DayInfo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace ThemeKit {
class Label;
}

namespace CalendarKit {

class BlockListRow;
class BoundaryTimer;
class CalendarStore;

class BlockList : public QWidget {
    Q_OBJECT
public:
    BlockList(CalendarStore &store, const DayInfo &info, bool highlightNow, bool compact,
              QWidget *parent = nullptr);

    const DayInfo &info() const { return m_info; }
    void setInfo(const DayInfo &info);
    // Lists and marks the blocks for an instant (each tick passes Clock::now()).
    void refresh(const QDateTime &at);

    struct RowLook {
        QString id;
        QString title;
        QString subtitle; // empty when not shown
        QString range;
        bool current = false;
        bool dimmed = false;
    };
    QList<RowLook> looks() const;
    bool showsNoMoreClasses() const;
    BoundaryTimer *timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    CalendarStore &m_store;
    DayInfo m_info;
    bool m_highlightNow;
    bool m_compact;
    QDateTime m_at;
    QVBoxLayout *m_layout;
    ThemeKit::Label *m_empty;
    QList<BlockListRow *> m_rows;
    BoundaryTimer *m_timer;
};

} // namespace CalendarKit
