#pragma once
// The first few open homework items, soonest due first, or "Nothing due. Nice!".
#include <QWidget>

namespace ThemeKit {
class Label;
}

namespace CalendarKit {

class CalendarStore;
class HomeworkLineList;

class DueSoon : public QWidget {
    Q_OBJECT
public:
    explicit DueSoon(CalendarStore &store, int limit = 8, QWidget *parent = nullptr);

    int limit() const { return m_limit; }
    HomeworkLineList *list() const { return m_list; }
    ThemeKit::Label *emptyLabel() const { return m_empty; }

    void refresh();

private:
    CalendarStore &m_store;
    int m_limit;
    ThemeKit::Label *m_empty;
    HomeworkLineList *m_list;
};

} // namespace CalendarKit
