#include "ThemeKit/Access/AccessibilityInternal.h"

#include "ThemeKit/Access/FocusReturn.h"

#include <QAccessible>
#include <QLineEdit>
#include <QStyle>
#include <QWidget>

namespace ThemeKit::Accessibility::detail {

// A password field gives a listener its mask, never its letters. Qt's own interface hides them
// from text queries, but its line control puts each letter typed (and the whole text on a change)
// into the events it sends: those are rewritten with the mask, or dropped for a field that shows
// nothing, before they reach the bus. (The one handler of the app's events also drops those of
// the parts of a reading, of windows not shown yet, and the keyboard's moves while it is held for
// a busy control.)
namespace password {

namespace {

QAccessible::UpdateHandler previous = nullptr;
void handle(QAccessibleEvent *event);

const QLineEdit *secretField(QAccessibleEvent *event) {
    QObject *object = event->object();
    if (!object) {
        if (QAccessibleInterface *iface = event->accessibleInterface()) object = iface->object();
    }
    const auto *field = qobject_cast<const QLineEdit *>(object);
    return field && field->echoMode() != QLineEdit::Normal ? field : nullptr;
}

QString mask(const QLineEdit *field, qsizetype length) {
    const QChar dot(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field));
    return QString(length, dot.isNull() ? QChar(u'*') : dot);
}

// On to the bridge: through the handler that was there before, else Qt's own path (which has
// already done its part with the event before handing it to a handler).
void forward(QAccessibleEvent *event) {
    if (previous) {
        previous(event);
        return;
    }
    // Qt's own path would act on a table's model change a second time; the bridge sends nothing
    // for it.
    if (event->type() == QAccessible::TableModelChanged) return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(handle);
}

// A part of a widget read as one text (setReading): it is out of the reader's tree, so what it
// sends (a label's name change at each new text) would only be noise.
bool partOfReading(QAccessibleEvent *event) {
    if (event->type() == QAccessible::ObjectDestroyed) return false;
    QObject *object = event->object();
    if (!object) {
        if (QAccessibleInterface *iface = event->accessibleInterface()) object = iface->object();
    }
    if (!object || !object->isWidgetType()) return false;
    for (const QWidget *w = static_cast<QWidget *>(object); !w->isWindow() && w->parentWidget();) {
        w = w->parentWidget();
        if (w->property(readingProperty).isValid()) return true;
    }
    return false;
}

// Of a window never shown yet (a card being built): no listener can know the object, and it reads
// the window whole as it shows. Its names, states and children set while it is built would only
// flood a reader's queue as the window comes up.
bool ofUnshownWindow(QAccessibleEvent *event) {
    QObject *object = event->object();
    if (!object) {
        if (QAccessibleInterface *iface = event->accessibleInterface()) object = iface->object();
    }
    if (!object || !object->isWidgetType()) return false;
    return !static_cast<QWidget *>(object)->window()->windowHandle();
}

// The keyboard handed on by Qt from a control being disabled, or given to the window that holds it
// for that control: it stays where the student left it, so a reader hears no move.
bool keyboardHeld(QAccessibleEvent *event) {
    if (event->type() != QAccessible::Focus) return false;
    if (FocusReturn::handingOn()) return true;
    QObject *object = event->object();
    return object && object->isWidgetType() && static_cast<QWidget *>(object)->isWindow() &&
           FocusReturn::heldFor(static_cast<QWidget *>(object));
}

void handle(QAccessibleEvent *event) {
    if (ofUnshownWindow(event) || partOfReading(event) || keyboardHeld(event)) return;
    const QLineEdit *field = secretField(event);
    if (!field) {
        forward(event);
        return;
    }
    const bool silent = field->echoMode() == QLineEdit::NoEcho;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        if (silent) return;
        const auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        QAccessibleTextInsertEvent masked(event->accessibleInterface(), e->changePosition(),
                                          mask(field, e->textInserted().size()));
        forward(&masked);
        return;
    }
    case QAccessible::TextRemoved: {
        if (silent) return;
        const auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        QAccessibleTextRemoveEvent masked(event->accessibleInterface(), e->changePosition(),
                                          mask(field, e->textRemoved().size()));
        forward(&masked);
        return;
    }
    case QAccessible::TextUpdated: {
        if (silent) return;
        const auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
        QAccessibleTextUpdateEvent masked(event->accessibleInterface(), e->changePosition(),
                                          mask(field, e->textRemoved().size()),
                                          mask(field, e->textInserted().size()));
        forward(&masked);
        return;
    }
    case QAccessible::ValueChanged:
        // Its value is text: nothing of it goes out.
        return;
    default:
        forward(event);
        return;
    }
}

} // namespace

void install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    previous = QAccessible::installUpdateHandler(handle);
}

} // namespace password
} // namespace ThemeKit::Accessibility::detail
