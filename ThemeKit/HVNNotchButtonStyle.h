#pragma once
// The two-piece notch button: a tab with the label and a small blob with an arrow, fitted together
// along a slanted notch. Hovering swaps their fills, nudges the arrow right, shrinks the blob
// towards its trailing edge and widens the tab, in one 0.45 s motion.
#include <QAbstractButton>
#include <QVariantAnimation>

namespace ThemeKit {

class HVNNotchButtonStyle : public QAbstractButton {
    Q_OBJECT
public:
    explicit HVNNotchButtonStyle(const QString &text = {}, QWidget *parent = nullptr);

    bool hover() const { return m_hover; }
    // 0 resting → 1 hovered, as the motion runs.
    qreal hoverProgress() const { return m_progress; }
    qreal opacityValue() const;
    // The pieces as currently drawn.
    qreal tabTrailingPadding() const;
    qreal arrowOffset() const;
    qreal blobScale() const;
    QColor tabFill() const;
    QColor blobFill() const;
    QRectF tabRect() const;
    QRectF blobRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHover(bool hover);
    qreal tabWidth() const;

    bool m_hover = false;
    qreal m_progress = 0;
    QVariantAnimation m_motion;
};

} // namespace ThemeKit
