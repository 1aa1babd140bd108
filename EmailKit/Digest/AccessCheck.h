#pragma once
#include <QString>

namespace EmailKit {

// One line of an account's access test, shown in order in the settings window.
struct AccessCheck {
    bool ok = false;
    QString text;

    bool operator==(const AccessCheck &) const = default;
};

} // namespace EmailKit
