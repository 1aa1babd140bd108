#pragma once
// The floating class bar: a small card above every window in a corner of the primary screen, shown
// during school and in the half hour before it, that takes no clicks and never takes focus. The
// menu-bar controller calls update() at every refresh; the facade when the tool's tray presence
// is switched. The app's own pop-ups (lists, menus, tool tips, the tray pop-up) open above it, and
// while the pointer is on one of the app's windows under it, it steps aside: a click it lets through
// lands on what the student sees.
#include "CalendarKit/Engine/Now.h"
#include "CalendarKit/Screens/OverlayView.h"

#include <QDateTime>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <memory>

class QWidget;

namespace CalendarKit {

class CalendarStore;
class OverlayPointer;
enum class OverlayCorner;

class OverlayBar {
public:
    // The card's size, in device-independent pixels.
    static constexpr QSize size{300, 58};
    // Distance from the screen's usable edges.
    static constexpr int margin = 16;
    // Shown this long before the first block.
    static constexpr int leadSeconds = 1800;

    explicit OverlayBar(CalendarStore &store);
    ~OverlayBar();
    OverlayBar(const OverlayBar &) = delete;
    OverlayBar &operator=(const OverlayBar &) = delete;

    // Shows and places the bar when the class bar setting is on, the tool is in the tray, there is
    // a set-up and the moment calls for it; hides it otherwise.
    void update();
    void update(const QDateTime &at);
    // Closes the window and forgets it; the next show builds a new one.
    void hide();

    // During a block, between blocks, and up to leadSeconds before the first one.
    static bool shows(const Now &now);
    // The window's top-left corner for a corner of the screen's usable area.
    static QPoint origin(OverlayCorner corner, const QRect &available, QSize windowSize = size);

    // The card's outline as a region: the window's shape where no compositor blends its corners.
    static QRegion cardShape(QSize windowSize = size);

    // The floating window while it exists.
    QWidget *panel() const { return m_panel; }
    OverlayView *view() const { return m_view; }
    // Whether it stands aside for the pointer on one of the app's windows under it.
    bool isAside() const;

private:
    // Mapped (unless aside) above every window but the app's pop-ups.
    void bringUp();
    void followPointer();

    std::unique_ptr<OverlayPointer> m_pointer;
    QPointer<QWidget> m_panel;
    QPointer<OverlayView> m_view;
    CalendarStore &m_store;
};

} // namespace CalendarKit
