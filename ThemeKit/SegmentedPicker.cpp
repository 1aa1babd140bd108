/*
 * Keeps a row of segments of which at most one is checked. The button group maps tags to buttons
 * and reports clicks, the option group gets the same buttons, and the layout gives them equal
 * stretch. Both a click and a caller go through setCurrent(), but only the click emits chosen().
 */
#include "ThemeKit/SegmentedPicker.h"

#include "ThemeKit/Access/OptionGroup.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/SegmentButton.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPainter>

namespace ThemeKit {

SegmentedPicker::SegmentedPicker(QWidget *parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this))
    , m_options(new OptionGroup(OptionGroup::Kind::options, this))
    , m_row(new QHBoxLayout(this)) {
    m_options->setBox(this);
    // An exclusive group refuses to uncheck its checked button, so setCurrent() could not clear
    // the row for an unknown tag.
    m_group->setExclusive(false);
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int tag) {
        // A click has already toggled the segment, so clicking the chosen one unchecks it; this
        // checks it again before chosen() goes out.
        setCurrent(tag);
        emit chosen(tag);
    });
}

void SegmentedPicker::makeTabRow(QWidget *scope) {
    // Taken before the old group is deleted; the buttons are children of the picker and join the
    // new group in the same order.
    const QList<QAbstractButton *> segments = m_options->buttons();
    delete m_options;
    m_options = new OptionGroup(OptionGroup::Kind::tabs, this);
    m_options->setBox(this);
    m_options->setScope(scope);
    for (QAbstractButton *b : segments)
        m_options->add(b);
}

void SegmentedPicker::addSegment(int tag, const QString &text, const QString &symbol) {
    auto *button = new SegmentButton(text, symbol, this);
    // A tag must not be -1: QButtonGroup would assign an id of its own, and current() returns -1
    // for none.
    m_group->addButton(button, tag);
    m_options->add(button);
    m_row->addWidget(button, 1);
}

QList<int> SegmentedPicker::tags() const {
    QList<int> out;
    for (QAbstractButton *b : m_group->buttons())
        out.append(m_group->id(b));
    return out;
}

SegmentButton *SegmentedPicker::segment(int tag) const {
    return static_cast<SegmentButton *>(m_group->button(tag));
}

int SegmentedPicker::current() const {
    for (QAbstractButton *b : m_group->buttons())
        if (b->isChecked()) return m_group->id(b);
    return -1;
}

void SegmentedPicker::setCurrent(int tag) {
    for (QAbstractButton *b : m_group->buttons())
        b->setChecked(m_group->id(b) == tag);
}

void SegmentedPicker::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    p.fillPath(continuousRoundedRect(r, 7), HVN::surface2().resolve(this));
    p.setPen(QPen(HVN::line().resolve(this), 1));
    p.drawPath(continuousBorder(r, 7, 1));
}

} // namespace ThemeKit
