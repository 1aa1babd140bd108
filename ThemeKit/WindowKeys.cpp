/*
 * One event filter on the application gives its windows common keyboard rules. Close keys are
 * handled early, at the control with the focus, while Escape is handled last, once it has
 * travelled up to the window unused. When a window is activated or its default button appears,
 * that button gets the focus if nothing else has it.
 */
#include "ThemeKit/WindowKeys.h"

#include "ThemeKit/Dropdown/DropdownPanel.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>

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

// The keypad flag is ignored, but Shift, Ctrl or Alt with Escape makes it a different key.
bool isEscape(const QKeyEvent *key) {
    return key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isClose(const QKeyEvent *key) {
    return (key->key() == Qt::Key_W && (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) ||
           key->matches(QKeySequence::Close);
}

// A drop-down closes on Escape through its owner, which knows it closed; as a menu, on nothing else.
bool closable(const QWidget *window) {
    // Dialogs are left out: QDialog rejects itself on Escape, and close keys pass through to it.
    return takesKeyboard(window) && !qobject_cast<const QDialog *>(window) &&
           !qobject_cast<const DropdownPanel *>(window);
}

// The window() test skips buttons of child windows, which findChildren() also returns.
QPushButton *defaultButton(QWidget *window) {
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isDefault() && b->isEnabled() && b->isVisibleTo(window) && b->window() == window) return b;
    return nullptr;
}

// focusWidget() remembers a child even while the window is inactive, so one that has since been
// hidden counts as no focus.
bool nothingFocused(const QWidget *window) {
    const QWidget *focus = window->focusWidget();
    return !focus || focus == window || !focus->isVisibleTo(window);
}

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!watched->isWidgetType()) return false;
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            QWidget *window = widget->window();
            if (isClose(key)) {
                // A shortcut of the window, as the menu's Close is: before the control with the
                // keyboard, which may take any key for itself (a list's type-ahead takes Ctrl+W).
                if ((widget == window->focusWidget() || widget == window) && closable(window)) {
                    window->close();
                    return true;
                }
                return false;
            }
            // Each receiver on the way up is filtered; the window comes last.
            return !m_resending && widget == window && isEscape(key) && closable(window) &&
                   !qobject_cast<const QMainWindow *>(window) && closeOnEscape(window, key);
        }
        case QEvent::WindowActivate:
            // Qt passes WindowActivate on to child widgets as well; only the window itself is
            // acted on.
            if (widget->isWindow() && takesKeyboard(widget) && nothingFocused(widget))
                if (QPushButton *b = defaultButton(widget)) b->setFocus(Qt::ActiveWindowFocusReason);
            return false;
        case QEvent::Show:
            // Covers a default button that appears after its window was activated, when the rule
            // above found none.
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
    // Sends the key to the window a second time to learn whether anything there uses it, and
    // closes the window only if it was ignored.
    bool closeOnEscape(QWidget *window, QKeyEvent *key) {
        // The window's own class and filters see the key before the rule does.
        QPointer<QWidget> alive(window);
        // Accepted beforehand, so a handler that uses the key without touching the flag counts as
        // having taken it; QWidget's default handler ignores it.
        key->accept();
        {
            // Without this flag the resent key would enter this rule again and recurse.
            const QScopedValueRollback<bool> inside(m_resending, true);
            QCoreApplication::sendEvent(window, key);
        }
        // A handler may have deleted or hidden the window during the resend.
        if (!key->isAccepted() && alive && alive->isVisible()) {
            key->accept();
            alive->close();
        }
        // The window has already had the key, so the first delivery stops here.
        return true;
    }

    bool m_resending = false;
};

} // namespace

void install() {
    QCoreApplication *app = QCoreApplication::instance();
    // The property marks the application, so a second call adds no second filter.
    if (!app || app->property("hvnWindowKeys").toBool()) return;
    app->setProperty("hvnWindowKeys", true);
    app->installEventFilter(new Filter(app));
}

} // namespace ThemeKit::WindowKeys
