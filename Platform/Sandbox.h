#pragma once
// One process-wide switch for the desktop services. Test, self-test and snapshot runs turn it on so
// that they never reach the user's keyring, post a notification or change the autostart entry: the
// keychain then keeps its items in memory for the run, notifications are held and "shown" nowhere,
// and the login item is a flag in memory.
#include <QStringList>

namespace Platform::Sandbox {

bool isOn();
void setOn(bool on);

// The environment variables that start a test, self-test or snapshot mode of the hub or a tool.
QStringList testModeVariables();
// Turns the sandbox on when any of those variables is present (any value, empty included) and
// tells whether it did. Called once at start, before any service is used.
bool enableForTestModes();

} // namespace Platform::Sandbox
