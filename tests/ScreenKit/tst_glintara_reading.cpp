// The Glintara panel as a screen reader hears it over the real accessibility bus (at-spi2's bus and
// registry, Qt's bridge), by a reader in a process of its own: an answer and a failure are said
// once, whole, when complete (never while they stream), and the conversation reads message by
// message with Tab and Shift+Tab, an answer's links reached in their place; a quick action pressed
// by keys leaves the keyboard on the question it asked, in the quick actions' place.
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"
#include "Platform/NotificationScheduler.h"
#include "Platform/Sandbox.h"
#include "Platform/ScreenAccess.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/QuickAction.h"
#include "ScreenKit/Screens/ActionGrid.h"
#include "ScreenKit/Screens/ActionTile.h"
#include "ScreenKit/Screens/Conversation.h"
#include "ScreenKit/Screens/InputBar.h"
#include "ScreenKit/Screens/PanelBackground.h"
#include "ScreenKit/Screens/PanelView.h"
#include "ScreenKit/Screens/QuestionField.h"
#include "ThemeKit/Theme.h"
#include "servers/Announced.h"
#include "servers/Deadline.h"
#include "servers/FakeHttpServer.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

using namespace ScreenKit;

namespace {

QByteArray chunk(const QString &text) {
    return "data: {\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":" +
           QJsonDocument(QJsonObject{{"content", text}}).toJson(QJsonDocument::Compact) +
           ",\"finish_reason\":null}]}\n\n";
}

const QByteArray streamEnd =
    "data: {\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":{},"
    "\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n";

// Where the keyboard is, as a line: the widget's accessible name, or a label's selected link.
QString where() {
    QWidget *w = QApplication::focusWidget();
    if (!w) return QStringLiteral("(nothing)");
    if (auto *label = qobject_cast<QLabel *>(w); label && label->hasSelectedText())
        return QStringLiteral("link ") + label->selectedText();
    return w->accessibleName();
}

} // namespace

class TstGlintaraReading : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    HvnTest::AtspiReader m_reader;
    std::unique_ptr<FakeHttpServer> m_local;
    std::unique_ptr<Assistant> m;
    std::unique_ptr<QWidget> m_window;
    PanelView *m_view = nullptr;

    // One key as a student presses it; Qt's bridge hands it to the reader's registry first, so
    // it is waited for.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QString before = where();
        QTest::keyClick(m_window->windowHandle(), key, mods);
        QTest::qWaitFor([&] { return where() != before; }, HvnTest::deadlineMs(5000));
    }
    void ask(const QString &question) {
        m_view->inputBar()->field()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(m_view->inputBar()->field()->hasFocus());
        QTest::keyClicks(m_view->inputBar()->field(), question);
        HvnTest::announced(m_reader);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        QTRY_VERIFY(m->answering());
    }

