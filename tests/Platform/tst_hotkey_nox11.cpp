// Runs on Qt's offscreen platform: there is no X11 display to grab a key on.
#include "ScreenKit/Core/Hotkey.h"

#include <QGuiApplication>
#include <QTest>
#include <cstdio>

using namespace ScreenKit;

// Checks that on a platform without X11 a real shortcut is refused with a readable reason.
class TstHotkeyNoX11 : public QObject {
    Q_OBJECT
private slots:
    void registrationFailsAndSaysWhy() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QVERIFY(!Hotkey::shared().registerShortcut(Shortcut::optionSpace));
        QCOMPARE(Hotkey::shared().problem(), QStringLiteral("Global shortcuts need an X11 session."));
        // Switching off needs no grab, so it succeeds even here, and it has to clear the reason
        // that the refused call left behind.
        QVERIFY(Hotkey::shared().registerShortcut(Shortcut::off));
        QCOMPARE(Hotkey::shared().problem(), std::nullopt);
    }
};

int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QGuiApplication app(argc, argv);
    TstHotkeyNoX11 t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_hotkey_nox11.moc"
