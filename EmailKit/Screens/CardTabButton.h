#pragma once
// One tab of the card header: a capsule 20 high, filled and tinted while its tab is the chosen
// one, outlined otherwise. Clicking it chooses its tab and does nothing else.
#include "EmailKit/Digest/ScreenHelper.h"

#include <QAbstractButton>
#include <QPointer>

namespace EmailKit {

class CardTabButton : public QAbstractButton {
    Q_OBJECT
public:
    CardTabButton(const QString &title, ScreenHelper &helper, ScreenHelper::Tab tab,
                  QWidget *parent = nullptr);

    bool isSelected() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The helper's tab decides, not the click alone.
    void nextCheckState() override;

private:
    QPointer<ScreenHelper> m_helper;
    ScreenHelper::Tab m_tab;
};

} // namespace EmailKit
