/*
 * Shows a greeting, a text on how to open the panel, a privacy line and a button that records the
 * welcome as seen. opening() makes the second text from the shortcut and whether it was
 * registered, and refresh() puts it on the card whenever the Assistant reports a change. The card
 * doesn't hide itself: the button only stores the setting and raises the focus tick.
 */
#include "ScreenKit/Screens/WelcomeCard.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/Brand.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"

#include <QVBoxLayout>

namespace ScreenKit {

QString WelcomeCard::opening(Shortcut shortcut, bool registered) {
    // A shortcut that could not be registered is not offered: the tray pop-up still opens the panel.
    QString hint;
    // The test for off comes first so that a shortcut switched off is never called unavailable,
    // whatever `registered` says.
    if (shortcut != Shortcut::off && !registered)
        hint = unavailableText(shortcut) + QStringLiteral(" Click the Halvenor tray icon, then Glintara");
    else if (shortcut == Shortcut::off)
        hint = QStringLiteral("Click the Halvenor tray icon, then Glintara");
    else
        hint = QStringLiteral("Press ") + label(shortcut) +
               QStringLiteral(" anytime (or click the Halvenor tray icon, then Glintara)");
    return hint +
           QStringLiteral(" and I’ll look at the window you’re using. Ask me to summarize it, explain it, "
                          "make to-dos, write a reply or quiz you, or ask me anything.");
}

WelcomeCard::WelcomeCard(Assistant *a, QWidget *parent)
    : FilledBox(12, Brand::violet().opacity(0.1), parent)
    , m_a(a) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(7);
    column->addWidget(new TextLine(QStringLiteral("Hi! I’m your Glintara 👋"), 14, QFont::DemiBold,
                                   ThemeKit::HVN::ink(), this));
    // Starts empty; the refresh() at the end of the constructor gives it its text.
    m_opening = new TextLine(QString(), 12.5, QFont::Normal, ThemeKit::HVN::ink(), this);
    m_opening->setWrapping();
    column->addWidget(m_opening);
    auto *privacy = new TextLine(QStringLiteral("I only look when you open me, and with On-device AI nothing "
                                                "leaves your computer."),
                                 12, QFont::Normal, ThemeKit::HVN::muted(), this);
    privacy->setWrapping();
    column->addWidget(privacy);
    auto *gotIt =
        new ThemeKit::ActionButton(QStringLiteral("Got it"), ThemeKit::ActionButton::Kind::standard, this);
    column->addSpacing(2);
    column->addWidget(gotIt, 0, Qt::AlignLeft);
    connect(gotIt, &QAbstractButton::clicked, this, [this] {
        // Works on a copy of all the settings and hands the whole back, so the other settings keep
        // their values.
        Settings settings = m_a->data().settings;
        settings.welcomed = true;
        m_a->setSettings(settings);
        m_a->setFocusTick(m_a->focusTick() + 1);
    });
    connect(a, &Assistant::dataChanged, this, &WelcomeCard::refresh);
    // A registration problem can come or go while the chosen shortcut stays the same, so the data
    // signal alone isn't relied on.
    connect(a, &Assistant::shortcutProblemChanged, this, &WelcomeCard::refresh);
    refresh();
}

// Data changes that leave the sentence as it was stop at the comparison, and the label isn't set
// again. m_shown starts empty and opening() never returns an empty text, so the first call always
// fills the label.
void WelcomeCard::refresh() {
    const QString now = opening(m_a->data().settings.shortcut, !m_a->shortcutProblem());
    if (now == m_shown) return;
    m_shown = now;
    m_opening->setText(now);
}

} // namespace ScreenKit
