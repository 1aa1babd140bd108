#pragma once
// The screen tool's picture of the screen: the front window of the app the user was working in, or the
// whole display under the pointer without the tool's own windows.
#include "Platform/RunningApp.h"
#include "ScreenKit/Capture/Shot.h"

#include <QCoroTask>
#include <optional>

namespace ScreenKit::Capture {

// Screen access: always granted on X11 (see Platform::ScreenAccess).
bool allowed();
bool askPermission();
// An X11 display to take pictures of; without one no access makes capture work.
bool available();

// Throws CaptureError. A whole-display picture keeps the app's name; the window picture is tried only
// when whole is false and app is another program.
QCoro::Task<Shot> take(std::optional<Platform::RunningApp> app, bool whole);
// The app's first ordinary window, front to back, larger than 120 x 80 points.
std::optional<quint32> frontWindow(qint32 pid);

} // namespace ScreenKit::Capture
