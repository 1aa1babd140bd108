/*
 * Shows a digest item as a button with a one-line sender above a gist of at most two lines.
 * setItem() feeds the two texts and the accessible name from the same sender() and gist() helpers,
 * so what is seen and what is read out agree. Size and height come from the layout, while
 * paintEvent() draws only the background, since the texts are child widgets that paint themselves.
 */
#include "EmailKit/Screens/MiniItemRow.h"

#include "EmailKit/Screens/LineText.h"
#include "EmailKit/Screens/ReadingBlock.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/TextStyle.h"

#include <QPainter>
#include <QVBoxLayout>

namespace EmailKit {

MiniItemRow::MiniItemRow(const DigestItem &item, QWidget *parent)
    : QAbstractButton(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(2);
    m_sender = new LineText(ThemeKit::HVNFont::sans(13, QFont::DemiBold), ThemeKit::HVN::ink(), 1, this);
    m_gist = new LineText(ThemeKit::textFont(ThemeKit::TextStyle::callout), ThemeKit::HVN::muted(), 2, this);
    setItem(item);
    for (QWidget *w : {static_cast<QWidget *>(m_sender), static_cast<QWidget *>(m_gist)}) {
        // Leaves mouse presses to the row, so the whole surface acts as one button.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        column->addWidget(w);
    }
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The gist wraps, so a narrower row may need more height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MiniItemRow::setItem(const DigestItem &item) {
    m_sender->setText(sender(item));
    m_gist->setText(gist(item));
    // Read as shown: who wrote and what it is about (two mails may share a sender).
    const QString name = ReadingBlock::sentences({sender(item), gist(item)});
    // Skips the call when the name is the same, so refreshing an unchanged item announces nothing
    // new.
    if (accessibleName() != name) setAccessibleName(name);
}

QString MiniItemRow::sender(const DigestItem &item) {
    return item.message.fromName.isEmpty() ? item.message.fromAddress : item.message.fromName;
}

QString MiniItemRow::gist(const DigestItem &item) {
    return item.analysis.summary.isEmpty() ? item.message.subject : item.analysis.summary;
}

QSize MiniItemRow::sizeHint() const {
    return layout()->sizeHint();
}

int MiniItemRow::heightForWidth(int width) const {
    return layout()->heightForWidth(width);
}

void MiniItemRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = ThemeKit::HVN::surface().resolve(this);
    // Pressed feedback is a slightly darker fill; a factor of 110 divides the brightness by 1.1.
    if (isDown()) fill = fill.darker(110);
    p.fillPath(ThemeKit::continuousRoundedRect(QRectF(rect()), 8), fill);
}

} // namespace EmailKit
