#pragma once
// The first-run card: how to open the panel and what the tool does; "Got it" dismisses it for good.
#include "ScreenKit/Core/Shortcut.h"
#include "ScreenKit/Screens/FilledBox.h"

namespace ScreenKit {

class Assistant;
class TextLine;

class WelcomeCard : public FilledBox {
    Q_OBJECT
public:
    explicit WelcomeCard(Assistant *a, QWidget *parent = nullptr);
    // The card's second text for a shortcut; `registered` false when the shortcut could not be had.
    static QString opening(Shortcut shortcut, bool registered = true);

private:
    void refresh();

    Assistant *m_a;
    TextLine *m_opening;
    QString m_shown;
};

} // namespace ScreenKit
