#pragma once
// Environment switches of the tools (BQ_, IW_, GT_, HVN_ prefixes).
#include <QString>
#include <optional>

namespace Platform::Env {

// The variable's value, or nullopt when it is unset. An empty value counts as set.
std::optional<QString> value(const char *name);
// Set to anything, including the empty text.
bool isSet(const char *name);
// Set to a non-empty value.
bool isOn(const char *name);

} // namespace Platform::Env
