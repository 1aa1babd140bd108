#pragma once
// The mail card's window: frameless, above other windows, on every desktop, with a
// transparent background so the card's rounded corners show. It takes the keyboard when shown (the
// card has text fields), follows its content's size (taken again from what the content shows each
// time the panel shows), and moves when dragged by the card's background.
#include <QPoint>
#include <QWidget>
#include <optional>

namespace EmailKit {

class KeyPanel : public QWidget {
    Q_OBJECT
public:
    explicit KeyPanel(QWidget *parent = nullptr);

    // The content fills the panel; the panel takes its size hint, now and on each change.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    void setVisible(bool visible) override;

signals:
    // After the panel took a new size.
    void resized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void fitContent();

    QWidget *m_content = nullptr;
    std::optional<QPoint> m_pressAt; // global position of a press on the background
    QPoint m_pressOrigin;
};

} // namespace EmailKit
