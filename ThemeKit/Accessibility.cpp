#include "ThemeKit/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace ThemeKit::Accessibility {

namespace {

constexpr const char *kindProperty = "hvnAccessibleKind";

std::optional<Kind> kindOf(const QObject *button) {
    const QVariant v = button->property(kindProperty);
    if (!v.isValid()) return std::nullopt;
    return Kind(v.toInt());
}

// A title as drawn: "&&" is one "&", a single "&" marks the mnemonic and is not read.
QString withoutMnemonic(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) ++i;
        out += text.at(i);
    }
    return out;
}

// Qt's own combo box interface but for the name: the list and, when editable, the text field as
// children, opening and closing the list as the action.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QComboBox *box() const { return static_cast<QComboBox *>(object()); }

    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override {
        if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child) return -1;
        if (child->object() == box()->view()) return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        if (box()->isEditable() && box()->lineEdit()->rect().contains(x, y)) return child(1);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        QString str;
        switch (t) {
        case QAccessible::Name:
            str = box()->accessibleName();
            if (str.isEmpty()) str = buddyText(box());
            if (!str.isEmpty()) break;
            [[fallthrough]];
        case QAccessible::Value:
            str = box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
            break;
        case QAccessible::Accelerator:
            str = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
            break;
        default:
            break;
        }
        return str.isEmpty() ? QAccessibleWidget::text(t) : str;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    QString localizedActionDescription(const QString &action) const override {
        if (action == showMenuAction() || action == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return {};
    }
    void doAction(const QString &action) override {
        if (action != showMenuAction() && action != pressAction()) return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
};

// A button of ours (a direct QAbstractButton subclass, which Qt reads as a plain button): read as
// Qt reads one, with the window's buddy label as a last name, and as a tab or fold-out header
// when marked so.
class OwnButton : public QAccessibleWidget {
public:
    explicit OwnButton(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(object()); }

    QAccessible::Role role() const override {
        if (const std::optional<Kind> kind = kindOf(button())) {
            switch (*kind) {
            case Kind::tab:
                return QAccessible::PageTab;
            case Kind::foldOut:
                return QAccessible::Button;
            case Kind::option:
                return QAccessible::RadioButton;
            }
        }
        if (button()->isCheckable())
            return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const bool on = button()->isChecked();
        const std::optional<Kind> kind = kindOf(button());
        if (kind == Kind::tab) {
            s.selectable = true;
            s.selected = on;
        } else if (kind == Kind::foldOut) {
            s.expandable = true;
            s.expanded = on;
            s.collapsed = !on;
        } else {
            // A plain button, or an option read as Qt reads a radio button.
            s.checkable = button()->isCheckable();
            s.checked = on;
        }
        if (button()->isDown()) s.pressed = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        QString str;
        switch (t) {
        case QAccessible::Name:
            str = button()->accessibleName();
            if (str.isEmpty()) str = withoutMnemonic(button()->text());
            if (str.isEmpty()) str = buddyText(button());
            break;
        case QAccessible::Accelerator:
            str = QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
            break;
        default:
            break;
        }
        return str.isEmpty() ? QAccessibleWidget::text(t) : str;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (button()->isEnabled())
            names << (button()->isCheckable() && !kindOf(button()) ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (!button()->isEnabled()) return;
        if (action == pressAction())
            button()->animateClick();
        else if (action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &action) const override {
        if (action == pressAction()) return {button()->shortcut().toString(QKeySequence::NativeText)};
        return {};
    }
};

QAccessibleInterface *factory(const QString &className, QObject *object) {
    // Asked along each object's class chain, most derived first, before Qt's own factory at each
    // step: a button reaches "QAbstractButton" here only when no Qt class below it (a push or tool
    // button, a check box) was answered for.
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("QComboBox")) {
        auto *box = qobject_cast<QComboBox *>(object);
        return box ? new NamedComboBox(box) : nullptr;
    }
    if (className == QLatin1String("QAbstractButton")) {
        auto *button = qobject_cast<QAbstractButton *>(object);
        return button ? new OwnButton(button) : nullptr;
    }
    return nullptr;
}

} // namespace

void install() {
    // Qt asks the factories installed last first, so this one answers before Qt's own.
    QAccessible::installFactory(factory);
}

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

QString buddyText(const QWidget *control) {
    if (!control) return {};
    for (const QLabel *label : control->window()->findChildren<QLabel *>()) {
        if (label->buddy() != control) continue;
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(const_cast<QLabel *>(label));
        const QString text = read ? read->text(QAccessible::Name).trimmed() : QString();
        if (!text.isEmpty()) return text;
    }
    return {};
}

} // namespace ThemeKit::Accessibility
