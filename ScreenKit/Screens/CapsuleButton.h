#pragma once
// The panel's borderless buttons: an optional symbol and text on a capsule (or rounded rectangle)
// whose fill may change while the pointer is over it; the whole shape is the click target. An
// optional count badge follows the text.
#include "ThemeKit/HVNColor.h"

#include <QAbstractButton>
#include <QFont>

namespace ScreenKit {

class CapsuleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CapsuleButton(QWidget *parent = nullptr);

    void setSymbol(const QString &name);
    QString symbol() const { return m_symbol; }
    void setLabelFont(qreal size, QFont::Weight weight);
    // The symbol's own font size (defaults to the text's).
    void setSymbolSize(qreal size);
    void setForeground(const ThemeKit::HVNColor &color);
    void setFill(const ThemeKit::HVNColor &fill);
    void setHoverFill(const ThemeKit::HVNColor &fill);
    // Negative: a capsule.
    void setRadius(qreal radius);
    void setPadding(qreal across, qreal upDown);
    void setSpacing(qreal spacing);
    // Fixed outer size in one or both directions (0 leaves it to the content).
    void setFixedShape(int width, int height);
    // 0 hides the badge.
    void setBadge(int count, const ThemeKit::HVNColor &fill);
    int badge() const { return m_badge; }
    // Drawn at this opacity while disabled (the send button fades instead).
    void setDisabledOpacity(qreal opacity);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    bool hovering() const { return m_hover; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    qreal symbolSide() const;
    QFont badgeFont() const;
    qreal badgeWidth() const;
    qreal contentWidth() const;

    QString m_symbol;
    QFont m_font;
    qreal m_fontSize = 11.5;
    qreal m_symbolSize = 0;
    ThemeKit::HVNColor m_fg;
    ThemeKit::HVNColor m_fill;
    ThemeKit::HVNColor m_hoverFill;
    ThemeKit::HVNColor m_badgeFill;
    qreal m_radius = -1;
    qreal m_padX = 9;
    qreal m_padY = 4;
    qreal m_spacing = 5;
    int m_fixedW = 0;
    int m_fixedH = 0;
    int m_badge = 0;
    qreal m_disabledOpacity = 0.45;
    bool m_hover = false;
};

} // namespace ScreenKit
