/*
 * A text-only button whose hover flag picks both the colour and the underline at each paint. The
 * pointer events set the flag and ask for a repaint; a click, by pointer or by keyboard, hands the
 * address to the desktop.
 */
#include "ThemeKit/FooterLink.h"
#include "ThemeKit/Access/FocusRing.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"

#include <QDesktopServices>
#include <QPainter>
#include <QUrl>
#include <cmath>

namespace ThemeKit {

FooterLink::FooterLink(const QString &title, const QString &url, QWidget *parent)
    : QAbstractButton(parent)
    , m_url(url) {
    setText(title);
    setFont(HVNFont::mono(10.5));
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not focused by a click: the ring means the keyboard is on it.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    connect(this, &QAbstractButton::clicked, this, [this] { QDesktopServices::openUrl(QUrl(m_url)); });
}

QColor FooterLink::textColor() const {
    // Colours are resolved against this widget at each call, so a change of look or accent shows
    // at the next paint.
    return m_hover ? HVN::highlight().resolve(this) : HVN::ink().opacity(0.75).resolve(this);
}

QSize FooterLink::sizeHint() const {
    const QFontMetricsF fm(font());
    // Measures the upper-case form because that is what is painted; the given title is usually
    // narrower. Rounding up keeps the last glyph from being cut.
    return {int(std::ceil(fm.horizontalAdvance(text().toUpper()))), int(std::ceil(fm.height()))};
}

void FooterLink::enterEvent(QEnterEvent *event) {
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FooterLink::leaveEvent(QEvent *event) {
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void FooterLink::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // The underline goes on a copy: changing the widget's own font here would send a font change
    // from within painting.
    QFont f = font();
    f.setUnderline(m_hover);
    p.setFont(f);
    p.setPen(textColor());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text().toUpper());
    FocusRing::paint(p, this, QRectF(rect()), 4);
}

} // namespace ThemeKit