private slots:
    void initTestCase() {
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        Platform::Sandbox::setOn(true);
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
        qputenv("GT_DATA_DIR", (m_home.path() + "/data").toLocal8Bit());
        ThemeKit::Theme::shared().apply();
        PanelBackground::solid = true;
        Platform::ScreenAccess::setDeniedForTesting(false);
        QVERIFY(m_reader.start());
    }
    void init() {
        m_local = std::make_unique<FakeHttpServer>();
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, m_local->base());
        m = std::make_unique<Assistant>();
        Settings s = m->data().settings;
        s.welcomed = true;
        m->setSettings(s);
        m_window = std::make_unique<QWidget>();
        m_window->setWindowTitle(QStringLiteral("Glintara"));
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new PanelView(m.get(), {}, {}, m_window.get());
        layout->addWidget(m_view);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get(), HvnTest::deadlineMs()));
    }
    void cleanup() {
        m_window.reset();
        m.reset();
    }

    void answerSaidWholeOnceAndRead() {
        m_local->onRequest([](const FakeHttpServer::Request &r) {
            if (r.path == "/v1/models") return FakeHttpServer::answer(200, "{\"data\":[{\"id\":\"tiny\"}]}");
            return FakeHttpServer::chunked(
                200,
                {{chunk(QStringLiteral("Hello")), 0},
                 {chunk(QStringLiteral(" there.")), 400},
                 {chunk(QStringLiteral(
                      " See [the docs](https://example.com/docs) and **[notes](https://example.com/n)**.")),
                  400},
                 {streamEnd, 0}},
                "text/event-stream");
        });
        ask(QStringLiteral("Hi?"));
        const QString answer = QStringLiteral("Answer 1: Hello there. See the docs and notes.");
        QStringList heard;
        QVERIFY2(HvnTest::hearAnnouncement(
                     m_reader, [&](const QString &t) { return t == answer; }, &heard),
                 qPrintable(heard.join(QLatin1String(" | "))));
        QTRY_VERIFY(!m->answering());
        heard += HvnTest::announced(m_reader);
        QCOMPARE(heard, QStringList{answer});

        // Tab from the conversation reads each message whole and stops at each link; Shift+Tab
        // comes back the same way.
        m_view->conversation()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(m_view->conversation()->hasFocus());
        QStringList forward{where()};
        for (int i = 0; i < 5; ++i) {
            press(Qt::Key_Tab);
            forward << where();
        }
        const QStringList expected{QStringLiteral("Conversation"),
                                   QStringLiteral("You asked: Hi?"),
                                   answer,
                                   QStringLiteral("link the docs"),
                                   QStringLiteral("link notes"),
                                   QStringLiteral("Copy answer 1")};
        QCOMPARE(forward, expected);
        QStringList back{where()};
        for (int i = 0; i < 5; ++i) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            back.prepend(where());
        }
        QCOMPARE(back, expected);
        // The reader hears the message that holds the keyboard by its whole text.
        press(Qt::Key_Tab);
        press(Qt::Key_Tab);
        QCOMPARE(where(), answer);
        QJsonObject read;
        QTest::qWaitFor(
            [&] {
                read = m_reader.ask("focus");
                return read.value("name").toString() == answer;
            },
            HvnTest::deadlineMs());
        QCOMPARE(read.value("name").toString(), answer);
    }

    // Space on a tile: the tiles give way to the conversation, and the keyboard goes to the question
    // asked, not round to the screen toggle that the next Space would turn off.
    void quickActionKeepsKeyboard() {
        m_local->onRequest([](const FakeHttpServer::Request &r) {
            if (r.path == "/v1/models") return FakeHttpServer::answer(200, "{\"data\":[{\"id\":\"tiny\"}]}");
            return FakeHttpServer::chunked(
                200, {{chunk(QStringLiteral("It is an essay.")), 0}, {streamEnd, 0}}, "text/event-stream");
        });
        QImage picture(640, 400, QImage::Format_RGB32);
        picture.fill(QColor(230, 236, 245));
        m->setLook(ScreenLook{picture,
                              QStringLiteral("Notes"),
                              QStringLiteral("History essay"),
                              QImage(),
                              false,
                              {QStringLiteral("Essay due Friday")},
                              {}});
        m->assignUseScreen(true);
        QTRY_VERIFY(m_view->actionGrid() && m_view->actionGrid()->isVisible());
        ActionTile *tile = m_view->actionGrid()->tiles().first();
        tile->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(tile->hasFocus());
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Space);
        const QString asked = QStringLiteral("You asked: ") + QuickAction::all().first().title;
        QTRY_COMPARE(where(), asked);
        QCOMPARE(m_reader.focusOn(asked).value("name").toString(), asked);
        QVERIFY(m->useScreen());
        QTRY_VERIFY(!m->answering());
    }

    void failureSaid() {
        m_local->onRequest([](const FakeHttpServer::Request &r) {
            if (r.path == "/v1/models") return FakeHttpServer::answer(200, "{\"data\":[{\"id\":\"tiny\"}]}");
            return FakeHttpServer::answer(500, "{\"error\":\"broken\"}");
        });
        ask(QStringLiteral("Hi"));
        QTRY_VERIFY(!m->answering());
        QVERIFY(m->messages().last().failed);
        const QString failure = m->messages().last().text.simplified();
        QStringList heard;
        QVERIFY2(HvnTest::hearAnnouncement(
                     m_reader, [&](const QString &t) { return t == failure; }, &heard),
                 qPrintable(failure + QStringLiteral(" not in: ") + heard.join(QLatin1String(" | "))));
    }
};

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TstGlintaraReading test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_glintara_reading.moc"
