#pragma once
// The updater's switches from the process environment, read anew each time they are needed.
#include <QString>
#include <optional>

namespace Halvenor::UpdaterEnv {

// The variable's whole text as a C-locale floating-point number (decimal or hexadecimal, optional
// sign and exponent, "inf" and "nan" included); empty text, leading white space or anything after
// the number gives nullopt.
std::optional<double> parseNumber(const QString &text);
// The variable read with parseNumber, or `fallback` when it is missing or invalid.
double number(const char *name, double fallback);

// Seconds as a timer interval in milliseconds. Negative or NaN waits nothing; infinite or beyond a
// timer's range gives nullopt (never fires), so no environment value can end the process.
std::optional<int> waitMs(double seconds);
// A repeating timer's interval: at least one second, nullopt for infinite or NaN.
std::optional<int> repeatMs(double seconds);

bool logOn();      // HVN_UPDATE_LOG present
bool testOn();     // HVN_UPDATE_TEST present
bool noRelaunch(); // HVN_UPDATE_NO_RELAUNCH present

} // namespace Halvenor::UpdaterEnv
