#include "ThemeKit/Access/Accessibility.h"

#include "ThemeKit/Access/AccessibilityInternal.h"
#include "ThemeKit/Access/DateTimeParts.h"
#include "ThemeKit/Access/FieldFocusReading.h"
#include "ThemeKit/Access/LinkLabelReading.h"
#include "ThemeKit/Access/ProxyFocusReading.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

namespace ThemeKit::Accessibility {

using namespace detail;

std::optional<Kind> detail::kindOf(const QObject *button) {
    const QVariant v = button->property(kindProperty);
    if (!v.isValid()) return std::nullopt;
    return Kind(v.toInt());
}

namespace {

// A scroll area takes the keyboard (so that the arrows scroll it) only when it has a name that
// says what it holds; Qt makes every one a stop of Tab, which a listener hears as a blank.
class ScrollAreaStops : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Polish)
            if (auto *area = qobject_cast<QScrollArea *>(watched);
                area && area->focusPolicy() != Qt::NoFocus && area->accessibleName().isEmpty())
                area->setFocusPolicy(Qt::NoFocus);
        return false;
    }
};

} // namespace

void install() {
    password::install();
    // Qt asks the factories installed last first, so this one answers before Qt's own.
    QAccessible::installFactory(factory);
    QAccessible::installFactory(DateTimeParts::factory);
    QAccessible::installFactory(ProxyFocusReading::factory);
    QAccessible::installFactory(LinkLabelReading::factory);
    FieldFocusReading::install();
    static QPointer<ScrollAreaStops> stops;
    if (QCoreApplication *app = QCoreApplication::instance(); app && !stops) {
        stops = new ScrollAreaStops(app);
        app->installEventFilter(stops);
    }
}

namespace {
// Qt may have read the widget already, as what its class is (a child's arrival asks for its
// parent): the next reading goes through the factory again.
void forgetReading(QWidget *w) {
    if (QAccessibleInterface *read = QAccessible::queryAccessibleInterface(w))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(read));
}
} // namespace

void setKind(QAbstractButton *button, Kind kind) {
    if (kindOf(button) == kind) return;
    const bool first = !kindOf(button);
    button->setProperty(kindProperty, int(kind));
    if (!first) return;
    QObject::connect(button, &QAbstractButton::toggled, button, [button] {
        QAccessible::State changed;
        switch (*kindOf(button)) {
        case Kind::tab:
            changed.selected = true;
            break;
        case Kind::foldOut:
            changed.expanded = true;
            changed.collapsed = true;
            break;
        case Kind::option:
            return; // read as checked, which Qt announces itself
        }
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    });
}

void setBesideButton(QWidget *w) {
    if (w->property(besideProperty).isValid()) return;
    w->setProperty(besideProperty, true);
    forgetReading(w);
}

void setGroup(QWidget *box, Kind kind) {
    const bool first = !box->property(groupProperty).isValid();
    box->setProperty(groupProperty, int(kind));
    if (first) forgetReading(box);
}

void setReading(QWidget *w, const QString &name, const QString &description, bool announce) {
    const QVariant was = w->property(readingProperty);
    w->setProperty(readingProperty, name);
    w->setProperty(readingDescriptionProperty, description);
    if (!was.isValid()) {
        w->setFocusPolicy(Qt::TabFocus);
        forgetReading(w);
    }
    // Orca 43 passes over a label's name change, and fails on Qt's event for a focused control's:
    // the new text is said as an announcement, and only while the widget has the keyboard (else
    // it is read when the keyboard comes to it).
    if (announce && was.toString() != name && w->hasFocus()) Accessibility::announce(w, name);
}

void setPanel(QWidget *w, const QString &name, const QString &description) {
    if (!w->property(panelProperty).isValid()) {
        w->setProperty(panelProperty, true);
        forgetReading(w);
    }
    w->setAccessibleName(name);
    w->setAccessibleDescription(description);
}

QList<QLabel *> buddyLabels(const QWidget *control) {
    QList<QLabel *> out;
    if (!control) return out;
    for (QLabel *label : control->window()->findChildren<QLabel *>())
        if (label->buddy() == control) out << label;
    return out;
}

QString buddyText(const QWidget *control) {
    for (QLabel *label : buddyLabels(control)) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(label);
        const QString text = read ? read->text(QAccessible::Name).trimmed() : QString();
        if (!text.isEmpty()) return text;
    }
    return {};
}

} // namespace ThemeKit::Accessibility
