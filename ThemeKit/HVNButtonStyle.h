#pragma once
// The filled button: upper-case monospaced label on an ink capsule-ish rectangle that lights up in
// the highlight colour while hovered or pressed. Dimmed to 0.4 when disabled, 0.85 while pressed.
#include "ThemeKit/HVNColor.h"

#include <QAbstractButton>
#include <QVariantAnimation>

namespace ThemeKit {

class HVNButtonStyle : public QAbstractButton {
    Q_OBJECT
public:
    explicit HVNButtonStyle(const QString &text = {}, QWidget *parent = nullptr);

    // Whether the pointer is over the button (never set while disabled).
    bool hover() const { return m_hover; }
    // The fill and opacity the current state asks for (the hover fade runs towards them).
    QColor fillColor() const;
    qreal opacityValue() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHover(bool hover);

    bool m_hover = false;
    qreal m_progress = 0; // hover fade, 0 resting → 1 hovered
    QVariantAnimation m_fade;
};

// The button rule both styles share: 0.4 disabled, else 0.85 pressed, else 1.
qreal buttonOpacity(bool enabled, bool pressed);

} // namespace ThemeKit
