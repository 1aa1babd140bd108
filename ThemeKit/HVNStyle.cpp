#include "ThemeKit/HVNStyle.h"

#include "ThemeKit/HVN.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace ThemeKit {

namespace {
const char *kDestructive = "hvnDestructive";
}

HVNStyle::HVNStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void HVNStyle::setDestructive(QAction *action, bool destructive) {
    if (action) action->setProperty(kDestructive, destructive);
}

bool HVNStyle::isDestructive(const QAction *action) {
    return action && action->property(kDestructive).toBool();
}

void HVNStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const {
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const auto *menu = qobject_cast<const QMenu *>(widget);
    if (element == CE_MenuItem && item && item->menuItemType == QStyleOptionMenuItem::Separator &&
        item->text.isEmpty()) {
        // Fusion draws the rule a shade darker than the window, which on the dark look's menu
        // background is next to invisible: the look's hairline instead, as every divider has.
        const int margin = 5;
        const QRect r = item->rect;
        painter->fillRect(QRect(r.left() + margin, r.center().y(), r.width() - 2 * margin, 1),
                          HVN::line().resolve(option->palette));
        return;
    }
    if (element == CE_MenuItem && item && menu && option->state & State_Enabled &&
        isDestructive(menu->actionAt(option->rect.center()))) {
        QStyleOptionMenuItem red(*item);
        const QColor danger = HVN::danger().resolve(option->palette);
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            red.palette.setColor(role, danger);
        QProxyStyle::drawControl(element, &red, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace ThemeKit
