#pragma once
// The one picture both tools take: the front window of an application, else the display under the
// pointer without this app's own windows.
#include "Platform/ScreenPicture.h"

#include <QCoroTask>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

namespace Platform::ScreenShot {

// Whether this session has a screen to take at all: an X11 display.
bool available();

// The window of pid when it has one that qualifies (WindowList::frontWindow) and whole is false and
// pid is not this process; else the display. Throws GrabError: NoAccess when access is refused or the
// windows can't be listed, NoDisplay when there is no screen, Failed when the server gives no picture
// (a failed window picture does not fall back to the display).
QCoro::Task<ScreenPicture> take(std::optional<qint64> pid, bool whole);

// The display to take: the first screen whose frame holds the pointer, else the main one; then the
// first shareable display with that screen's id, else the first shareable display; nullopt when there
// are no shareable displays.
struct Screen {
    QRectF frame;
    std::optional<QString> id;
};
std::optional<qsizetype> pickDisplay(QPointF pointer, const QList<Screen> &screens, qsizetype mainScreen,
                                     const QStringList &shareableIds);

} // namespace Platform::ScreenShot
