#pragma once
// Shown when the screen can't be read: says what gives access here and lets the user try again.
#include "ScreenKit/Screens/FilledBox.h"

namespace ScreenKit {

class Assistant;

class PermissionCard : public FilledBox {
    Q_OBJECT
public:
    explicit PermissionCard(Assistant *a, QWidget *parent = nullptr);

    // The steps, as rich text.
    static QStringList stepTexts();
};

} // namespace ScreenKit
