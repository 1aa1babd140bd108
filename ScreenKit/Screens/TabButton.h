#pragma once
// A tab of the top bar: its title, a count badge when the count is above 0, on a faint capsule while
// selected.
#include "ScreenKit/Screens/CapsuleButton.h"

namespace ScreenKit {

class TabButton : public CapsuleButton {
    Q_OBJECT
public:
    TabButton(const QString &title, int count, bool selected, QWidget *parent = nullptr);
    void set(int count, bool selected);
    bool selected() const { return isChecked(); }

protected:
    void nextCheckState() override {}
};

} // namespace ScreenKit
