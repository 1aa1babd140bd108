/*
 * Builds the note, the source label and the gear once, with both texts hidden until show() fills
 * them. The note sits above a row shared by the label and the gear. Each show() call replaces both
 * texts, while the gear stays and passes its click to the callback given at construction.
 */
#include "EmailKit/Screens/CardFooter.h"

#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/LineText.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace EmailKit {

CardFooter::CardFooter(std::function<void()> openSettings, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(4);

    m_note = new LineText(ThemeKit::HVNFont::sans(11.5), C::red(), 0, this);
    m_note->hide();
    column->addWidget(m_note);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    m_source = new QLabel(this);
    m_source->setFont(ThemeKit::HVNFont::sans(11.5));
    m_source->setTextFormat(Qt::PlainText);
    QPalette pal = m_source->palette();
    pal.setColor(QPalette::WindowText, C::muted());
    m_source->setPalette(pal);
    // Ignored keeps a long text from widening the row; the label gets only the width that is left.
    m_source->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_source->hide();
    row->addWidget(m_source, 1);
    // Takes the free width while the label is hidden, so the gear stays at the right edge.
    row->addStretch(0);
    m_gear = new ThemeKit::SymbolButton(QStringLiteral("gearshape"), 11.5,
                                        ThemeKit::HVNColor([](bool) { return C::muted(); }), this);
    m_gear->setToolTip(tr("Settings"));
    m_gear->setAccessibleName(tr("Settings"));
    connect(m_gear, &QAbstractButton::clicked, this, [openSettings = std::move(openSettings)] {
        if (openSettings) openSettings();
    });
    row->addWidget(m_gear);
    column->addLayout(row);
}

void CardFooter::show(const std::optional<QString> &note, const std::optional<QString> &source) {
    m_note->setVisible(note.has_value());
    m_note->setText(note.value_or(QString()));
    // What an action on the card met (an archive the server refused) shows with no key pressed.
    ThemeKit::Accessibility::sayStatus(m_note, note.value_or(QString()));
    m_source->setVisible(source.has_value());
    const QString text = source.value_or(QString());
    // The tooltip holds the full text and the label only the cut one, so the tooltip tells whether
    // the source changed.
    if (m_source->toolTip() != text) {
        m_source->setToolTip(text);
        m_source->setText(QFontMetrics(m_source->font()).elidedText(text, Qt::ElideRight, 330));
    }
}

} // namespace EmailKit
