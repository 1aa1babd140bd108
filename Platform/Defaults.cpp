#include "Platform/Defaults.h"

#include "Platform/PrivateFile.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace Platform::Defaults {

QSettings &store() {
    // ~/.config/halvenor/Halvenor.ini; tests point XDG_CONFIG_HOME elsewhere. QSettings would create
    // the file and its folder with the umask's modes; each of its saves keeps the file's mode, so a
    // file made private before the first save stays so.
    static const bool prepared =
        PrivateFile::prepare(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/halvenor/Halvenor.ini"));
    Q_UNUSED(prepared);
    static QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("halvenor"),
                       QStringLiteral("Halvenor"));
    return s;
}

QVariant value(const QString &key, const QVariant &fallback) {
    return store().value(key, fallback);
}

bool contains(const QString &key) {
    return store().contains(key);
}

void setValue(const QString &key, const QVariant &value) {
    // Several switches are set at every start: the file is rewritten only when something changed.
    if (store().contains(key)) {
        // Read back from the file, a value is its text ("true", "5").
        const QVariant old = store().value(key);
        if (old == value || (old.typeId() == QMetaType::QString &&
                             (value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::Int) &&
                             old.toString() == value.toString()))
            return;
    }
    store().setValue(key, value);
    store().sync();
}

void remove(const QString &key) {
    store().remove(key);
    store().sync();
}

std::optional<bool> boolValue(const QString &key) {
    if (!contains(key)) return std::nullopt;
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString t = v.toString().trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1")) return true;
    if (t == QLatin1String("false") || t == QLatin1String("0")) return false;
    return std::nullopt;
}

} // namespace Platform::Defaults
