/*
 * Holds the footer in a layout whose margins inset it, and fills the whole bar behind it.
 */
#include "ThemeKit/HVNFooterBar.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFooter.h"

#include <QPainter>
#include <QVBoxLayout>

namespace ThemeKit {

HVNFooterBar::HVNFooterBar(QWidget *parent)
    : QWidget(parent)
    , m_footer(new HVNFooter(false, this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 0, 24, 12);
    layout->setSpacing(0);
    layout->addWidget(m_footer);
    // A fixed vertical policy leaves a window's spare height to its other widgets.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void HVNFooterBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), HVN::bg().resolve(this));
}

} // namespace ThemeKit
