#include "ThemeKit/RepeatGuard.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>

namespace ThemeKit::RepeatGuard {

namespace {

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Timer) return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->autoRepeat()) return false;
        if (button->isDown()) {
            // Still down but hidden: its window closed under the pointer, and no release will come.
            if (!button->isVisible()) button->setDown(false);
        } else {
            // Turning the repeat off stops its timer, so this tick no longer matches it either.
            button->setAutoRepeat(false);
            button->setAutoRepeat(true);
        }
        return false;
    }
};

} // namespace

void install() {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->property("hvnRepeatGuard").toBool()) return;
    app->setProperty("hvnRepeatGuard", true);
    app->installEventFilter(new Filter(app));
}

} // namespace ThemeKit::RepeatGuard
