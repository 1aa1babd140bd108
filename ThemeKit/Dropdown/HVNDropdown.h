#pragma once
// A menu-like panel that can hold any widget. It is a plain tool window, not a Qt popup, so its
// content can take typing; it therefore watches the application's clicks, Escape and Ctrl+W itself
// to close as a menu would. It stays transparent until fitted once, so it never flashes at a wrong size.
//
//   HVNDropdown dropdown(380);
//   dropdown.toggle(trayIcon, [] { return new MiniView; });   // from the tray's activated()
#include "ThemeKit/Dropdown/DropdownGeometry.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>

class QScreen;
class QSystemTrayIcon;

namespace ThemeKit {

class DropdownPanel;
class DropdownFrame;

class HVNDropdown : public QObject {
    Q_OBJECT
public:
    using Content = std::function<QWidget *()>;

    explicit HVNDropdown(qreal width = 360, QObject *parent = nullptr);
    ~HVNDropdown() override;

    qreal width() const { return m_width; }
    // The panel's window title: what a window switcher and a screen reader call it.
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }
    // A panel exists and is on screen (also while still transparent, before its first fit).
    bool isShown() const;
    // The screen y of the panel's top edge: fixed at each show below a top bar; elsewhere it
    // moves with the content's height so that the edge at the anchor stays put.
    qreal top() const { return m_top; }
    // Where the last show placed the panel.
    const DropdownGeometry &geometry() const { return m_geometry; }

    // Below a button; does nothing while the button isn't on screen. A click on the button itself
    // is left to the button (its action toggles the panel).
    void show(QWidget *button, const Content &content);
    // Below the tray icon (or, where the tray doesn't tell its place, below the pointer).
    void show(QSystemTrayIcon *tray, const Content &content);
    // Below a tray icon's rectangle in screen coordinates, as a StatusNotifierItem host gives it
    // (or the pointer that clicked it). Closes as under the tray icon: outside click, Escape,
    // another application made active.
    void showUnderIcon(const QRectF &icon, const Content &content);
    // Below a rectangle in screen coordinates. Without a button nothing closes the panel but
    // close() and the next show. `screen` null: the rectangle itself is the visible area.
    void show(const QRectF &below, QScreen *screen, QWidget *button, const Content &content);
    // The same with the visible area given directly.
    void showIn(const QRectF &below, const std::optional<QRectF> &visible, QWidget *button,
                const Content &content);

    // Close when shown, else show. A click on the tray icon that just closed the panel as an
    // outside click (the icon may belong to the desktop's panel) doesn't reopen it.
    void toggle(QSystemTrayIcon *tray, const Content &content);
    void toggleUnderIcon(const QRectF &icon, const Content &content);
    void toggle(QWidget *button, const Content &content);

    // Stops watching clicks and keys and takes the panel (and its content) off the screen.
    void close();

    // Whether a panel (of any drop-down) is on screen with the keyboard. A window that the panel's
    // own buttons bring up (the mail card) then comes up beside it without the keyboard: taking it
    // would close the panel as another window the student makes active does.
    static bool panelHasKeyboard();
    // That panel's window, else null.
    static QWidget *panelWithKeyboard();

    // Tests: the panel's frame on screen and its content host, both unset once closed.
    std::optional<QRect> frameForTest() const;
    QWidget *viewForTest() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Anchor {
        bool present = false;
        QPointer<QWidget> button;
        QRectF rect; // screen rectangle exempt from outside clicks (tray icon)
    };
    void present(const QRectF &below, const std::optional<QRectF> &visible, const Anchor &anchor,
                 const Content &content);
    void fit(qreal height);
    void closeFromOutside();
    // A window that belongs to the panel: its content's pop-ups and child windows.
    bool isOfPanel(const QWidget *window) const;
    bool isInsideAnchor(QObject *receiver, QEvent *event) const;

    qreal m_width;
    QString m_title;
    QPointer<DropdownPanel> m_panel;
    QPointer<DropdownFrame> m_frame;
    qreal m_top = 0;
    DropdownGeometry m_geometry;
    QRectF m_below;
    std::optional<QRectF> m_visible;
    qreal m_placedWidth = 0; // the width m_geometry's x was worked out for
    Anchor m_anchor;
    bool m_watching = false;
    QMetaObject::Connection m_stateWatch;
    bool m_hadFocus = false;
    QElapsedTimer m_outsideClose;
};

} // namespace ThemeKit
