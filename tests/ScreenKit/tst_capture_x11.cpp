// The screen tool's capture on a real X server (Xvfb) with a window manager (openbox): other clients'
// windows of known content, a window covering another, and this process's own panel.
#include "Platform/GrabError.h"
#include "Platform/RunningApp.h"
#include "Platform/ScreenAccess.h"
#include "Platform/ScreenGrabber.h"
#include "Platform/WindowList.h"
#include "ScreenClient.h"
#include "ScreenKit/Capture/Capture.h"
#include "ScreenKit/Capture/CaptureError.h"
#include "ScreenKit/Capture/Reader.h"
#include "TextFixture.h"
#include "servers/Deadline.h"

#include <QCoroTask>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <memory>

using namespace ScreenKit;

namespace {

// Runs the event loop until the capture coroutine finishes, so the tests can read as plain
// sequential code.
Shot take(std::optional<Platform::RunningApp> app, bool whole) {
    return QCoro::waitFor(Capture::take(app, whole));
}

// Counts exact matches of the red, green and blue bits and ignores alpha. A null image also gives
// 0, so a zero count means something only next to a check of the image's size.
int countColour(const QImage &img, QRgb colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) ++n;
    return n;
}

} // namespace

// Each test puts up client windows of known size, colour or text, takes a shot and checks the
// picture together with its app, title and whole flag. The clients are locals, so each test sets
// up its own windows. Solid colours show which window the pixels came from, and the expectations
// for covered windows differ with the Composite extension.
class TstCaptureX11 : public QObject {
    Q_OBJECT
private slots:
    // HVN_COMPOSITE states which kind of server the run is meant for; unset or any value but "off"
    // expects the extension. A mismatch fails here, before any test runs under the wrong
    // assumption.
    void initTestCase() {
        // Run once on an X server with the Composite extension and once on one without it.
        QCOMPARE(Platform::ScreenGrabber::shared().hasComposite(),
                 qEnvironmentVariable("HVN_COMPOSITE") != "off");
    }

    void frontWindowFollowsTheRules() {
        // The big window first, then a 120-point-wide palette and a 200 x 80 strip on top of it.
        ScreenClient notes({"--name", "Notes", "600x400+100+100", "120x300+150+120", "200x80+300+150"});
        // Ends the test before the windows are indexed below.
        QCOMPARE(notes.windows.size(), 3);
        const QList<Platform::WindowInfo> list = Platform::WindowList::onScreen();
        QVERIFY(!list.isEmpty());
        // Front to back: the strip, the palette, the big window.
        QList<quint32> mine;
        // The list covers every client on the screen, so it is narrowed to this one's windows,
        // keeping their order.
        for (const Platform::WindowInfo &w : list)
            if (w.pid == notes.pid) mine.append(*w.number);
        QCOMPARE(mine, (QList<quint32>{notes.windows[2], notes.windows[1], notes.windows[0]}));
        // The big window is chosen although it is the rearmost: the 120-wide palette and the
        // 80-high strip in front are passed over for their size.
        QCOMPARE(Capture::frontWindow(qint32(notes.pid)), std::optional<quint32>(notes.windows[0]));
        // A process without windows gives nothing, not some other program's window.
        QCOMPARE(Capture::frontWindow(qint32(notes.pid + 100000)), std::nullopt);
    }

    void utilityWindowIsNotOnTheNormalLayer() {
        // At 400 x 300 it is large enough to be chosen, so its type alone rules it out.
        ScreenClient palette({"--name", "Palette", "--type", "utility", "400x300+50+50"});
        QCOMPARE(Capture::frontWindow(qint32(palette.pid)), std::nullopt);
    }

    void windowPictureHasItsOwnPixels() {
        ScreenClient notes({"--name", "Notes", "--title", "Lab notes", "--panels", "900x640+40+40"});
        // A red window of another client covers the middle of it.
        ScreenClient cover({"--name", "Cover", "--fill", "#ff0000", "500x300+240+200"});
        QVERIFY(notes.pid && cover.pid);
        const Shot shot = take(notes.app("Notes"), false);
        QCOMPARE(shot.whole, false);
        QCOMPARE(shot.app, QStringLiteral("Notes"));
        QCOMPARE(shot.title, QStringLiteral("Lab notes"));
        QCOMPARE(shot.image.size(), QSize(900, 640));
        if (!Platform::ScreenGrabber::shared().hasComposite()) {
            // Without pixmaps of its own the window's picture is what the screen shows of it.
            QVERIFY(countColour(shot.image, qRgb(255, 0, 0)) > 100000);
            return;
        }
        shot.image.save(QStringLiteral(HVN_BUILD_DIR "/capture-window.png"));
        // With Composite not one red pixel may appear, though the cover is still on the screen.
        QCOMPARE(countColour(shot.image, qRgb(255, 0, 0)), 0);
        // The covered text reads back.
        const QStringList expected = TextFixture::expectedLines(TextFixture::panels());
        const QStringList got = QCoro::waitFor(Reader::lines(shot.image));
        const double accuracy = TextFixture::accuracy(expected, got);
        qInfo("character accuracy through the capture %.4f", accuracy);
        // Up to 5 in 100 characters may be misread; the text that was read is printed on failure.
        QVERIFY2(accuracy >= 0.95, qPrintable(got.join('\n')));
    }

