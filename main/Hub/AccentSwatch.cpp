/*
 * Draws a round button for one theme accent and makes that accent the theme's when clicked. The
 * theme holds the choice: a click only sets it there, and each swatch listens for the change to
 * update its checked state and repaint. Painting asks the theme again instead of using the checked
 * state.
 */
#include "main/Hub/AccentSwatch.h"

#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Theme.h"

#include <QPainter>
#include <QPainterPath>

using namespace ThemeKit;

namespace Halvenor {

AccentSwatch::AccentSwatch(ThemeAccent accent, QWidget *parent)
    : QAbstractButton(parent)
    , m_accent(accent) {
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
    setToolTip(title(accent));
    setAccessibleName(title(accent) + QStringLiteral(" accent"));
    // The ring of the keyboard shows from the first Tab, not on a click.
    setFocusPolicy(Qt::TabFocus);
    setCheckable(true);
    setChecked(ringed());
    connect(this, &QAbstractButton::clicked, this, [this] { Theme::shared().setAccent(m_accent); });
    connect(&Theme::shared(), &Theme::accentChanged, this, [this] {
        setChecked(ringed());
        update();
    });
}

bool AccentSwatch::ringed() const {
    return Theme::shared().accent() == m_accent;
}

void AccentSwatch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    p.setPen(Qt::NoPen);
    p.setBrush(HVN::swatch(m_accent).resolve(this));
    p.drawEllipse(c, 10, 10);
    if (ringed()) {
        QColor ink = HVN::ink().resolve(this);
        ink.setAlphaF(0.9);
        p.setPen(QPen(ink, 2));
        // The disc ends at radius 10 and this 2 pixel line covers 12 to 14, leaving a gap of 2 and
        // just reaching the edge of the 28 pixel square.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 13, 13);
    }
    QPainterPath outline;
    outline.addEllipse(QRectF(rect()));
    FocusRing::paint(p, this, outline);
}

} // namespace Halvenor
