#pragma once
// An on/off switch in the accent colour, with an optional label before it. Checkable: read and set
// it with isChecked()/setChecked(), follow it with toggled().
#include <QAbstractButton>
#include <QVariantAnimation>

namespace ThemeKit {

class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(const QString &text = {}, QWidget *parent = nullptr);

    // The track's fill for the current state (accent when on).
    QColor trackColor() const;
    QRectF trackRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    void slide();

    qreal m_position = 0; // knob: 0 off → 1 on
    QVariantAnimation m_slide;
};

} // namespace ThemeKit
