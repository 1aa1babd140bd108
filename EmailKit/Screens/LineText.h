#pragma once
// Text of the mail screens that wraps at the width it gets, optionally held to a number of lines
// with the last one cut short by "…"; an optional lead-in in its own colour runs on the same line
// ("To: " before an address). Shown verbatim: no markup, no mnemonics.
#include "ThemeKit/HVNColor.h"

#include <QColor>
#include <QWidget>

namespace EmailKit {

class LineText : public QWidget {
    Q_OBJECT
public:
    // A fixed colour (the mail card) or one of the look's palette colours, resolved when drawn.
    explicit LineText(const QFont &font, const QColor &colour, int maxLines = 0, QWidget *parent = nullptr);
    LineText(const QFont &font, const ThemeKit::HVNColor &colour, int maxLines = 0,
             QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // Does nothing when unchanged.
    void setText(const QString &text);
    QString prefix() const { return m_prefix; }
    void setPrefix(const QString &prefix, const QColor &colour);
    void setColour(const QColor &colour);
    void setColour(const ThemeKit::HVNColor &colour);
    QColor colour() const { return m_colour.resolve(this); }
    // 0: as many lines as the text needs.
    int maxLines() const { return m_maxLines; }
    // What shows, line by line, at the current width (the last one elided when cut).
    QStringList shownLines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Line {
        int start;
        int length;
    };
    QString whole() const { return m_prefix + m_text; }
    QList<Line> layoutLines(int width) const;
    QStringList linesFor(int width) const;

    QString m_text;
    QString m_prefix;
    ThemeKit::HVNColor m_colour;
    QColor m_prefixColour;
    int m_maxLines;
};

} // namespace EmailKit
