#pragma once
// A quick-action tile: icon, title and detail on a faint rounded rectangle; darker while the pointer
// is over it, shrunk to 97 % with a short ease-out while pressed.
#include "ScreenKit/Core/QuickAction.h"

#include <QAbstractButton>
#include <QVariantAnimation>

namespace ScreenKit {

class ActionTile : public QAbstractButton {
    Q_OBJECT
public:
    ActionTile(const QuickAction &action, QWidget *parent = nullptr);
    const QuickAction &action() const { return m_action; }
    qreal scale() const { return m_scale; }
    bool hovering() const { return m_hover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void animateTo(qreal scale);

    QuickAction m_action;
    bool m_hover = false;
    qreal m_scale = 1;
    QVariantAnimation m_press;
};

} // namespace ScreenKit
