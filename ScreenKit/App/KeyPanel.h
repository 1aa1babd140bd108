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
    // Hidden by the app, or minimised by the window manager.
    void hidden();

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

} // namespace ScreenKit
