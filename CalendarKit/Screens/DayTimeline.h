#pragma once
// One day's blocks as a vertical timeline. Rows are rebuilt only when the blocks change; the minute
// tick only restyles them, so a timeline on screen costs next to nothing between bells.
#include "CalendarKit/Engine/DayInfo.h"
#include "ThemeKit/HVNColor.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace ThemeKit {
class DigitsLabel;
class Label;
} // namespace ThemeKit

namespace CalendarKit {

class BoundaryTimer;
class ColorBar;
class TimelineIcon;

class DayTimeline : public QWidget {
    Q_OBJECT
public:
    explicit DayTimeline(const DayInfo &info = {}, QWidget *parent = nullptr);

    const DayInfo &info() const { return m_info; }
    void setInfo(const DayInfo &info);
    // Marks and dims the blocks for an instant (each tick passes Clock::now()).
    void refresh(const QDateTime &at);

    // One row as drawn: colours are the palette colours before the row's dimming.
    struct RowLook {
        QString title;
        QString detail;
        QString symbol;
        bool isNow = false;
        bool isPast = false;
        bool hasConnector = false;
        ThemeKit::HVNColor iconFill;
        ThemeKit::HVNColor iconTint;
        ThemeKit::HVNColor connector;
        qreal opacity = 1;
    };
    QList<RowLook> looks() const { return m_looks; }
    BoundaryTimer *timer() const { return m_timer; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Row {
        QWidget *widget = nullptr;
        TimelineIcon *icon = nullptr;
        ColorBar *connector = nullptr;
        ThemeKit::Label *title = nullptr;
        ThemeKit::DigitsLabel *detail = nullptr;
        ThemeKit::Label *now = nullptr;
    };
    void rebuild();
    Row makeRow(bool last);

    DayInfo m_info;
    QDateTime m_at;
    QVBoxLayout *m_layout;
    QList<Row> m_rows;
    QList<RowLook> m_looks;
    BoundaryTimer *m_timer;
};

} // namespace CalendarKit
