#pragma once
// A symbol from the table drawn in a palette colour that follows the appearance, centred in its
// frame, optionally shifted and scaled (for animated buttons).
#include "ThemeKit/HVNColor.h"

#include <QFont>
#include <QWidget>

namespace ThemeKit {

class SymbolView : public QWidget {
    Q_OBJECT
public:
    // `size` is the font size the symbol matches.
    SymbolView(const QString &name, qreal size, const HVNColor &color, QWidget *parent = nullptr,
               QFont::Weight weight = QFont::Medium);

    QString name() const { return m_name; }
    void setName(const QString &name);
    void setColor(const HVNColor &color);
    HVNColor color() const { return m_color; }
    // A fixed frame around the symbol; the symbol's own side by default.
    void setFrameSize(QSize size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    qreal m_size;
    HVNColor m_color;
    QFont::Weight m_weight;
    QSize m_frame;
};

} // namespace ThemeKit
