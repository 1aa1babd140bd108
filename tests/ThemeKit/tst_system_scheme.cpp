// Following the desktop's colour scheme through the XDG desktop portal, on a private session bus
// with a stand-in portal that speaks the real Settings interface.
#include "Platform/Defaults.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/SystemScheme.h"
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"
#include "servers/Deadline.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QThread>
#include <QWidget>
#include <QWindow>

using namespace ThemeKit;

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 1;
    int reads = 0;

public slots:
    // Like the portal: the value comes wrapped in one variant more than in the signal.
    QDBusVariant Read(const QString &ns, const QString &key) {
        ++reads;
        if (ns != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};
// Counts the application palette changes a widget is told of (every widget of every window is).
class PaletteChanges : public QObject {
public:
    int count = 0;
    explicit PaletteChanges(QWidget *watched) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::ApplicationPaletteChange) ++count;
        return false;
    }
};
} // namespace

class TstSystemScheme : public QObject {
    Q_OBJECT
    QThread m_thread;
    FakePortal *m_portal = nullptr;

    // The portal's change signal, as it sends it.
    void announce(uint value) {
        m_portal->scheme = value;
        QDBusMessage signal = QDBusMessage::createSignal(
            kPath, QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(QDBusConnection(QStringLiteral("portal")).send(signal));
    }

private slots:
    void initTestCase() {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run on a private session bus");
        // The stand-in answers on its own connection and thread, so blocking calls from the
        // main thread get their replies.
        QDBusConnection bus =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
        m_portal = new FakePortal;
        QVERIFY(bus.registerObject(kPath, m_portal, QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(kService));
        m_portal->moveToThread(&m_thread);
        m_thread.start();
    }
    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        m_thread.quit();
        m_thread.wait();
        delete m_portal;
    }

    void followsTheDesktop() {
        Platform::Defaults::setValue(QString::fromLatin1(Theme::appearanceKey), QStringLiteral("system"));
        Theme theme;
        QCOMPARE(SystemScheme::shared().prefersDark(), std::optional<bool>(true));
        theme.apply();
        QCOMPARE(QApplication::palette().color(QPalette::Window), HVN::bg().resolve(true));

        // The desktop switches to light: the app follows without being asked.
        announce(2);
        QTRY_COMPARE(QApplication::palette().color(QPalette::Window), HVN::bg().resolve(false));
        QCOMPARE(SystemScheme::shared().prefersDark(), std::optional<bool>(false));

        announce(1);
        QTRY_COMPARE(QApplication::palette().color(QPalette::Window), HVN::bg().resolve(true));

        // No preference: the platform's own palette decides (a light one here).
        announce(0);
        QTRY_COMPARE(QApplication::palette().color(QPalette::Window), HVN::bg().resolve(false));
        QCOMPARE(SystemScheme::shared().prefersDark(), std::nullopt);

        // A pinned choice ignores the desktop.
        theme.setAppearance(ThemeAppearance::Dark);
        announce(2);
        QTest::qWait(100);
        QCOMPARE(QApplication::palette().color(QPalette::Window), HVN::bg().resolve(true));
        // Read once; changes arrive as signals.
        QCOMPARE(m_portal->reads, 1);
    }

    // One desktop switch reaches the app twice (the portal's signal and the platform's theme
    // change on each window); the application palette changes once, and not at all when the
    // appearance it gives is the one shown already.
    void oneSwitchOnePaletteChange() {
        Theme &theme = Theme::shared();
        theme.apply();
        theme.setAppearance(ThemeAppearance::System);
        announce(1);
        QTRY_COMPARE(QApplication::palette().color(QPalette::Window), HVN::bg().resolve(true));
        QWidget first, second;
        first.show();
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first, HvnTest::deadlineMs()));
        QVERIFY(QTest::qWaitForWindowExposed(&second, HvnTest::deadlineMs()));
        PaletteChanges changes(&second);
        const auto desktopSwitches = [&](uint value) {
            announce(value);
            for (QWidget *w : {&first, &second}) {
                QEvent themeChange(QEvent::ThemeChange);
                QCoreApplication::sendEvent(w->windowHandle(), &themeChange);
            }
        };
        desktopSwitches(2);
        QTRY_COMPARE(QApplication::palette().color(QPalette::Window), HVN::bg().resolve(false));
        QTest::qWait(200);
        QCOMPARE(changes.count, 1);
        desktopSwitches(2); // the same again
        QTest::qWait(200);
        QCOMPARE(changes.count, 1);
        desktopSwitches(1);
        QTRY_COMPARE(QApplication::palette().color(QPalette::Window), HVN::bg().resolve(true));
        QTest::qWait(200);
        QCOMPARE(changes.count, 2);
        theme.setAppearance(ThemeAppearance::Dark);
    }
};

HVN_THEME_TEST_MAIN(TstSystemScheme)
#include "tst_system_scheme.moc"
