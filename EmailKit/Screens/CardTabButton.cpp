/*
 * Draws one tab as a capsule and keeps it in step with the helper, which holds the choice. A click
 * only asks the helper for this tab; its tabChanged signal then updates the checked state and
 * repaints. Painting asks isSelected() rather than the checked flag, so the look follows the
 * helper too.
 */
#include "EmailKit/Screens/CardTabButton.h"

#include "EmailKit/Screens/C.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/HVNFont.h"

#include <QPainter>
#include <QPainterPath>

namespace EmailKit {

CardTabButton::CardTabButton(const QString &title, ScreenHelper &helper, ScreenHelper::Tab tab,
                             QWidget *parent)
    : QAbstractButton(parent)
    , m_helper(&helper)
    , m_tab(tab) {
    setText(title);
    setAccessibleName(title);
    setFont(ThemeKit::HVNFont::sans(11.5, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    // The ring of the keyboard shows from the first Tab, not on a click.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Checked while its tab is the chosen one, which a screen reader hears as selected.
    setCheckable(true);
    ThemeKit::Accessibility::setKind(this, ThemeKit::Accessibility::Kind::tab);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_helper) m_helper->setTab(m_tab);
    });
    connect(&helper, &ScreenHelper::tabChanged, this, [this] {
        setChecked(isSelected());
        update();
    });
    // The signal reports later changes only, so the starting state is read here.
    setChecked(isSelected());
}

// False once the helper is gone, as the QPointer is then null.
bool CardTabButton::isSelected() const {
    return m_helper && m_helper->tab() == m_tab;
}

// Empty because the base class would flip the checked state on a click, unchecking the tab already
// chosen.
void CardTabButton::nextCheckState() {}

QSize CardTabButton::sizeHint() const {
    return {9 + QFontMetrics(font()).horizontalAdvance(text()) + 9, 20};
}

void CardTabButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    const bool selected = isSelected();
    if (selected) {
        QPainterPath capsule;
        capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
        p.fillPath(capsule, C::chip());
    } else {
        // Half a pixel in on each side, the 1-wide pen stays inside the widget: 20 high gives an
        // outline 19 high with radius 9.5.
        const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outline;
        outline.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
        p.strokePath(outline, QPen(C::optBorder(), 1));
    }
    p.setFont(font());
    p.setPen(selected ? C::chipText() : C::muted());
    p.drawText(r, Qt::AlignCenter, text());
    ThemeKit::FocusRing::paint(p, this, r, r.height() / 2);
}

} // namespace EmailKit
