/*
 * Reads the process environment afresh at each call, keeping unset, empty and non-empty variables
 * apart.
 */
#include "Platform/Env.h"

#include <QByteArray>
#include <cstdlib>

namespace Platform::Env {

std::optional<QString> value(const char *name) {
    const char *v = std::getenv(name);
    if (!v) return std::nullopt;
    return QString::fromLocal8Bit(v);
}

bool isSet(const char *name) {
    return std::getenv(name) != nullptr;
}

bool isOn(const char *name) {
    const char *v = std::getenv(name);
    // NAME= yields a pointer to a zero byte: set, but not on.
    return v && *v;
}

} // namespace Platform::Env
