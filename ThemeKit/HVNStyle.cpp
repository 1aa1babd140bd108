/*
 * Sits over Fusion and draws a few elements itself, passing the rest on. drawControl() takes menu
 * separators and the entries marked by setDestructive(), drawPrimitive() takes the radio button's
 * circle, and standardIcon() replaces the arrows of a toolbar's overflow button. The mark travels
 * as a dynamic property on the QAction, so marking an action and drawing it need no shared list.
 * Colours come from palettes at drawing time.
 */
#include "ThemeKit/HVNStyle.h"

#include "ThemeKit/HVN.h"

#include <QAction>
#include <QApplication>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <algorithm>

namespace ThemeKit {

namespace {
const char *kDestructive = "hvnDestructive";

// "»", pointing right or down, in the text colour of the moment.
class Chevrons : public QIconEngine {
public:
    explicit Chevrons(bool down)
        : m_down(down) {}
    // A new engine needs only the direction, as the colour isn't kept here.
    QIconEngine *clone() const override { return new Chevrons(m_down); }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        // Read at each paint, so an icon made earlier follows a later change of palette.
        const QPalette palette = QApplication::palette();
        const QColor ink = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active,
                                         QPalette::ButtonText);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(
            QPen(ink, std::max(1.0, rect.width() / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // In a 24×24 rectangle this leaves 12×9.6 for the strokes, drawn with a pen 2 wide.
        const QRectF r = QRectF(rect).adjusted(rect.width() * 0.25, rect.height() * 0.3, -rect.width() * 0.25,
                                               -rect.height() * 0.3);
        // Each of the two strokes is half the area deep and the second starts halfway. With 12 of
        // width from x = 6, the right-pointing ones span 6 to 12 and 12 to 18.
        for (qreal shift : {0.0, 0.5}) {
            QPolygonF v;
            if (m_down) {
                const qreal y = r.top() + shift * r.height();
                v << QPointF(r.left(), y) << QPointF(r.center().x(), y + r.height() / 2)
                  << QPointF(r.right(), y);
            } else {
                const qreal x = r.left() + shift * r.width();
                v << QPointF(x, r.top()) << QPointF(x + r.width() / 2, r.center().y())
                  << QPointF(x, r.bottom());
            }
            painter->drawPolyline(v);
        }
        painter->restore();
    }

private:
    bool m_down;
};
} // namespace

HVNStyle::HVNStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void HVNStyle::setDestructive(QAction *action, bool destructive) {
    if (action) action->setProperty(kDestructive, destructive);
}

bool HVNStyle::isDestructive(const QAction *action) {
    // An action that was never marked has no such property, which reads as false; so does a null
    // action.
    return action && action->property(kDestructive).toBool();
}

QColor HVNStyle::menuRule(const QPalette &palette) {
    QColor rule = HVN::line().resolve(palette);
    // Doubles the alpha with a cap at opaque: 0.1 becomes 0.2, and 0.6 becomes 1.
    rule.setAlphaF(std::min(1.0f, rule.alphaF() * 2));
    return rule;
}

void HVNStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const {
    // Both casts give null for another kind of option or widget, so the branches below test them
    // before use.
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const auto *menu = qobject_cast<const QMenu *>(widget);
    // A separator with a text is a section heading and goes on to Fusion.
    if (element == CE_MenuItem && item && item->menuItemType == QStyleOptionMenuItem::Separator &&
        item->text.isEmpty()) {
        // Fusion draws the rule a shade darker than the window, which on the dark look's menu
        // background is next to invisible: the look's hairline instead, at twice its strength, as
        // a one-pixel rule between rows of text needs more than a card's edge.
        const int margin = 5;
        const QRect r = item->rect;
        painter->fillRect(QRect(r.left() + margin, r.center().y(), r.width() - 2 * margin, 1),
                          menuRule(option->palette));
        return;
    }
    // The option doesn't name its action, so the action is found in the menu by the middle of the
    // row. Disabled entries are left out and keep their usual greyed look.
    if (element == CE_MenuItem && item && menu && option->state & State_Enabled &&
        isDestructive(menu->actionAt(option->rect.center()))) {
        // The option is const and shared with the caller, so the colours change in a copy. Three
        // text roles are set, so the entry turns red whichever of them the base style reads.
        QStyleOptionMenuItem red(*item);
        const QColor danger = HVN::danger().resolve(option->palette);
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            red.palette.setColor(role, danger);
        QProxyStyle::drawControl(element, &red, painter, widget);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void HVNStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const {
    if (element != PE_IndicatorRadioButton) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette &pal = option->palette;
    const bool enabled = option->state & State_Enabled;
    const bool on = option->state & State_On;
    // The circle is 2 pixels less than the shorter side: a 16×16 indicator gives 14, and a dot of
    // about 5 when on.
    const qreal side = qMin(option->rect.width(), option->rect.height()) - 2;
    const QRectF circle(QPointF(option->rect.center()) - QPointF(side / 2 - 0.5, side / 2 - 0.5),
                        QSizeF(side, side));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (on) {
        QColor fill = pal.color(QPalette::Highlight);
        // The alpha is set first and stays as it is when darker() follows for a pressed button.
        if (!enabled) fill.setAlphaF(0.45);
        if (option->state & State_Sunken) fill = fill.darker(115);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawEllipse(circle);
        const qreal dot = side * 0.36;
        painter->setBrush(pal.color(QPalette::HighlightedText));
        painter->drawEllipse(QRectF(circle.center() - QPointF(dot / 2, dot / 2), QSizeF(dot, dot)));
    } else {
        QColor ring = pal.color(QPalette::Text);
        ring.setAlphaF(enabled ? 0.55 : 0.3);
        QColor fill = pal.color(QPalette::Base);
        if (option->state & State_Sunken) fill = pal.color(QPalette::Button);
        painter->setPen(QPen(ring, 1.2));
        painter->setBrush(fill);
        // The inset of 0.6 is half the pen's width, so the ring's outer edge meets the same circle
        // the filled state covers.
        painter->drawEllipse(circle.adjusted(0.6, 0.6, -0.6, -0.6));
    }
    painter->restore();
}

QIcon HVNStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const {
    // A horizontal toolbar gets chevrons pointing right, a vertical one pointing down; the QIcon
    // takes ownership of the engine.
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton)
        return QIcon(new Chevrons(icon == SP_ToolBarVerticalExtensionButton));
    return QProxyStyle::standardIcon(icon, option, widget);
}

} // namespace ThemeKit
