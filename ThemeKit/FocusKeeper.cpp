/*
 * Carries the keyboard focus across a rebuild of a list of rows. The constructor, run before the
 * rows change, notes the row keys, the focused row and which of its tab stops had the focus;
 * restore, run afterwards with the new rows, finds the nearest surviving key and focuses the same
 * stop there. If the focus was in none of the rows, restore does nothing.
 */
#include "ThemeKit/FocusKeeper.h"

namespace ThemeKit {

namespace {

bool shows(const QWidget *w) {
    return w && w->isEnabled() && w->isVisibleTo(w->window());
}

} // namespace

QList<QWidget *> FocusKeeper::stops(QWidget *row) {
    QList<QWidget *> out;
    for (QWidget *w : row->findChildren<QWidget *>())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(row)) out.append(w);
    return out;
}

FocusKeeper::FocusKeeper(const Rows &rows, const std::function<bool(QWidget *row)> &stays) {
    for (const auto &[row, key] : rows)
        m_keys.append(key);
    if (rows.isEmpty()) return;
    QWidget *window = rows.first().first->window();
    QWidget *focus = window->focusWidget();
    if (!focus) return;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QWidget *row = rows[i].first;
        if (!row->isAncestorOf(focus)) continue;
        m_window = window;
        m_focus = focus;
        m_index = i;
        // A focused widget that is no tab stop gives -1, which counts as the first stop.
        m_stop = std::max<qsizetype>(0, stops(row).indexOf(focus));
        // Hiding a widget that has the focus makes Qt pass it along the tab chain; clearing it
        // first prevents that jump.
        if (!stays || !stays(row)) focus->clearFocus();
        return;
    }
}

void FocusKeeper::restore(const Rows &rows, QWidget *list) {
    if (m_index < 0 || !m_window) return;
    // Still on the control it was on: the row stayed.
    if (m_focus && m_window->focusWidget() == m_focus && shows(m_focus)) return;

    auto rowOf = [&](const QVariant &key) -> QWidget * {
        for (const auto &[row, k] : rows)
            if (k == key && shows(row) && !stops(row).isEmpty()) return row;
        return nullptr;
    };
    QWidget *target = nullptr;
    // The same item where it was (a list rebuilt around it).
    const QVariant &key = m_keys[m_index];
    if (m_index < rows.size() && rows[m_index].second == key) target = rowOf(key);
    // Later rows come before earlier ones: with A, B, C and the focus in B, removing B leads to C,
    // and removing both B and C leads to A.
    for (qsizetype i = m_index + 1; !target && i < m_keys.size(); ++i)
        target = rowOf(m_keys[i]);
    for (qsizetype i = m_index - 1; !target && i >= 0; --i)
        target = rowOf(m_keys[i]);

    if (target) {
        const QList<QWidget *> in = stops(target);
        // The new row may have fewer stops: stop 2 in a row with two stops becomes stop 1.
        in[std::min(m_stop, in.size() - 1)]->setFocus(Qt::OtherFocusReason);
    } else if (list && shows(list)) {
        list->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace ThemeKit
