#pragma once
// One global keyboard shortcut on X11: a passive grab of the key on the root window (for every
// NumLock/CapsLock state), seen through a native event filter on Qt's own connection. The grab fails
// when another client holds the combination (the desktop's window manager often owns Alt+Space); that
// is reported, never assumed away. Without an X11 display (Wayland without XWayland, offscreen) there
// is no grab either. pressed() is queued, so it runs on the main thread after the X event was handled.
#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <optional>

namespace Platform {

class GlobalHotKey : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    struct Key {
        quint32 keysym = 0;              // X keysym of the unshifted key (XK_space, XK_s)
        Qt::KeyboardModifiers modifiers; // Shift, Control, Alt, Meta (Super)
        bool operator==(const Key &) const = default;
    };

    explicit GlobalHotKey(QObject *parent = nullptr);
    ~GlobalHotKey() override;

    // Releases the current key, then grabs this one. nullopt when it is in place, else why not.
    std::optional<QString> grab(const Key &key);
    void release();
    bool isGrabbed() const { return !m_grabs.isEmpty(); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void pressed();

private:
    struct Grab {
        quint8 keycode;
        quint16 modifiers;
    };
    QList<Grab> m_grabs;
    QList<quint8> m_keycodes;
    quint16 m_modifiers = 0;
    quint16 m_lockMask = 0; // NumLock and CapsLock, ignored when matching a press
    quint32 m_root = 0;
    bool m_held = false;       // the key is down: auto-repeat presses are not new presses
    quint32 m_releaseTime = 0; // a press at the very time of the last release is auto-repeat too
    bool m_filterInstalled = false;
};

} // namespace Platform
