#pragma once
// A symbol-only button of the top bar: a faint circle behind it while the pointer is over it.
#include "ScreenKit/Screens/CapsuleButton.h"

namespace ScreenKit {

class IconButton : public CapsuleButton {
    Q_OBJECT
public:
    IconButton(const QString &icon, const QString &help, QWidget *parent = nullptr);
};

} // namespace ScreenKit
