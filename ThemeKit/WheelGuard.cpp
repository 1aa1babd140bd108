#include "ThemeKit/WheelGuard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QChildEvent>
#include <QComboBox>
#include <QScrollBar>
#include <QVariant>
#include <QWidget>

namespace ThemeKit::WheelGuard {

namespace {

// A scroll bar is a slider too, but it is how the page scrolls, not a setting.
bool takesWheel(const QObject *o) {
    return qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractSpinBox *>(o) ||
           (qobject_cast<const QAbstractSlider *>(o) && !qobject_cast<const QScrollBar *>(o));
}

// One per guarded form; watches every widget below it.
class Filter : public QObject {
public:
    explicit Filter(QWidget *form)
        : QObject(form) {
        adopt(form);
    }

    void adopt(QWidget *root) {
        watch(root);
        const QList<QWidget *> all = root->findChildren<QWidget *>();
        for (QWidget *w : all)
            watch(w);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Wheel:
            if (takesWheel(watched) && !static_cast<QWidget *>(watched)->hasFocus()) {
                // Ignored and filtered: Qt hands a spontaneous wheel on to the parent.
                event->ignore();
                return true;
            }
            break;
        case QEvent::ChildPolished:
            // A child is complete once polished (a bare QObject while ChildAdded is sent).
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                adopt(child);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void watch(QWidget *w) {
        w->installEventFilter(this); // installing twice keeps one
        // Qt would focus a wheel-focus control under the wheel before any filter sees the event.
        if (takesWheel(w) && w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
    }
};

} // namespace

void guard(QWidget *form) {
    static const char *const key = "hvnWheelGuard";
    if (!form || form->property(key).toBool()) return;
    form->setProperty(key, true);
    new Filter(form);
}

} // namespace ThemeKit::WheelGuard
