/*
 * Lays out a fixed row of swatches with captions, built once in the constructor and never updated.
 * Both the day colours, through key(), and the homework mark end up in item(), which pairs a
 * swatch with its label.
 */
#include "CalendarKit/Screens/Legend.h"

#include "CalendarKit/Screens/ColorBar.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
QWidget *item(ColorBar *swatch, const QString &label, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // The swatch arrives without a parent; from here on the box owns it and deletes it.
    swatch->setParent(box);
    row->addWidget(swatch, 0, Qt::AlignVCenter);
    row->addWidget(new Label(label, textFont(TextStyle::caption), HVN::muted(), box), 0, Qt::AlignVCenter);
    return box;
}
} // namespace

Legend::Legend(QWidget *parent)
    : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(key(HVN::muted().opacity(0.2), QStringLiteral("School day"), this));
    row->addWidget(key(SystemColor::blue().opacity(0.3), QStringLiteral("Short day"), this));
    row->addWidget(key(SystemColor::orange().opacity(0.3), QStringLiteral("Special day"), this));
    row->addWidget(key(SystemColor::red().opacity(0.25), QStringLiteral("No school"), this));
    // Built by hand because key() makes swatches 14 wide; this one is 10 by 10.
    auto *dot = new ColorBar(10, 5, SystemColor::orange());
    dot->setFixedHeight(10);
    row->addWidget(item(dot, QStringLiteral("Homework due"), this));
    row->addStretch();
}

QWidget *Legend::key(const HVNColor &color, const QString &label, QWidget *parent) {
    auto *swatch = new ColorBar(14, 3, color);
    swatch->setFixedHeight(10);
    return item(swatch, label, parent);
}

// Read back from the child labels, which are found in the order they were created, so the order of
// the constructor's calls decides the order here.
QStringList Legend::labels() const {
    QStringList out;
    for (const Label *label : findChildren<Label *>())
        out << label->fullText();
    return out;
}

} // namespace CalendarKit
