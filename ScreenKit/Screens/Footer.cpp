/*
 * Shows one row with a symbol, a line about the model in use and, at the right, a shortcut hint.
 * The constructor builds the widgets and connects three of the assistant's signals to refresh(),
 * which rewrites the row from the assistant's current state. The accessors read the widgets back,
 * so no second copy has to be kept in step.
 */
#include "ScreenKit/Screens/Footer.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/SymbolView.h"

#include <QHBoxLayout>

namespace ScreenKit {

namespace {

ThemeKit::HVNColor tertiary() {
    return ThemeKit::HVN::muted().opacity(0.7);
}

} // namespace

Footer::Footer(Assistant *a, QWidget *parent)
    : QWidget(parent)
    , m_a(a) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 8, 20, 10);
    row->setSpacing(5);
    m_symbol = new ThemeKit::SymbolView(QStringLiteral("lock.fill"), 9, tertiary(), this);
    row->addWidget(m_symbol);
    m_model = new TextLine(QString(), 11, QFont::Normal, tertiary(), this);
    row->addWidget(m_model);
    row->addStretch(1);
    m_hint = new TextLine(QString(), 11, QFont::Normal, tertiary(), this);
    row->addWidget(m_hint);
    connect(a, &Assistant::dataChanged, this, &Footer::refresh);
    connect(a, &Assistant::hasClaudeKeyChanged, this, &Footer::refresh);
    connect(a, &Assistant::shortcutProblemChanged, this, &Footer::refresh);
    // Both text lines start empty, so this call fills them, and it has to come after all three
    // widgets exist.
    refresh();
}

QString Footer::model() const {
    return m_model->text();
}

QString Footer::hint() const {
    // isHidden() tests the line's own flag, so the text is returned even before the window is on
    // screen.
    return m_hint->isHidden() ? QString() : m_hint->text();
}

QString Footer::symbol() const {
    // The cast holds because the constructor stores a SymbolView in this QWidget pointer.
    return static_cast<ThemeKit::SymbolView *>(m_symbol)->name();
}

void Footer::refresh() {
    const bool claude = m_a->usingClaude();
    static_cast<ThemeKit::SymbolView *>(m_symbol)->setName(claude ? QStringLiteral("cloud")
                                                                  : QStringLiteral("lock.fill"));
    m_model->setText(claude ? QStringLiteral("Claude · uses your API key")
                            : QStringLiteral("On-device AI · stays on this computer"));
    const Shortcut shortcut = m_a->data().settings.shortcut;
    m_hint->setVisible(shortcut != Shortcut::off);
    m_hint->setText(m_a->shortcutProblem() ? unavailableText(shortcut)
                                           : label(shortcut) + QStringLiteral(" opens and closes me"));
}

} // namespace ScreenKit
