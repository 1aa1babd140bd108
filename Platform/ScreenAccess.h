#pragma once
// Permission to see the screen. X11 has no such permission: any client may read the screen, so access is
// always granted and asking changes nothing. Tests and snapshot modes can deny it to reach the paths
// that handle a refusal.
namespace Platform::ScreenAccess {

bool allowed();
// Asks for access and answers whether it is granted; no system dialog exists on X11.
bool askPermission();
// How many times askPermission() was called, for tests of the paths that must not ask.
int requestCount();
void setDeniedForTesting(bool denied);

} // namespace Platform::ScreenAccess
