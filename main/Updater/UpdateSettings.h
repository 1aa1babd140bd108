#pragma once
// The updates block of the settings page: the status line with "What’s New" (when the running
// version has notes) and "Check for Updates…", and in automatic mode only the "Install updates
// automatically" switch above them.
#include <QWidget>

class QPushButton;

namespace ThemeKit {
class Label;
class Switch;
} // namespace ThemeKit

namespace Halvenor {

class Updater;

class UpdateSettings : public QWidget {
    Q_OBJECT
public:
    explicit UpdateSettings(QWidget *parent = nullptr);
    explicit UpdateSettings(Updater &u, QWidget *parent = nullptr);

    QString statusText() const;
    QPushButton *whatsNewButton() const { return m_whatsNew; }
    QPushButton *checkButton() const { return m_check; }
    ThemeKit::Switch *autoSwitch() const { return m_auto; }

private:
    void refresh();

    Updater &m_u;
    ThemeKit::Switch *m_auto = nullptr;
    ThemeKit::Label *m_status = nullptr;
    QPushButton *m_whatsNew = nullptr;
    QPushButton *m_check = nullptr;
};

} // namespace Halvenor
