#pragma once
// Asks for access to the screen: leads to the settings and lets the user try again.
#include "ScreenKit/Screens/FilledBox.h"

namespace ScreenKit {

class Assistant;

class PermissionCard : public FilledBox {
    Q_OBJECT
public:
    explicit PermissionCard(Assistant *a, QWidget *parent = nullptr);
};

} // namespace ScreenKit
