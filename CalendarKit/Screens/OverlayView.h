#pragma once
// The class bar's card: the block on now (or next, or first before school) with its icon, the time
// left and a thin progress bar. It redraws itself right after each whole second of the tool's clock
// when seconds are shown, else after each whole minute, and whenever the store changes.
#include "CalendarKit/Engine/Now.h"

#include <QDateTime>
#include <QTimer>
#include <QWidget>

namespace ThemeKit {
class Card;
class DigitsLabel;
class Label;
class ProgressCapsule;
class SymbolView;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;

class OverlayView : public QWidget {
    Q_OBJECT
public:
    // What the card shows for one moment.
    struct Content {
        QString title;
        int secondsLeft = 0;
        double progress = 0;
        bool operator==(const Content &) const = default;
    };
    static Content content(const Now &now);

    explicit OverlayView(CalendarStore &store, QWidget *parent = nullptr);

    // Reads the clock and the store now, shows the result and follows the clock from here on.
    void refresh();
    // Shows that instant and stops following the clock until the next refresh() (snapshots).
    void showMoment(const QDateTime &at);
    Content shown() const { return m_shown; }
    // The symbol name and the two texts as drawn.
    QString symbol() const;
    QString titleText() const;
    QString timeText() const;

    QSize sizeHint() const override;

private:
    void show(const QDateTime &at);
    void arm();

    CalendarStore &m_store;
    Content m_shown;
    ThemeKit::Card *m_card;
    ThemeKit::SymbolView *m_icon;
    ThemeKit::Label *m_title;
    ThemeKit::DigitsLabel *m_time;
    ThemeKit::ProgressCapsule *m_progress;
    QTimer m_tick;
};

} // namespace CalendarKit
