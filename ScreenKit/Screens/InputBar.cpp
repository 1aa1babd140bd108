/*
 * Ties the question field and its button to the assistant's draft. Typing writes the draft,
 * draftChanged writes it back where the two differ, and refresh() sets the hint and the button's
 * look from the assistant's state. The click handler asks answering() at the moment of the click
 * whether to stop or to ask.
 */
#include "ScreenKit/Screens/InputBar.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/Brand.h"
#include "ScreenKit/Screens/CapsuleButton.h"
#include "ScreenKit/Screens/FilledBox.h"
#include "ScreenKit/Screens/QuestionField.h"
#include "ThemeKit/HVN.h"

#include <QHBoxLayout>

namespace ScreenKit {

InputBar::InputBar(Assistant *a, QWidget *parent)
    : QWidget(parent)
    , m_a(a) {
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 0);
    auto *box = new FilledBox(13, ThemeKit::HVN::ink().opacity(0.06), this);
    box->setBorder(ThemeKit::HVN::ink().opacity(0.08));
    outer->addWidget(box);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 7, 12, 7);
    row->setSpacing(8);
    m_field = new QuestionField(box);
    m_field->setAccessibleName(QStringLiteral("Question"));
    row->addWidget(m_field, 1, Qt::AlignBottom);
    m_button = new CapsuleButton(box);
    m_button->setLabelFont(22, QFont::Medium);
    m_button->setPadding(0, 0);
    // refresh() already dims the symbol's colour for an empty draft, so the disabled state adds no
    // fading of its own.
    m_button->setDisabledOpacity(1);
    row->addWidget(m_button, 0, Qt::AlignBottom);

    // Set before textChanged is connected, so taking over the draft doesn't write it back.
    m_field->setPlainText(a->draft());
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] { m_a->setDraft(m_field->toPlainText()); });
    connect(a, &Assistant::draftChanged, this, [this] {
        // The comparison ends the circle between field and draft. Setting an equal text again
        // would also move the cursor to the start and clear the undo history while the user types.
        if (m_field->toPlainText() != m_a->draft()) m_field->setPlainText(m_a->draft());
        refresh();
    });
    connect(m_field, &QuestionField::submitted, this, [this] { m_a->ask(m_a->draft()); });
    connect(m_button, &QAbstractButton::clicked, this, [this] {
        if (m_a->answering()) {
            m_a->stop();
        } else {
            m_a->ask(m_a->draft());
        }
    });
    // The list works because the three signals have the same signature; a signal with other
    // parameters needs its own connect.
    for (auto signal : {&Assistant::answeringChanged, &Assistant::useScreenChanged, &Assistant::lookChanged})
        connect(a, signal, this, &InputBar::refresh);
    refresh();
}

void InputBar::focusField() {
    m_field->setFocus(Qt::OtherFocusReason);
}

void InputBar::refresh() {
    const QString hint = m_a->useScreen() && m_a->look()
                             ? QStringLiteral("Ask about your screen, or anything…")
                             : QStringLiteral("Ask me anything…");
    m_field->setPlaceholderText(hint);
    // Qt gives a screen reader the hint of a one-line field only.
    if (m_field->accessibleDescription() != hint) m_field->setAccessibleDescription(hint);
    if (m_a->answering()) {
        m_button->setSymbol(QStringLiteral("stop.circle.fill"));
        m_button->setForeground(ThemeKit::HVN::muted());
        m_button->setToolTip(QStringLiteral("Stop"));
        m_button->setAccessibleName(QStringLiteral("Stop"));
        // An empty draft may have left the button disabled, and then the answer couldn't be
        // stopped.
        m_button->setEnabled(true);
        return;
    }
    // Blanks and line breaks alone don't count as a question.
    const bool any = !m_a->draft().trimmed().isEmpty();
    m_button->setSymbol(QStringLiteral("arrow.up.circle.fill"));
    m_button->setForeground(any ? Brand::gradient() : ThemeKit::HVN::muted().opacity(0.45));
    m_button->setToolTip(QStringLiteral("Ask (Return)"));
    m_button->setAccessibleName(QStringLiteral("Send question"));
    m_button->setEnabled(any);
}

} // namespace ScreenKit
