#pragma once
// One homework item as a row: the done button, the title (struck through once done), the kind's
// symbol, the class capsule, the due label and the feed mark; a delete button while the pointer is
// over the row, and a context menu to tick, retype or delete it. Every change goes through the
// store by the item's id.
#include "CalendarKit/Engine/Homework.h"

#include <QWidget>

class QMenu;

namespace ThemeKit {
class Label;
class Pill;
class SymbolButton;
class SymbolView;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;

class HomeworkLine : public QWidget {
    Q_OBJECT
public:
    HomeworkLine(CalendarStore &store, const Homework &h, QWidget *parent = nullptr);

    const Homework &homework() const { return m_h; }
    // The same item (same id) as it is now; the row redraws in place.
    void setHomework(const Homework &h);
    bool hover() const { return m_hover; }

    // The row's context menu as it would open now; the caller owns it.
    QMenu *makeMenu(QWidget *parent = nullptr);
    // Stores a kind for the item (from then on its kind no longer follows the title).
    void setKind(HomeworkKind kind);

    ThemeKit::SymbolButton *doneButton() const { return m_done; }
    ThemeKit::SymbolButton *deleteButton() const { return m_delete; }
    ThemeKit::Label *titleLabel() const { return m_title; }
    ThemeKit::SymbolView *kindSymbol() const { return m_kind; }
    ThemeKit::Pill *classCapsule() const { return m_class; }
    ThemeKit::Label *dueLabel() const { return m_due; }
    ThemeKit::Label *feedMark() const { return m_feed; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void refresh();
    void setHover(bool hover);

    CalendarStore &m_store;
    Homework m_h;
    bool m_hover = false;
    ThemeKit::SymbolButton *m_done;
    ThemeKit::Label *m_title;
    ThemeKit::SymbolView *m_kind;
    ThemeKit::Pill *m_class;
    ThemeKit::Label *m_due;
    ThemeKit::Label *m_feed;
    ThemeKit::SymbolButton *m_delete;
};

} // namespace CalendarKit
