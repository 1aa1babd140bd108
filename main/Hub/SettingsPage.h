#pragma once
// The hub's settings page: the look (appearance and accent), the three tools' switches, opening at
// login, updates and the legal notice. Every control acts at once. Built afresh at each visit, so
// the login switch is read from the system again and its note starts empty.
#include "main/Hub/HubPage.h"

#include <QHash>
#include <QScrollArea>
#include <functional>
#include <optional>

namespace ThemeKit {
class SegmentedPicker;
class Label;
class Switch;
} // namespace ThemeKit

namespace Halvenor {

class AccentSwatch;
class Hub;

class SettingsPage : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsPage(Hub &hub, QWidget *parent = nullptr);

    // The updater's own section content; empty while no updater is built in.
    static std::function<QWidget *(QWidget *)> updateSection;
    // The login service the switch uses (the hub's login item unless a test sets its own).
    static std::function<bool()> loginIsOn;
    static std::function<std::optional<QString>(bool)> loginSet;

    ThemeKit::SegmentedPicker *appearancePicker() const { return m_appearance; }
    QList<AccentSwatch *> swatches() const { return m_swatches; }
    ThemeKit::Switch *toolSwitch(HubPage page) const { return m_switches.value(id(page)); }
    ThemeKit::Switch *loginSwitch() const { return m_login; }
    // The red sentence under the login switch (hidden when there is none).
    ThemeKit::Label *loginNote() const { return m_loginNote; }
    ThemeKit::Label *toolsNote() const { return m_toolsNote; }

private:
    void loginChanged(bool on);

    Hub &m_hub;
    ThemeKit::SegmentedPicker *m_appearance = nullptr;
    QList<AccentSwatch *> m_swatches;
    QHash<QString, ThemeKit::Switch *> m_switches;
    ThemeKit::Switch *m_login = nullptr;
    ThemeKit::Label *m_loginNote = nullptr;
    ThemeKit::Label *m_toolsNote = nullptr;
};

} // namespace Halvenor
