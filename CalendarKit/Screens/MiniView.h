#pragma once
// The school tool's card in the hub's pop-up: today's date and kind of day, the compact countdown,
// the blocks still to come, the quick-add box and the three items due soonest, with buttons that
// open the hub on a tab. Without a set-up: the tool's name and a sentence about setting up.
#include "CalendarKit/Store/CalTab.h"

#include <QWidget>
#include <functional>

namespace ThemeKit {
class ActionButton;
class Label;
} // namespace ThemeKit

namespace CalendarKit {

class BlockList;
class CalendarStore;
class ClassCountdown;
class DueSoon;
class QuickAdd;

class MiniView : public QWidget {
    Q_OBJECT
public:
    using Open = std::function<void(CalTab)>;

    MiniView(CalendarStore &store, Open open, QWidget *parent = nullptr);

    void refresh();

    bool showsSetUpFace() const;
    QString dateText() const;
    QString dayLabelText() const;
    ClassCountdown *countdown() const { return m_countdown; }
    // Absent on days without classes.
    BlockList *blockList() const;
    QuickAdd *quickAdd() const { return m_quickAdd; }
    DueSoon *dueSoon() const { return m_dueSoon; }
    ThemeKit::ActionButton *openButton() const { return m_openButton; }
    ThemeKit::ActionButton *setUpButton() const { return m_setUpButton; }

private:
    void buildToday();

    CalendarStore &m_store;
    Open m_open;
    QWidget *m_setUpFace;
    QWidget *m_todayFace = nullptr;
    ThemeKit::Label *m_date = nullptr;
    ThemeKit::Label *m_dayLabel = nullptr;
    ClassCountdown *m_countdown = nullptr;
    BlockList *m_blocks = nullptr;
    QuickAdd *m_quickAdd = nullptr;
    DueSoon *m_dueSoon = nullptr;
    ThemeKit::ActionButton *m_openButton;
    ThemeKit::ActionButton *m_setUpButton;
};

} // namespace CalendarKit
