/*
 * Keeps a block's spoken text, its accessibility entry and its place in the Tab order in step.
 * Callers add widgets to the column and pass the matching text to setReading, often built with
 * sentences; the text isn't gathered from the widgets.
 */
#include "EmailKit/Screens/ReadingBlock.h"

#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/FocusRing.h"

#include <QPainter>
#include <QVBoxLayout>

namespace EmailKit {

ReadingBlock::ReadingBlock(QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    ThemeKit::Accessibility::setReading(this, QString());
    // A stop once it has something to say.
    setFocusPolicy(Qt::NoFocus);
}

QVBoxLayout *ReadingBlock::column() const {
    // The cast holds because the constructor installs a QVBoxLayout; the block's layout must not
    // be replaced by another kind.
    return static_cast<QVBoxLayout *>(layout());
}

void ReadingBlock::setReading(const QString &text) {
    // Repeated calls with the same text stop here and don't touch the accessibility entry again.
    if (text == m_reading) return;
    m_reading = text;
    ThemeKit::Accessibility::setReading(this, text);
    setFocusPolicy(text.isEmpty() ? Qt::NoFocus : Qt::TabFocus);
}

QString ReadingBlock::sentences(QStringList parts) {
    for (QString &part : parts) {
        // Trims the ends and turns inner line breaks into single spaces: " Big\nsale", "" and
        // "Ready?" give "Big sale. Ready?".
        part = part.simplified();
        if (!part.isEmpty() && !part.endsWith(u'.') && !part.endsWith(u'?') && !part.endsWith(u'!'))
            part += u'.';
    }
    parts.removeAll(QString());
    return parts.join(u' ');
}

void ReadingBlock::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    ThemeKit::FocusRing::paint(p, this, QRectF(rect()), 6);
}

void ReadingBlock::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    // The ring depends on the focus, so gaining or losing it calls for a repaint.
    update();
}

void ReadingBlock::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    update();
}

} // namespace EmailKit
