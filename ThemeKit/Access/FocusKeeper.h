#pragma once
// Keeps the keyboard where the student acted while a list's rows change under it (an item marked
// done leaves its list, a list is rebuilt). Qt moves the keyboard off a row it hides to the next stop
// of the window's Tab chain, wherever that is (often the top of the window), and a deleted row takes
// it nowhere. Made before the change and told the rows after it, a FocusKeeper puts the keyboard on
// the same control (by its place among the row's stops) of: the same item when it kept its place,
// else the next item that stayed, else the one before, else on the list itself, which must then be
// a named focus stop.
//
// One rule for the whole application besides (installed by Theme::apply()): a control that holds the
// keyboard and is hidden or removed hands it to the nearest stop of its own section, the next one in
// reading order, round to the section's first: after a card's "Remove" the next card. (One that is
// disabled keeps it: FocusReturn.) A section is the nearest enclosing component (a widget of
// a class of its own, not a plain QWidget or QFrame that only lays others out) that still has a stop
// that shows, else the window. Qt would hand the keyboard to the next stop of the whole window
// (often the footer) or to nothing.
// And whatever takes the keyboard (by a key or from the program, not by a click or the window's
// return) is scrolled into view in every scroll area that holds it, the innermost first: Qt does so
// only for a Tab that moves within one scroll area, not round the window's end or back into one.
// Again once the window is laid out around it, when a layout follows the change: a page switched to
// hands the keyboard back to its control before the page is given its room.
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace ThemeKit {

class FocusKeeper {
public:
    // A list's rows in reading order, each with the key of the item it shows.
    using Rows = QList<std::pair<QWidget *, QVariant>>;

    // Notes where the keyboard is among `rows`. When it is in a row that `stays` says goes (every
    // row, without `stays`), it is taken off now, so that hiding or deleting the row sends it nowhere
    // meanwhile.
    explicit FocusKeeper(const Rows &rows, const std::function<bool(QWidget *row)> &stays = {});
    FocusKeeper(const FocusKeeper &) = delete;
    FocusKeeper &operator=(const FocusKeeper &) = delete;

    // After the change: gives the keyboard its place back, if it was in a row and is no longer on a
    // control that shows.
    void restore(const Rows &rows, QWidget *list);

    // The stop that takes the keyboard from `from` by the rule above, or null.
    static QWidget *nextInSection(QWidget *from);

    // The controls of a row that Tab reaches, in order (those that show).
    static QList<QWidget *> stops(QWidget *row);

    // Installs the rules for controls that are hidden or removed while they hold the keyboard, and
    // for the one taking it to be in sight.
    static void install();

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    QList<QVariant> m_keys;
    qsizetype m_index = -1;
    qsizetype m_stop = 0;
};

} // namespace ThemeKit
