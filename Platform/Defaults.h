#pragma once
// The user-defaults store: one QSettings for the whole app, keys exactly as the tools name them.
#include <QSettings>
#include <QString>
#include <QVariant>

namespace Platform::Defaults {

QSettings &store();
QVariant value(const QString &key, const QVariant &fallback = {});
bool contains(const QString &key);
void setValue(const QString &key, const QVariant &value);
void remove(const QString &key);
// A bool stored by us or by hand: true/false, "true"/"false", 1/0. nullopt when missing or not a bool.
std::optional<bool> boolValue(const QString &key);

} // namespace Platform::Defaults