    void displayPictureLeavesOurPanelOut() {
        ScreenClient backdrop({"--name", "Backdrop", "--fill", "#00c000", "1000x700+0+0"});
        // This process's own floating panel, magenta, on top of the other window.
        QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        panel.setAttribute(Qt::WA_ShowWithoutActivating);
        panel.setStyleSheet(QStringLiteral("background: #ff00ff;"));
        panel.setGeometry(200, 200, 300, 200);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel, HvnTest::deadlineMs()));
        // Being exposed does not yet mean that the panel's pixels have reached the screen, hence
        // the extra wait.
        QTest::qWait(300);
        const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // A control: the panel has 300 x 200 = 60000 pixels. Without this check, the zero count
        // below would also pass if the panel had never been drawn.
        QVERIFY2(countColour(before, qRgb(255, 0, 255)) > 50000, "the panel is on screen");

        // With no app to look at, the whole display is taken even though whole is false.
        const Shot shot = take(std::nullopt, false);
        shot.image.save(QStringLiteral(HVN_BUILD_DIR "/capture-display.png"));
        QCOMPARE(shot.whole, true);
        QCOMPARE(shot.app, QStringLiteral("your computer"));
        QCOMPARE(shot.title, QString());
        QCOMPARE(shot.image.size(), QSize(1280, 800));
        QCOMPARE(countColour(shot.image, qRgb(255, 0, 255)), 0);
        // Where the panel was, the window below it shows.
        QCOMPARE(shot.image.pixel(350, 300) & 0xffffff, qRgb(0, 0xc0, 0) & 0xffffff);
        // The capture must not leave the user's panel hidden.
        QVERIFY(panel.isVisible());
    }

    // Each row reaches the whole display by a different route. The app's name is kept even then,
    // and only an empty name becomes "your computer".
    void displayInsteadOfAWindow_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("app");
        QTest::newRow("this program") << "self" << false << "Halvenor";
        QTest::newRow("whole asked for") << "notes" << true << "Notes";
        QTest::newRow("no window large enough") << "tiny" << false << "Tiny";
        QTest::newRow("nameless app") << "nameless" << true << "your computer";
    }
    void displayInsteadOfAWindow() {
        QFETCH(QString, who);
        QFETCH(bool, whole);
        QFETCH(QString, app);
        ScreenClient notes({"--name", "Notes", "600x400+100+100"});
        // Each window falls short in one dimension only, the first in width at 120 and the second
        // in height at 80, so both limits are needed to reject them.
        ScreenClient tiny({"--name", "Tiny", "120x400+50+50", "300x80+400+400"});
        std::optional<Platform::RunningApp> target;
        if (who == "self") target = Platform::RunningApp{Platform::RunningApp::ownPid(), "Halvenor", {}};
        if (who == "notes") target = notes.app("Notes");
        if (who == "tiny") target = tiny.app("Tiny");
        // Same process as the Notes row, so only the missing name can change the result.
        if (who == "nameless") target = notes.app(QString());
        const Shot shot = take(target, whole);
        QCOMPARE(shot.whole, true);
        QCOMPARE(shot.app, app);
        QCOMPARE(shot.title, QString());
        QCOMPARE(shot.image.size(), QSize(1280, 800));
    }

    void frontmostAppIsTheActiveWindow() {
        ScreenClient notes({"--name", "Notes", "600x400+100+100"});
        QTRY_VERIFY_WITH_TIMEOUT(Platform::RunningApp::frontmost().has_value(), 3000);
        // Waits for the pid as well, since another window may still be the active one when the
        // first wait ends.
        QTRY_COMPARE_WITH_TIMEOUT(Platform::RunningApp::frontmost()->pid, notes.pid, 3000);
        QCOMPARE(Platform::RunningApp::frontmost()->name, QStringLiteral("Notes"));
    }

    void withoutPermissionNothingIsTakenOrAsked() {
        ScreenClient notes({"--name", "Notes", "600x400+100+100"});
        // Compared as a difference, because the count belongs to the process and earlier captures
        // may have raised it.
        const int asked = Platform::ScreenAccess::requestCount();
        Platform::ScreenAccess::setDeniedForTesting(true);
        // A failed check returns from the function early; the guard lifts the denial on that path
        // too, so later tests can still capture.
        auto restore = qScopeGuard([] { Platform::ScreenAccess::setDeniedForTesting(false); });
        QVERIFY(!Capture::allowed());
        // Expects the capture to fail with this error type; the checks below cover the kind and
        // the exact sentence the user reads.
        const std::optional<CaptureError> e =
            failureOf<CaptureError>([&] { return Capture::take(notes.app("Notes"), false); });
        QVERIFY(e);
        QCOMPARE(e->kind(), CaptureError::Kind::NoPermission);
        QCOMPARE(e->description(), QStringLiteral("Glintara needs permission to see your screen."));
        QCOMPARE(Platform::ScreenAccess::requestCount(), asked);
    }

    void goneWindowFailsWithTheSentence() {
        // Asks the grabber directly for a window id that no client here is expected to own,
        // bypassing the choice of window in Capture.
        const std::optional<Platform::GrabError> e = failureOf<Platform::GrabError>(
            [] { return Platform::ScreenGrabber::shared().window(0x7ffffff); });
        QVERIFY(e);
        QCOMPARE(e->kind(), Platform::GrabError::Kind::Failed);
        QVERIFY(!e->description().isEmpty());
    }
};

QTEST_MAIN(TstCaptureX11)
#include "tst_capture_x11.moc"
