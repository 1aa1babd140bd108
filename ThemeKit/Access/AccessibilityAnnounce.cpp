#include "ThemeKit/Access/AccessibilityInternal.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ThemeKit::Accessibility {

using detail::announcerProperty;

namespace {

constexpr const char *statusProperty = "hvnStatusSaid";

// What announce() shows. It hides with its window: shown again with the window, it would say its
// old text again.
class Announcer : public QWidget {
public:
    explicit Announcer(QWidget *window)
        : QWidget(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == parentWidget() && event->type() == QEvent::Hide) hide();
        return false;
    }
};

} // namespace

void announce(QWidget *from, const QString &text) {
    if (!from || text.trimmed().isEmpty()) return;
    QWidget *window = from->window();
    QWidget *announcer = nullptr;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->property(announcerProperty).toBool()) announcer = child;
    if (!window->isVisible()) return;
    if (!announcer) {
        // Out of every layout, the size of a dot, drawing nothing and taking no click or key.
        announcer = new Announcer(window);
        announcer->setProperty(announcerProperty, true);
        announcer->setFocusPolicy(Qt::NoFocus);
        announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
        announcer->setGeometry(0, 0, 1, 1);
    }
    // Shown again for each text, the same one too: the showing is what is spoken.
    announcer->hide();
    announcer->setAccessibleName(text.simplified());
    announcer->show();
}

void sayStatus(QWidget *line, const QString &text) {
    if (!line) return;
    const QString now = text.simplified();
    if (line->property(statusProperty).toString() == now) return;
    line->setProperty(statusProperty, now);
    if (now.isEmpty()) return;
    // After the rest of the change: the line may be shown, or its window hidden, just after this.
    QTimer::singleShot(0, line, [line = QPointer<QWidget>(line), now] {
        if (line && line->isVisible() && line->property(statusProperty).toString() == now)
            announce(line, now);
    });
}

} // namespace ThemeKit::Accessibility
