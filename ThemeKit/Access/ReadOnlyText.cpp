/*
 * Answers the selection, cursor, position and attribute queries of an accessible text with fixed
 * empty results, and ignores requests to change them, so a deriving class has only its text left
 * to supply.
 */
#include "ThemeKit/Access/ReadOnlyText.h"

#include <QRect>

namespace ThemeKit {

void ReadOnlyText::selection(int, int *start, int *end) const {
    *start = *end = 0;
}
int ReadOnlyText::selectionCount() const {
    return 0;
}
void ReadOnlyText::addSelection(int, int) {}
void ReadOnlyText::removeSelection(int) {}
void ReadOnlyText::setSelection(int, int, int) {}
int ReadOnlyText::cursorPosition() const {
    return 0;
}
void ReadOnlyText::setCursorPosition(int) {}
QRect ReadOnlyText::characterRect(int) const {
    return {};
}
int ReadOnlyText::offsetAtPoint(const QPoint &) const {
    return -1;
}
void ReadOnlyText::scrollToSubstring(int, int) {}
// An empty range at the offset asked for: 5 gives 5 to 5.
QString ReadOnlyText::attributes(int offset, int *start, int *end) const {
    *start = *end = offset;
    return {};
}

} // namespace ThemeKit
