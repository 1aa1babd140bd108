/*
 * Hands the screen tool's capture questions to the platform layer and turns the platform's picture
 * into a Shot. The logic is in take(), which settles the app's name, awaits the picture and
 * rethrows a GrabError as a CaptureError with a sentence for the user.
 */
#include "ScreenKit/Capture/Capture.h"

#include "Platform/GrabError.h"
#include "Platform/ScreenAccess.h"
#include "Platform/ScreenShot.h"
#include "Platform/WindowList.h"
#include "ScreenKit/Capture/CaptureError.h"

namespace ScreenKit::Capture {

bool allowed() {
    return Platform::ScreenAccess::allowed();
}
bool askPermission() {
    return Platform::ScreenAccess::askPermission();
}
bool available() {
    return Platform::ScreenShot::available();
}

std::optional<quint32> frontWindow(qint32 pid) {
    return Platform::WindowList::frontWindow(pid);
}

QCoro::Task<Shot> take(std::optional<Platform::RunningApp> app, bool whole) {
    const QString name = app && !app->name.isEmpty() ? app->name : QStringLiteral("your computer");
    // Named first: g++ 12 destroys a ?: made inside a co_await expression twice.
    const std::optional<qint64> pid = app ? std::optional<qint64>(app->pid) : std::nullopt;
    Platform::ScreenPicture picture;
    try {
        picture = co_await Platform::ScreenShot::take(pid, whole);
    } catch (const Platform::GrabError &e) {
        switch (e.kind()) {
        case Platform::GrabError::Kind::NoAccess:
            throw CaptureError::noPermission();
        case Platform::GrabError::Kind::NoDisplay:
            throw CaptureError::failed(QStringLiteral("Couldn’t find your screen."));
        // Leaves the switch for the throw below, which puts the platform's own description in
        // brackets.
        case Platform::GrabError::Kind::Failed:
            break;
        }
        throw CaptureError::failed(QStringLiteral("Couldn’t take a picture of your screen (") +
                                   e.description() + QStringLiteral(")."));
    }
    // The picture's own flag decides here, not the argument: with no app, a call with whole false
    // still yields the whole display, and its title is dropped.
    co_return Shot{picture.image, name, picture.whole ? QString() : picture.title, picture.whole};
}

} // namespace ScreenKit::Capture
