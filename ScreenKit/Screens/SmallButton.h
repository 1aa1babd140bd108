#pragma once
// The small capsule button under an answer (Copy, Add to my to-dos).
#include "ScreenKit/Screens/CapsuleButton.h"

namespace ScreenKit {

class SmallButton : public CapsuleButton {
    Q_OBJECT
public:
    SmallButton(const QString &title, const QString &icon, QWidget *parent = nullptr);
    void set(const QString &title, const QString &icon);
};

} // namespace ScreenKit
