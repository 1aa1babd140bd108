#pragma once
// What the drop-down panel shows: the content at the height it asks for, scrolling once it is
// taller than the panel may be, on the window background in a rounded frame with a hairline.
// Reports the content's height each time it changes by half a pixel or more. While it scrolls the
// frame is wider than the content by the scroll bar (its width() is the panel's).
#include <QWidget>
#include <functional>

class QScrollArea;

namespace ThemeKit {

class DropdownFrame : public QWidget {
    Q_OBJECT
public:
    DropdownFrame(qreal width, qreal maxHeight, QWidget *content, std::function<void(qreal)> onHeight,
                  QWidget *parent = nullptr);

    // The content's last measured height; 0 before the first measurement.
    qreal contentHeight() const { return m_height; }
    qreal maxHeight() const { return m_maxHeight; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *content() const { return m_content; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void scheduleMeasure();
    // `now`: reports the height before returning, else one event-loop turn later.
    void measure(bool now);

    qreal m_width;
    qreal m_maxHeight;
    QWidget *m_content;
    QScrollArea *m_scroll;
    QWidget *m_border;
    std::function<void(qreal)> m_onHeight;
    qreal m_height = 0;
    bool m_measureQueued = false;
};

} // namespace ThemeKit
