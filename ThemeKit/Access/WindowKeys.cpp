#include "ThemeKit/Access/WindowKeys.h"

#include "ThemeKit/Access/FocusReturn.h"

#include "ThemeKit/Dropdown/DropdownPanel.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

namespace ThemeKit::WindowKeys {

namespace {

bool takesKeyboard(const QWidget *window) {
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    }
}

bool isEscape(const QKeyEvent *key) {
    return key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// A drop-down closes on Escape through its owner, which knows it closed; as a menu, on nothing else.
bool closable(const QWidget *window) {
    return takesKeyboard(window) && !qobject_cast<const QDialog *>(window) &&
           !qobject_cast<const DropdownPanel *>(window);
}

QPushButton *defaultButton(QWidget *window) {
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isDefault() && b->isEnabled() && b->isVisibleTo(window) && b->window() == window) return b;
    return nullptr;
}

bool nothingFocused(const QWidget *window) {
    // Held for a control that is busy: it takes the keyboard back itself.
    if (FocusReturn::heldFor(window)) return false;
    const QWidget *focus = window->focusWidget();
    return !focus || focus == window || !focus->isVisibleTo(window);
}

constexpr const char *ownKeysProperty = "hvnOwnCloseKeys";

bool ownsKeys(const QWidget *window) {
    return window->property(ownKeysProperty).toBool();
}

QWidget *widgetOf(const QWindow *handle) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowHandle() == handle) return w;
    return nullptr;
}

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress && watched->isWindowType())
            return escape(static_cast<QWindow *>(watched), static_cast<QKeyEvent *>(event));
        if (!watched->isWidgetType()) return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            QWidget *window = widget->window();
            if (isCloseKey(key) && !ownsKeys(window)) {
                // A shortcut of the window, as the menu's Close is: before the control with the
                // keyboard, which may take any key for itself (a list's type-ahead takes Ctrl+W).
                if (widget != window->focusWidget() && widget != window) return false;
                if (closable(window)) {
                    window->close();
                    return true;
                }
                // A dialog goes the way Escape takes it out: rejected, or by an alert's cancel.
                if (auto *dialog = qobject_cast<QDialog *>(window); dialog && takesKeyboard(dialog)) {
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(dialog, &escape);
                    return true;
                }
                return false;
            }
            return false;
        }
        case QEvent::WindowActivate:
            if (widget->isWindow() && takesKeyboard(widget) && nothingFocused(widget))
                if (QPushButton *b = defaultButton(widget)) b->setFocus(Qt::ActiveWindowFocusReason);
            return false;
        case QEvent::Show:
            if (auto *b = qobject_cast<QPushButton *>(widget); b && b->isDefault() && b->isEnabled()) {
                QWidget *window = b->window();
                if (window != b && takesKeyboard(window) && nothingFocused(window))
                    b->setFocus(Qt::OtherFocusReason);
            }
            return false;
        default:
            return false;
        }
    }

private:
    // Escape reaches the window before any of its widgets: it is handed on here, the way Qt hands it
    // on (to the control with the keyboard, then up to the window), once; what none of them took
    // closes the window.
    static bool escape(QWindow *handle, QKeyEvent *key) {
        if (!isEscape(key) || QWidget::keyboardGrabber() || QApplication::activePopupWidget()) return false;
        QWidget *window = widgetOf(handle);
        if (!window || !closable(window) || ownsKeys(window) || qobject_cast<const QMainWindow *>(window))
            return false;
        QWidget *to = window->focusWidget() ? window->focusWidget() : window;
        QPointer<QWidget> alive(window);
        key->accept();
        QCoreApplication::sendEvent(to, key);
        if (!key->isAccepted() && alive && alive->isVisible()) {
            key->accept();
            alive->close();
        }
        return true;
    }
};

} // namespace

bool isCloseKey(const QKeyEvent *key) {
    return (key->key() == Qt::Key_W && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) ||
           key->matches(QKeySequence::Close);
}

void keepOwnKeys(QWidget *window) {
    window->setProperty(ownKeysProperty, true);
}

void install() {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->property("hvnWindowKeys").toBool()) return;
    app->setProperty("hvnWindowKeys", true);
    app->installEventFilter(new Filter(app));
}

} // namespace ThemeKit::WindowKeys
