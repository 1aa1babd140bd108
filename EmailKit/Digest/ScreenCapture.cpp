/*
 * Passes permission and front-window questions on to the platform layer, and takes a picture
 * paired with the name of what it shows, turning grab errors into ScreenProblem sentences.
 */
#include "EmailKit/Digest/ScreenCapture.h"

#include "EmailKit/Digest/ScreenProblem.h"
#include "Platform/GrabError.h"
#include "Platform/ScreenAccess.h"
#include "Platform/ScreenShot.h"
#include "Platform/WindowList.h"

namespace EmailKit::ScreenCapture {

bool allowed() {
    return Platform::ScreenAccess::allowed();
}
bool askPermission() {
    return Platform::ScreenAccess::askPermission();
}

std::optional<quint32> frontWindow(qint32 pid) {
    return Platform::WindowList::frontWindow(pid);
}

QCoro::Task<std::pair<QImage, QString>> take(std::optional<Platform::RunningApp> app) {
    const QString yourScreen = QStringLiteral("your screen");
    const std::optional<qint64> pid = app ? std::optional<qint64>(app->pid) : std::nullopt;
    Platform::ScreenPicture picture;
    try {
        picture = co_await Platform::ScreenShot::take(pid, false);
    } catch (const Platform::GrabError &e) {
        switch (e.kind()) {
        case Platform::GrabError::Kind::NoAccess:
            throw ScreenProblem::noPermission();
        case Platform::GrabError::Kind::NoDisplay:
            throw ScreenProblem::failed(QStringLiteral("Couldn’t find your screen."));
        case Platform::GrabError::Kind::Failed:
            // Leaves only the switch: the throw below it adds the grab's own description, so a
            // failed grab never reaches the co_return with an empty picture.
            break;
        }
        throw ScreenProblem::failed(QStringLiteral("Couldn’t take a picture of your screen (") +
                                    e.description() + QStringLiteral(")."));
    }
    // The display's picture is "your screen" whatever app was asked for.
    const QString name = !picture.whole && app && !app->name.isEmpty() ? app->name : yourScreen;
    // For an app named "Notes", a picture that isn't the whole display returns "Notes"; a whole
    // display, no app or an empty app name returns "your screen".
    co_return std::pair<QImage, QString>(picture.image, name);
}

} // namespace EmailKit::ScreenCapture
