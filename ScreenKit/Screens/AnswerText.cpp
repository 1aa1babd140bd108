/*
 * Shows an answer in size 13 ink text that wraps and can be selected with the mouse.
 */
#include "ScreenKit/Screens/AnswerText.h"

#include "ThemeKit/HVN.h"

namespace ScreenKit {

AnswerText::AnswerText(const QString &text, QWidget *parent)
    : TextLine(text, 13, QFont::Normal, ThemeKit::HVN::ink(), parent) {
    setWrapping();
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

} // namespace ScreenKit
