#pragma once
// manifest.json at the top of an installed Halvenor folder: what the app says about itself.
// A member that is missing or not text is empty here; callers apply their own defaults.
#include <QByteArray>
#include <QString>
#include <optional>

namespace Halvenor {

struct BundleManifest {
    static inline const QString fileName = QStringLiteral("manifest.json");

    std::optional<QString> name;
    std::optional<QString> version;
    std::optional<QString> identifier;
    std::optional<QString> fixed;
    std::optional<QString> added;

    bool operator==(const BundleManifest &) const = default;

    // The manifest of the bundle folder; nullopt when the file can't be read or is not a JSON object.
    static std::optional<BundleManifest> read(const QString &bundle);
    // The file's bytes as read(): nullopt when they are not a JSON object.
    static std::optional<BundleManifest> parse(const QByteArray &bytes);
};

} // namespace Halvenor
