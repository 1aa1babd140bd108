#pragma once
// What a screen reader reads for the controls of a view: the name Qt's accessibility reports for each
// visible button, text field, picker and toggle, and the faults a listener would meet: a control with
// no name, a picker read as its choice, two controls of one kind read alike, or an "&" of a title
// lost as a mnemonic.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace AccessibleNames {

// The name a screen reader reads for the widget: the name Qt reports, except that a reader takes
// a combo box's name from the label it is the buddy of, where there is one.
inline QString nameOf(QWidget *w) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    if (!iface) return {};
    if (qobject_cast<QComboBox *>(w))
        for (const auto &[label, relation] : iface->relations(QAccessible::Label))
            if (const QString name = label->text(QAccessible::Name); !name.isEmpty()) return name;
    return iface->text(QAccessible::Name);
}

// Whether the user works the widget: a button, an editable text field, a picker or a toggle.
inline bool isControl(QWidget *w) {
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) ||
        qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractSlider *>(w))
        return true;
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return !line->isReadOnly() && !qobject_cast<QComboBox *>(w->parent());
    if (auto *edit = qobject_cast<QPlainTextEdit *>(w)) return !edit->isReadOnly();
    if (auto *edit = qobject_cast<QTextEdit *>(w)) return !edit->isReadOnly();
    return false;
}

// The visible controls under root, in the order of the widget tree. A spin box's own line edit and
// a scroll bar belong to their owner and are left out.
inline QList<QWidget *> controls(QWidget *root) {
    QList<QWidget *> out;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root) || !isControl(w)) continue;
        if (qobject_cast<QAbstractSpinBox *>(w->parentWidget())) continue;
        if (w->objectName() == QLatin1String("qt_scrollarea_hcontainer") ||
            w->objectName() == QLatin1String("qt_scrollarea_vcontainer"))
            continue;
        if (qobject_cast<QAbstractSlider *>(w) && w->parentWidget() &&
            w->parentWidget()->objectName().startsWith(QLatin1String("qt_scrollarea")))
            continue;
        out << w;
    }
    return out;
}

// One line per fault; empty when a screen reader can tell every control apart.
inline QStringList faults(QWidget *root) {
    QStringList out;
    QMap<QPair<int, QString>, QStringList> seen; // (role, name) → the controls read so
    for (QWidget *w : controls(root)) {
        const QString what =
            QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
        const QString name = nameOf(w).trimmed();
        if (name.isEmpty()) {
            out << QStringLiteral("no name: ") + what + QStringLiteral(" (tooltip \"") + w->toolTip() +
                       QStringLiteral("\")");
            continue;
        }
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            const QString text = b->text();
            // A single "&" in a title drawn as written is a mnemonic to Qt: the name loses it.
            if (text.contains(QLatin1Char('&')) && !name.contains(QLatin1Char('&')))
                out << QStringLiteral("lost \"&\": \"") + text + QStringLiteral("\" reads \"") + name +
                           QLatin1Char('"');
        }
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        // Qt's own reading of a combo box on Linux: its choice ("Pick…") stands for its name.
        if (qobject_cast<QComboBox *>(w) && name == iface->text(QAccessible::Value).trimmed())
            out << QStringLiteral("read as its choice: \"") + name + QStringLiteral("\" ") + what;
        seen[{int(iface->role()), name}] << what;
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value().size() > 1)
            out << QStringLiteral("read alike (%1 times): \"").arg(it.value().size()) + it.key().second +
                       QStringLiteral("\" ") + it.value().join(QStringLiteral(", "));
    return out;
}

} // namespace AccessibleNames
