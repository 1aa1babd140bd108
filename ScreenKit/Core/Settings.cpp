/*
 * Turns the settings into a JSON object and back. Reading starts from a default Settings and lets
 * each key overwrite its own field, so one bad entry doesn't cost the others.
 */
#include "ScreenKit/Core/Settings.h"

#include <QJsonObject>

namespace ScreenKit {

namespace {

// The parser returns nullopt for text it doesn't know, and the field then keeps what it had:
// "optionspace" leaves the shortcut unchanged.
template <class E, class F> void readChoice(const QJsonObject &o, const char *key, E &field, F fromString) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString()) return;
    if (const std::optional<E> e = fromString(v.toString())) field = *e;
}

// Nothing is converted: 1 or "true" counts as a wrong type and is skipped.
void readBool(const QJsonObject &o, const char *key, bool &field) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isBool()) field = v.toBool();
}

} // namespace

Settings Settings::fromJson(const QJsonValue &v) {
    Settings s;
    if (!v.isObject()) return s;
    const QJsonObject o = v.toObject();
    readChoice(o, "shortcut", s.shortcut, shortcutFromString);
    readChoice(o, "look", s.look, lookModeFromString);
    readChoice(o, "length", s.length, answerLengthFromString);
    readBool(o, "useClaude", s.useClaude);
    readBool(o, "welcomed", s.welcomed);
    return s;
}

QJsonValue toJson(const Settings &s) {
    return QJsonObject{{QStringLiteral("shortcut"), toString(s.shortcut)},
                       {QStringLiteral("look"), toString(s.look)},
                       {QStringLiteral("length"), toString(s.length)},
                       {QStringLiteral("useClaude"), s.useClaude},
                       {QStringLiteral("welcomed"), s.welcomed}};
}

} // namespace ScreenKit
