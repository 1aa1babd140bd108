#pragma once
#include <QString>
#include <optional>

namespace EmailKit {

// The credential for one login: an app password or an OAuth access token. A token, when
// present, wins; an absent password counts as empty.
struct Secret {
    std::optional<QString> password;
    std::optional<QString> accessToken;

    bool operator==(const Secret &) const = default;
};

} // namespace EmailKit
