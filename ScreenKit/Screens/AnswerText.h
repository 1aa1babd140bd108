#pragma once
// An answer's text as it stands, plain and selectable, wrapped to the row's width.
#include "ScreenKit/Screens/TextLine.h"

namespace ScreenKit {

class AnswerText : public TextLine {
    Q_OBJECT
public:
    explicit AnswerText(const QString &text, QWidget *parent = nullptr);
};

} // namespace ScreenKit
