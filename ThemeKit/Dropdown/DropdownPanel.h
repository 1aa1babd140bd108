#pragma once
// The drop-down's window: frameless, above other windows, transparent outside its rounded frame,
// and able to take keyboard focus for the controls it holds.
#include <QWidget>

namespace ThemeKit {

class DropdownPanel : public QWidget {
    Q_OBJECT
public:
    DropdownPanel();
};

} // namespace ThemeKit
