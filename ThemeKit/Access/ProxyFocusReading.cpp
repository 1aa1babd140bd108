#include "ThemeKit/Access/ProxyFocusReading.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QWidget>

namespace ThemeKit::ProxyFocusReading {

namespace {

class Handing : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.focused = QApplication::focusWidget() == widget();
        return s;
    }
};

} // namespace

QAccessibleInterface *factory(const QString &className, QObject *object) {
    // A tab widget hands the keyboard to its tab bar and reads as a plain widget.
    if ((className != QLatin1String("QWidget") && className != QLatin1String("QTabWidget")) || !object ||
        !object->isWidgetType())
        return nullptr;
    auto *w = static_cast<QWidget *>(object);
    if (w->isWindow() || !w->focusProxy()) return nullptr;
    return new Handing(w);
}

} // namespace ThemeKit::ProxyFocusReading
