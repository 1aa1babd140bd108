#pragma once
// The text of an accessible that only shows it (a combo box's choice, a date field's part): no
// selection, no cursor to move, no places on screen and no attributes. The one deriving gives the
// text itself (text(start, end), characterCount()).
#include <QAccessible>

namespace ThemeKit {

class ReadOnlyText : public QAccessibleTextInterface {
public:
    void selection(int, int *start, int *end) const override;
    int selectionCount() const override;
    void addSelection(int, int) override;
    void removeSelection(int) override;
    void setSelection(int, int, int) override;
    int cursorPosition() const override;
    void setCursorPosition(int) override;
    QRect characterRect(int) const override;
    int offsetAtPoint(const QPoint &) const override;
    void scrollToSubstring(int, int) override;
    QString attributes(int offset, int *start, int *end) const override;
};

} // namespace ThemeKit
