#pragma once
// The tool's round mark: sparkles in white on a brand-coloured circle.
#include <QWidget>

namespace ScreenKit {

class BrandDot : public QWidget {
    Q_OBJECT
public:
    explicit BrandDot(qreal size = 22, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_size;
};

} // namespace ScreenKit
