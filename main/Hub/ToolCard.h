#pragma once
// One tool's card on the home page: icon tile, state chip, title, blurb and "Open", which shows the
// tool's page without starting it or touching its switch. Follows the tool's switch live.
#include "main/Hub/HubPage.h"

#include <QFrame>

namespace ThemeKit {
class HVNNotchButtonStyle;
}

namespace Halvenor {

class Hub;
class StatusChip;

class ToolCard : public QFrame {
    Q_OBJECT
public:
    ToolCard(Hub &hub, HubPage page, QWidget *parent = nullptr);

    HubPage page() const { return m_page; }
    // The tool runs on this system (the school tool always does).
    bool works() const;
    // Works and switched on; the switch isn't read when it doesn't work.
    bool isOn() const;
    StatusChip *chip() const { return m_chip; }
    ThemeKit::HVNNotchButtonStyle *openButton() const { return m_open; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    Hub &m_hub;
    HubPage m_page;
    StatusChip *m_chip = nullptr;
    ThemeKit::HVNNotchButtonStyle *m_open = nullptr;
};

} // namespace Halvenor
