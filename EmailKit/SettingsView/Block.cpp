/*
 * Stacks a heading, a note and the added widgets in one column. The note label exists even without
 * a note; its hidden flag is the record of whether there is one, which setNote() writes and note()
 * reads.
 */
#include "EmailKit/SettingsView/Block.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QVBoxLayout>

namespace EmailKit {

Block::Block(const QString &title, const std::optional<QString> &note, QWidget *parent)
    : QWidget(parent) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 18);
    m_column->setSpacing(8);
    m_title = new ThemeKit::Label(title, ThemeKit::textFont(ThemeKit::TextStyle::headline),
                                  ThemeKit::HVN::ink(), this);
    m_column->addWidget(m_title);
    m_note = new ThemeKit::Label(QString(), ThemeKit::textFont(ThemeKit::TextStyle::callout),
                                 ThemeKit::HVN::muted(), this);
    m_note->setWordWrap(true);
    m_note->setTextFormat(Qt::PlainText);
    m_column->addWidget(m_note);
    setNote(note);
}

QString Block::title() const {
    return m_title->fullText();
}

std::optional<QString> Block::note() const {
    // isHidden() and not !isVisible(): the latter is also true while the window has not been shown
    // yet, and a note that was set would read as missing.
    if (m_note->isHidden()) return std::nullopt;
    return m_note->fullText();
}

void Block::setNote(const std::optional<QString> &note) {
    m_note->setText(note.value_or(QString()));
    m_note->setVisible(note.has_value());
}

// Takes over ownership, so callers can pass a widget made without a parent.
void Block::add(QWidget *content, Qt::Alignment alignment) {
    content->setParent(this);
    m_column->addWidget(content, 0, alignment);
}

} // namespace EmailKit
