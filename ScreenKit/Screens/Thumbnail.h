#pragma once
// The look's picture, 86 × 52, filled with its aspect kept; dimmed under a crossed-out eye while the
// chat does not use the screen.
#include <QImage>
#include <QWidget>

namespace ScreenKit {

class Thumbnail : public QWidget {
    Q_OBJECT
public:
    Thumbnail(const QImage &image, bool inUse, QWidget *parent = nullptr);
    bool inUse() const { return m_inUse; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    bool m_inUse;
};

} // namespace ScreenKit
