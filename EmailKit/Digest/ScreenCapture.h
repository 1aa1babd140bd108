#pragma once
// The mail tool's picture of an e-mail open in another application: that application's front window,
// else the display under the pointer without the mail tool's own card and panels.
#include "Platform/RunningApp.h"

#include <QCoroTask>
#include <QImage>
#include <optional>
#include <utility>

namespace EmailKit::ScreenCapture {

// Screen access: always granted on X11 (see Platform::ScreenAccess).
bool allowed();
bool askPermission();

// The picture and the name to show for it: the app's name for its window ("your screen" when it has
// none), "your screen" for the display. Throws ScreenProblem.
QCoro::Task<std::pair<QImage, QString>> take(std::optional<Platform::RunningApp> app);
std::optional<quint32> frontWindow(qint32 pid);

} // namespace EmailKit::ScreenCapture
