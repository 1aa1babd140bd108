/*
 * Keeps a column of row widgets in step with a list of homework, matching them by item id.
 * setItems() redraws the rows where they stand if it can; otherwise it takes them all out of the
 * layout and puts them back in the new order, reusing the row of an id that stays. keyedRows() and
 * keeps() change nothing: they let a caller follow the keyboard across such a change.
 */
#include "CalendarKit/Screens/HomeworkLineList.h"

#include "CalendarKit/Screens/HomeworkLine.h"

#include <QVBoxLayout>
#include <algorithm>

namespace CalendarKit {

HomeworkLineList::HomeworkLineList(CalendarStore &store, int spacing, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

ThemeKit::FocusKeeper::Rows HomeworkLineList::keyedRows() const {
    ThemeKit::FocusKeeper::Rows out;
    for (HomeworkLine *line : m_lines)
        out.append({line, line->homework().id});
    return out;
}

bool HomeworkLineList::keeps(const QWidget *row, const QList<Homework> &items) const {
    for (HomeworkLine *line : m_lines) {
        if (line != row) continue;
        const QUuid id = line->homework().id;
        return std::any_of(items.cbegin(), items.cend(), [&](const Homework &h) { return h.id == id; });
    }
    return false;
}

void HomeworkLineList::setItems(const QList<Homework> &items) {
    bool sameRows = items.size() == m_lines.size();
    for (qsizetype i = 0; sameRows && i < items.size(); ++i)
        sameRows = items[i].id == m_lines[i]->homework().id;
    // Same ids in the same order, so no widget moves. Rows A, B, C given items A, B, C end here;
    // given A, C they go on to the rebuild, which reuses both rows.
    if (sameRows) {
        for (qsizetype i = 0; i < items.size(); ++i)
            m_lines[i]->setHomework(items[i]);
        return;
    }

    QHash<QUuid, HomeworkLine *> old;
    for (HomeworkLine *line : std::as_const(m_lines)) {
        m_layout->removeWidget(line);
        // Two items may share an id: only the first row of that id is kept.
        if (old.contains(line->homework().id)) {
            line->hide();
            line->deleteLater();
        } else {
            old.insert(line->homework().id, line);
        }
    }
    m_lines.clear();
    for (const Homework &h : items) {
        // take() removes the entry, so a second item with the same id gets a row of its own, and
        // what stays in old belongs to no item.
        HomeworkLine *line = old.take(h.id);
        if (line)
            line->setHomework(h);
        else
            line = new HomeworkLine(m_store, h, this);
        m_layout->addWidget(line);
        line->show();
        m_lines.append(line);
    }
    // A row may be the sender of the change that removes it: delete it once control is back.
    for (HomeworkLine *line : std::as_const(old)) {
        line->hide();
        line->deleteLater();
    }
}

} // namespace CalendarKit
