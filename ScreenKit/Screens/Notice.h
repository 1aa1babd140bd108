#pragma once
// A tinted message with its icon at the top left, as wide as it is given; long texts wrap.
#include "ScreenKit/Screens/FilledBox.h"

namespace ScreenKit {

class TextLine;

class Notice : public FilledBox {
    Q_OBJECT
public:
    // Without a tint the notice is orange.
    Notice(const QString &icon, const QString &text, const ThemeKit::HVNColor &tint = {},
           QWidget *parent = nullptr);
    static ThemeKit::HVNColor orange();
    QString text() const;

private:
    TextLine *m_text;
};

} // namespace ScreenKit
