#include "ThemeKit/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>

namespace ThemeKit::Accessibility {

namespace {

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

QAccessibleInterface *factory(const QString &className, QObject *object) {
    // Asked along each object's class chain: a subclass with a factory of its own answers first.
    if (className != QLatin1String("QComboBox") || !object || !object->isWidgetType()) return nullptr;
    auto *box = qobject_cast<QComboBox *>(object);
    return box ? new NamedComboBox(box) : nullptr;
}

} // namespace

void install() {
    // Qt asks the factories installed last first, so this one answers before Qt's own.
    QAccessible::installFactory(factory);
}

} // namespace ThemeKit::Accessibility
