#pragma once
// The floating panel: frameless, above other windows, on every desktop, and able to take the keyboard
// focus although it has no title bar. Closing only hides it.
#include <QWidget>

namespace ScreenKit {

class KeyPanel : public QWidget {
    Q_OBJECT
public:
    explicit KeyPanel(QWidget *parent = nullptr);

signals:
    void moved();
    void resized();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

} // namespace ScreenKit
