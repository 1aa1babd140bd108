// The mail tool's picture of another application's e-mail window on a real X server (Xvfb) with a
// window manager (openbox), and the words read off it.
#include "EmailKit/Digest/ScreenCapture.h"
#include "EmailKit/Digest/ScreenProblem.h"
#include "EmailKit/Digest/ScreenText.h"
#include "Platform/ScreenAccess.h"
#include "ScreenKit/ScreenClient.h"

#include <QTest>

using namespace EmailKit;

namespace {

// The bars stand for line breaks in the window: the text check further down expects the subject as
// a line of its own.
const QString mail =
    QStringLiteral("From: Marcus Lee <marcus@example.org>|Subject: Lab report|"
                   "Hi Ana, can you send the draft before the meeting on Friday?|Thanks, Marcus");

// Waits in a nested event loop until the capture coroutine ends, so a test gets the picture and
// the shown name as plain values.
std::pair<QImage, QString> take(std::optional<Platform::RunningApp> app) {
    return QCoro::waitFor(ScreenCapture::take(app));
}

} // namespace

class TstScreenCapture : public QObject {
    Q_OBJECT
private slots:
    // Size and name are decided apart. 1280x800 is the whole screen, the fallback when no window
    // is usable; a window without an app name is still pictured at its own 700x300 but is called
    // "your screen".
    void picture_data() {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("name");
        QTest::newRow("the app's window") << "mail" << QSize(700, 300) << "Mailer";
        QTest::newRow("window of a nameless app") << "nameless" << QSize(700, 300) << "your screen";
        QTest::newRow("no app") << "none" << QSize(1280, 800) << "your screen";
        QTest::newRow("this program") << "self" << QSize(1280, 800) << "your screen";
        QTest::newRow("no window large enough") << "tiny" << QSize(1280, 800) << "your screen";
    }
    void picture() {
        QFETCH(QString, who);
        QFETCH(QSize, size);
        QFETCH(QString, name);
        ScreenClient mailer({"--name", "Mailer", "--lines", mail, "700x300+60+60"});
        // Both windows are open in every row, so the app's own window has to be found among
        // others. At 121x80 this one is too small to be pictured, which leads to the whole screen.
        ScreenClient tiny({"--name", "Tiny", "121x80+800+500"});
        std::optional<Platform::RunningApp> app;
        if (who == "mail") app = mailer.app("Mailer");
        if (who == "nameless") app = mailer.app(QString());
        if (who == "self") app = Platform::RunningApp{Platform::RunningApp::ownPid(), "Halvenor", {}};
        if (who == "tiny") app = tiny.app("Tiny");
        const auto [image, shown] = take(app);
        QCOMPARE(image.size(), size);
        QCOMPARE(shown, name);
    }

    void wordsOfTheWindow() {
        ScreenClient mailer({"--name", "Mailer", "--lines", mail, "700x300+60+60"});
        const auto [image, shown] = take(mailer.app("Mailer"));
        const QStringList lines = QCoro::waitFor(ScreenText::lines(image));
        QVERIFY2(lines.contains(QStringLiteral("Subject: Lab report")), qPrintable(lines.join('\n')));
        QVERIFY2(lines.contains(QStringLiteral("Thanks, Marcus")), qPrintable(lines.join('\n')));
        const std::optional<QByteArray> jpeg = ScreenText::jpeg(image);
        // JPEG data starts with the bytes FF D8; the optional is tested first because it may be
        // empty.
        QVERIFY(jpeg && jpeg->startsWith("\xFF\xD8"));
    }

    void withoutPermission() {
        // Noted beforehand: a denied capture must report the missing permission without asking the
        // system for it, so the count has to be the same at the end.
        const int asked = Platform::ScreenAccess::requestCount();
        Platform::ScreenAccess::setDeniedForTesting(true);
        // QVERIFY and QCOMPARE return from the function on failure, so only a guard is sure to
        // lift the denial for later tests.
        auto restore = qScopeGuard([] { Platform::ScreenAccess::setDeniedForTesting(false); });
        QVERIFY(!ScreenCapture::allowed());
        const std::optional<ScreenProblem> e =
            failureOf<ScreenProblem>([] { return ScreenCapture::take(std::nullopt); });
        QVERIFY(e);
        QCOMPARE(e->kind(), ScreenProblem::Kind::NoPermission);
        QCOMPARE(e->description(), QStringLiteral("Inkwren needs permission to see your screen."));
        QCOMPARE(Platform::ScreenAccess::requestCount(), asked);
        QCOMPARE(ScreenProblem::failed("Couldn’t find your screen.").description(),
                 QStringLiteral("Couldn’t find your screen."));
    }
};

QTEST_MAIN(TstScreenCapture)
#include "tst_screen_capture.moc"
