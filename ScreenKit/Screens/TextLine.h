#pragma once
// A label in the system font at an explicit size and weight, drawn in a palette colour that follows
// the appearance of the window it sits in. Plain text unless made rich on purpose.
#include "ThemeKit/HVNColor.h"

#include <QLabel>

namespace ScreenKit {

class TextLine : public QLabel {
    Q_OBJECT
public:
    TextLine(const QString &text, qreal size, QFont::Weight weight, const ThemeKit::HVNColor &color,
             QWidget *parent = nullptr);
    void setColor(const ThemeKit::HVNColor &color);
    // Several lines as needed, never cut short.
    void setWrapping();
    // Wrapping, but as wide as its longest line while there is room (a chat bubble), rather than the
    // narrower width a wrapped label picks for itself.
    void setWrappingWide();
    // One line, cut at the end with an ellipsis when too long.
    void setOneLine();
    // Wrapping up to `lines` lines, each drawn whole; text left over ends the last with an ellipsis.
    void setLineLimit(int lines);
    // The lines drawn at the current width (a line limit only).
    QStringList shownLines() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintText(QPaintEvent *event);
    void applyColor();

    ThemeKit::HVNColor m_color;
    QStringList limitedLines(int width) const;
    int innerWidth(int width) const;

    bool m_oneLine = false;
    int m_lineLimit = 0;
    bool m_wide = false;
    bool m_applying = false;
};

} // namespace ScreenKit
