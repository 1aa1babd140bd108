#pragma once
// Tab goes through a window in the order the eye reads it: top to bottom, and left to right within
// a row (right to left in a right-to-left layout). Qt's own order is the order the widgets were
// made or last re-parented in, so a page made on first visit, a row added later or a fold-out's
// fields made when it opens would come after everything else.
//
// Each widget's children are read by their place in it (rows first, then columns within a row,
// again within each column), and a widget's own children come right after it: whatever a scroll
// area, a stacked page or a fold-out holds stays together in its place, at its place in the
// content, not where it is scrolled to. Hidden widgets keep their place until they show.
//
// Every option of a one-of-N set has its place too, chosen or not, so the stop moves with the
// choice without leaving the set's place; so does every widget marked by keepPlace() (one of a set
// whose one Tab stop the arrows move, such as the days of a month).
//
// Installed by Theme::apply(): a window is put in order when something in it appeared, moved or was
// put elsewhere: on the next turn of the event loop after a widget shows or changes parent, once
// its widgets stop moving (a resize moves them on every frame), and before a Tab press that finds
// it due. A window left as it was is not sorted again.
class QWidget;

namespace ThemeKit::ReadingOrder {

void install();

// Puts the window's focus chain in reading order now; nothing changes if it already is.
void apply(QWidget *window);

// `w` is one of a set that holds one Tab stop between them, moved by the arrows (its focus policy
// switched on and off by the set's owner): it keeps its place in reading order while it takes no
// focus, so that the stop, once moved to it, leaves the set to the same neighbours.
void keepPlace(QWidget *w);

} // namespace ThemeKit::ReadingOrder
