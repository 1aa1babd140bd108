/*
 * Builds the frame of one form section, a column of header, card and footer, whose rows go into
 * the card's layout. addRow() makes a row with the static row() and appends it, while row() alone
 * lets a caller place the result elsewhere.
 */
#include "CalendarKit/Setup/FormSection.h"

#include "ThemeKit/Card.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

FormSection::FormSection(const QString &header, QWidget *parent)
    : QWidget(parent) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    m_header = new Label(header, textFont(TextStyle::headline), HVN::ink(), this);
    m_header->setContentsMargins(4, 0, 0, 0);
    col->addWidget(m_header);
    m_card = new Card(this, 12, 10);
    m_card->body()->setSpacing(10);
    col->addWidget(m_card);
    m_footer = new Label(QString(), textFont(TextStyle::footnote), HVN::muted(), this);
    m_footer->setWordWrap(true);
    m_footer->setContentsMargins(4, 0, 4, 0);
    // The footer starts out empty, so it is hidden here just as setFooter() would hide it, and
    // takes no space in the column.
    m_footer->hide();
    col->addWidget(m_footer);
}

QString FormSection::header() const {
    return m_header->fullText();
}

QString FormSection::footer() const {
    return m_footer->fullText();
}

void FormSection::setFooter(const QString &text) {
    m_footer->setText(text);
    m_footer->setVisible(!text.isEmpty());
}

QVBoxLayout *FormSection::body() const {
    return m_card->body();
}

QWidget *FormSection::addRow(const QString &label, QWidget *control) {
    QWidget *r = row(label, control, m_card);
    body()->addWidget(r);
    return r;
}

// The stretch between label and control pushes the control to the right edge. The control becomes
// a child of the row and is deleted with it, and the label replaces an accessible name set on it
// earlier.
QWidget *FormSection::row(const QString &label, QWidget *control, QWidget *parent) {
    auto *r = new QWidget(parent);
    auto *line = new QHBoxLayout(r);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto *text = new Label(label, textFont(TextStyle::body), HVN::ink(), r);
    text->setObjectName(QStringLiteral("rowLabel"));
    line->addWidget(text);
    line->addStretch(1);
    control->setParent(r);
    control->setAccessibleName(label);
    line->addWidget(control);
    return r;
}

} // namespace CalendarKit
