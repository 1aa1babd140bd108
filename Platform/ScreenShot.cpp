/*
 * Decides what to picture and leaves the pixels to ScreenGrabber. take() checks access and the X11
 * connection, then looks for the application's front window; without one it lists the screens and
 * lets pickDisplay() choose. pickDisplay() works on plain values alone, so it can run without real
 * screens.
 */
#include "Platform/ScreenShot.h"

#include "Platform/GrabError.h"
#include "Platform/RunningApp.h"
#include "Platform/ScreenAccess.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/WindowList.h"
#include "Platform/X11.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace Platform::ScreenShot {

std::optional<qsizetype> pickDisplay(QPointF pointer, const QList<Screen> &screens, qsizetype mainScreen,
                                     const QStringList &shareableIds) {
    if (shareableIds.isEmpty()) return std::nullopt;
    std::optional<QString> id;
    qsizetype chosen = -1;
    for (qsizetype i = 0; i < screens.size(); ++i)
        if (screens[i].frame.contains(pointer)) {
            chosen = i;
            break;
        }
    // mainScreen may be -1 when there is no primary screen; the range check below then leaves id
    // empty and the first shareable display is taken.
    if (chosen < 0) chosen = mainScreen;
    if (chosen >= 0 && chosen < screens.size()) id = screens[chosen].id;
    if (id) {
        const qsizetype at = shareableIds.indexOf(*id);
        if (at >= 0) return at;
    }
    return 0;
}

bool available() {
    return X11::connection() != nullptr;
}

QCoro::Task<ScreenPicture> take(std::optional<qint64> pid, bool whole) {
    if (!ScreenAccess::allowed()) throw GrabError(GrabError::Kind::NoAccess);
    // The session's windows and screens stand for the shareable content; without an X11 display there
    // is none to be had.
    if (!available()) throw GrabError(GrabError::Kind::NoAccess);
    const QList<WindowInfo> shareable = WindowList::onScreen();

    if (!whole && pid && *pid != RunningApp::ownPid()) {
        if (const std::optional<quint32> number = WindowList::frontWindow(*pid)) {
            for (const WindowInfo &w : shareable) {
                // The front window counts only if the list taken above holds it too, which also
                // supplies the title; otherwise the display is taken.
                if (w.number != number) continue;
                ScreenPicture picture;
                // The list lives in the coroutine's frame, so w stays valid across this wait.
                picture.image = co_await ScreenGrabber::shared().window(*number);
                picture.title = w.title;
                co_return picture;
            }
        }
    }

    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<Screen> frames;
    QStringList ids;
    for (QScreen *s : screens) {
        frames.append({QRectF(s->geometry()), s->name()});
        // Frames and ids follow the order of screens, so the index pickDisplay() returns into ids
        // also fits screens.
        ids.append(s->name());
    }
    const qsizetype main = screens.indexOf(QGuiApplication::primaryScreen());
    const std::optional<qsizetype> at = pickDisplay(QCursor::pos(), frames, main, ids);
    if (!at) throw GrabError(GrabError::Kind::NoDisplay);
    ScreenPicture picture;
    picture.image = co_await ScreenGrabber::shared().screen(screens[*at]);
    picture.whole = true;
    co_return picture;
}

} // namespace Platform::ScreenShot
