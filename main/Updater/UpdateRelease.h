#pragma once
// One entry of the update feed: the newest release of an app.
#include <QString>
#include <QUrl>
#include <optional>

namespace Halvenor {

struct UpdateRelease {
    QString version;
    QUrl url;
    std::optional<QString> sha256;
    QString notes;
    QString fixed;
    QString added;
    // Ed25519 signature (base64) of the archive's SHA-256 digest; empty when the feed gives none.
    QString signature;

    bool operator==(const UpdateRelease &) const = default;
};

} // namespace Halvenor
