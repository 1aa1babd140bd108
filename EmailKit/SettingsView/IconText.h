#pragma once
// A symbol before a wrapping text, both in one colour of the look (the settings window's status
// lines, warnings and check rows). Optionally on a rounded tinted box (the accounts notice).
#include "ThemeKit/HVNColor.h"

#include <QWidget>

namespace ThemeKit {
class Label;
class SymbolView;
} // namespace ThemeKit

namespace EmailKit {

class IconText : public QWidget {
    Q_OBJECT
public:
    // `symbolColour` empty: the text's colour. `rich`: "**bold**" runs shown bold.
    IconText(const QString &symbol, const QString &text, const QFont &font, const ThemeKit::HVNColor &colour,
             QWidget *parent = nullptr, bool rich = false);

    QString symbol() const;
    QString text() const { return m_text; }
    void setText(const QString &text);
    void setSymbol(const QString &symbol);
    void setColour(const ThemeKit::HVNColor &colour);
    void setSymbolColour(const ThemeKit::HVNColor &colour);
    // A 10-point inset on the accent colour at 0.08 opacity, corners of 8.
    void setBoxed(bool boxed);
    ThemeKit::Label *label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    bool m_rich;
    bool m_boxed = false;
    ThemeKit::SymbolView *m_symbol;
    ThemeKit::Label *m_label;
};

} // namespace EmailKit
