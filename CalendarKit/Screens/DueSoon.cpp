/*
 * Shows the first open homework items up to a limit, or a message in their place. Each dataChanged
 * from the store runs refresh(), which gives the list a new selection, switches which of the two
 * widgets is visible and carries the keyboard focus across.
 */
#include "CalendarKit/Screens/DueSoon.h"

#include "CalendarKit/Screens/HomeworkLineList.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

DueSoon::DueSoon(CalendarStore &store, int limit, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_limit(limit) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_empty = new Label(QStringLiteral("Nothing due. Nice!"), textFont(TextStyle::body), HVN::muted(), this);
    m_empty->setContentsMargins(6, 6, 6, 6);
    // Where the list was: the keyboard lands here when its last row goes.
    m_empty->setFocusPolicy(Qt::TabFocus);
    col->addWidget(m_empty);
    m_list = new HomeworkLineList(store, 4, this);
    col->addWidget(m_list);
    connect(&store, &CalendarStore::dataChanged, this, &DueSoon::refresh);
    refresh();
}

void DueSoon::refresh() {
    // A negative limit becomes 0, since mid() takes a length of -1 as everything to the end.
    const QList<Homework> items = m_store.openHomework().mid(0, std::max(0, m_limit));
    // Made from the rows as they are before setItems(); the restore waits until visibility is
    // settled.
    ThemeKit::FocusKeeper keep(m_list->keyedRows(), [&](QWidget *row) { return m_list->keeps(row, items); });
    m_list->setItems(items);
    m_empty->setVisible(items.isEmpty());
    m_list->setVisible(!items.isEmpty());
    keep.restore(m_list->keyedRows(), m_empty);
}

} // namespace CalendarKit
