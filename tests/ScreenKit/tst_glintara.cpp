// The screen tool's facade and settings window under Xvfb, with gnome-keyring on a private bus and
// Claude on loopback: the facade before and after its start, its menu, every settings section
// written to data.json at once, a shortcut another X client holds, and the key saved, removed and
// tested.
#include "Platform/AwaitTask.h"
#include "Platform/ClaudeClient.h"
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/ClaudeChat.h"
#include "ScreenKit/Core/Keychain.h"
#include "ScreenKit/Core/Storage.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ThemeKit/SegmentedPicker.h"
#include "ThemeKit/Switch.h"
#include "servers/ClaudeStream.h"
#include "servers/Deadline.h"
#include "servers/FakeHttpServer.h"
#include "servers/FakeWindowManager.h"
#include "servers/OtherClient.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

using namespace ScreenKit;

namespace {

QJsonObject stored() {
    QFile f(Storage::file());
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object().value("settings").toObject();
}

std::optional<QString> storedKey() {
    return awaitTask(Keychain::getAsync(Keychain::claudeKeyAccount));
}

} // namespace

class TestGlintara : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    FakeHttpServer m_claude;
    QStringList m_keys; // the keys the loopback server was sent
    int m_status = 200;
    QString m_reply =
        QStringLiteral("Hi! Ready to help you study today, with plenty of words to spare here.");

private slots:
    void initTestCase() {
        qputenv("GT_DATA_DIR", m_data.path().toLocal8Bit());
        Platform::Defaults::setValue(Platform::ClaudeClient::baseUrlKey, m_claude.base());
        m_claude.onRequest([this](const FakeHttpServer::Request &r) {
            m_keys << QString::fromUtf8(r.headers.value("x-api-key"));
            if (m_status != 200)
                return FakeHttpServer::answer(m_status, "{\"type\":\"error\"}", "application/json");
            return HvnTest::claudeGreeting(m_reply);
        });
    }

    void beforeStart() {
        QVERIFY(!GlintaraTool::isRunning());
        QVERIFY(!GlintaraTool::isBusy());
        QVERIFY(!GlintaraTool::notifications());
        QCOMPARE(GlintaraTool::shortcutLabel(), std::optional<QString>(QStringLiteral("Alt Space")));
        AppData data;
        data.settings.shortcut = Shortcut::off;
        Storage::save(data);
        QCOMPARE(GlintaraTool::shortcutLabel(), std::nullopt);
        GlintaraTool::setMenuBarVisible(true);
        QVERIFY(!GlintaraTool::isRunning());
        GlintaraTool::checkForUpdates();
        GlintaraTool::openHub();

        std::unique_ptr<QMenu> menu(GlintaraTool::menu());
        QStringList titles;
        for (QAction *a : menu->actions())
            titles << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(titles,
                 (QStringList{"Look at My Screen", "Ask Without the Screen", "To-dos", "-", "Settings…"}));
        for (QAction *a : menu->actions())
            QVERIFY(a->shortcut().isEmpty());
        QVERIFY(!GlintaraTool::isRunning());

        // Choosing "To-dos" starts the tool and shows the list.
        data.settings.shortcut = Shortcut::shiftCmdSpace;
        data.settings.welcomed = true;
        data.settings.look = LookMode::off;
        Storage::save(data);
        menu->actions().at(2)->trigger();
        QVERIFY(GlintaraTool::isRunning());
        AppDelegate *d = GlintaraTool::notifications();
        QVERIFY(d);
        QVERIFY(d->panel() && d->panel()->isVisible());
        QCOMPARE(d->a()->tab(), PanelTab::todos);
        QCOMPARE(GlintaraTool::shortcutLabel(), std::optional<QString>(QStringLiteral("Shift Ctrl Space")));
    }

    void afterStart() {
        AppDelegate *d = GlintaraTool::notifications();
        GlintaraTool::start();
        QCOMPARE(GlintaraTool::notifications(), d);
        GlintaraTool::askWithoutScreen();
        QCOMPARE(d->a()->tab(), PanelTab::ask);
        GlintaraTool::openTodos();
        QCOMPARE(d->a()->tab(), PanelTab::todos);
        GlintaraTool::open();
        QCOMPARE(d->a()->tab(), PanelTab::ask);

        GlintaraTool::openSettings();
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QStringLiteral("Glintara Settings") && w->isVisible()) window = w;
        QVERIFY(window);
        QCOMPARE(window->size(), QSize(520, 640));
        GlintaraTool::openSettings();
        int windows = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            windows += w->windowTitle() == QStringLiteral("Glintara Settings") && w->isVisible() ? 1 : 0;
        QCOMPARE(windows, 1);
        window->close();
    }

    // The window keeps 520 x 640 (a 768-pixel screen holds it) whatever rows show; the content
    // scrolls, down to the version line.
    void settingsWindowKeepsItsSize() {
        Assistant *a = GlintaraTool::notifications()->a();
        const Settings before = a->data().settings;
        Settings s = before;
        s.useClaude = true;
        a->setSettings(s);
        a->setShortcutProblem(
            QStringLiteral("Another app already uses Alt Space. Pick a different shortcut."));
        GlintaraTool::openSettings();
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->windowTitle() == QStringLiteral("Glintara Settings") && w->isVisible()) window = w;
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window, HvnTest::deadlineMs()));
        auto *scroll = window->findChild<QScrollArea *>();
        auto *view = window->findChild<SettingsView *>();
        QVERIFY(scroll && view);
        QCOMPARE(window->size(), QSize(520, 640));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY2(view->sizeHint().height() > 640, qPrintable(QString::number(view->sizeHint().height())));
        QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Nothing is cut at the side: the content is as wide as the viewport.
        QCOMPARE(view->size().width(), scroll->viewport()->width());
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        const QRect version(view->versionLine()->mapTo(scroll->viewport(), QPoint(0, 0)),
                            view->versionLine()->size());
        QVERIFY(scroll->viewport()->rect().contains(version));

        // The rows go again: the window stays as it was.
        a->setShortcutProblem(std::nullopt);
        a->setSettings(before);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(window->size(), QSize(520, 640));
        window->close();
    }

    // The application in front follows the window manager's notices, so a look from the hub window
    // still finds the user's app; the tool's own windows never replace it.
    void followsFrontApp() {
        AppDelegate *d = GlintaraTool::notifications();
        QVERIFY(d);
        FakeWindowManager wm;
        const auto lastIs = [d](const QString &name) {
            return d->a()->lastApp() && d->a()->lastApp()->name == name;
        };
        wm.activate(wm.window(4242, QByteArray("mailer\0Mailer\0", 14), "Inbox – Mailer", {}));
        QTRY_VERIFY(lastIs(QStringLiteral("Mailer")));
        QCOMPARE(d->a()->lastApp()->pid, 4242);
        wm.activate(xcb_window_t(d->panel()->winId()));
        wm.activate(wm.window(5151, QByteArray("notes\0Notes\0", 12), "Notes", {}));
        QTRY_VERIFY(lastIs(QStringLiteral("Notes")));
        QCOMPARE(d->a()->lastApp()->pid, 5151);
    }

    void sectionsWriteDataAtOnce() {
        Assistant *a = GlintaraTool::notifications()->a();
        SettingsView view(a);
        view.show();

        view.lookGroup()->button(int(LookMode::screen))->click();
        QCOMPARE(stored().value("look").toString(), QStringLiteral("screen"));
        view.lengthPicker()->chosen(int(AnswerLength::detailed));
        QCOMPARE(stored().value("length").toString(), QStringLiteral("detailed"));
        QVERIFY(!view.claudeBox()->isVisible());
        view.claudeSwitch()->click();
        QCOMPARE(stored().value("useClaude").toBool(), true);
        QVERIFY(view.claudeBox()->isVisible());
        view.claudeSwitch()->click();
        QCOMPARE(stored().value("useClaude").toBool(), false);
        QVERIFY(!view.claudeBox()->isVisible());

        // A shortcut another app holds: the store says so and the settings show it.
        OtherClient other;
        QVERIFY(other.grab(0x73 /* s */, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
        const int ctrlAltS = view.shortcutPicker()->findData(int(Shortcut::ctrlOptionS));
        view.shortcutPicker()->setCurrentIndex(ctrlAltS);
        emit view.shortcutPicker()->activated(ctrlAltS);
        QCOMPARE(stored().value("shortcut").toString(), toString(Shortcut::ctrlOptionS));
        const QString problem =
            QStringLiteral("Another app already uses Ctrl Alt S. Pick a different shortcut.");
        QCOMPARE(a->shortcutProblem(), std::optional<QString>(problem));
        QCOMPARE(view.shortcutProblem()->text(), problem);
        QVERIFY(view.shortcutProblem()->isVisible());
        const int altSpace = view.shortcutPicker()->findData(int(Shortcut::optionSpace));
        view.shortcutPicker()->setCurrentIndex(altSpace);
        emit view.shortcutPicker()->activated(altSpace);
        QCOMPARE(a->shortcutProblem(), std::nullopt);
        QVERIFY(!view.shortcutProblem()->isVisible());
    }

    void keySavedRemovedAndTested() {
        Assistant *a = GlintaraTool::notifications()->a();
        Settings s = a->data().settings;
        s.useClaude = true;
        a->setSettings(s);
        SettingsView view(a);
        view.show();
        QVERIFY(!view.testButton()->isEnabled());
        view.keyField()->setText(QStringLiteral("  sk-ant-test-1  "));
        QVERIFY(awaitTask(view.save()));
        QCOMPARE(storedKey(), std::optional<QString>(QStringLiteral("sk-ant-test-1")));
        QVERIFY(a->hasClaudeKey());
        QCOMPARE(view.keyNote()->text(), QStringLiteral("Saved in your keyring."));
        QCOMPARE(view.keyField()->text(), QStringLiteral("  sk-ant-test-1  "));

        // A fresh view reads the stored key into its field.
        SettingsView again(a);
        again.show();
        QTRY_COMPARE(again.keyField()->text(), QStringLiteral("sk-ant-test-1"));

        // Test it: saved, sent with the key, the greeting cut to 60 characters.
        QSignalSpy done(&view, &SettingsView::tested);
        view.keyField()->setText(QStringLiteral("sk-ant-test-2"));
        view.testButton()->click();
        QVERIFY(view.testing());
        QVERIFY(!view.testButton()->isEnabled());
        QVERIFY(view.saveButton()->isEnabled());
        QVERIFY(view.spinner()->isVisibleTo(&view));
        QVERIFY(HvnTest::received(done, 1));
        QCOMPARE(m_keys.last(), QStringLiteral("sk-ant-test-2"));
        QCOMPARE(storedKey(), std::optional<QString>(QStringLiteral("sk-ant-test-2")));
        QCOMPARE(view.keyNote()->text(),
                 QStringLiteral("It works! Claude said: ") +
                     QStringLiteral("Hi! Ready to help you study today, with plenty of words to spare here.")
                         .left(60));
        QVERIFY(!view.testing());
        QVERIFY(!view.spinner()->isVisibleTo(&view));

        // Refused: the service's sentence.
        m_status = 401;
        view.testButton()->click();
        QVERIFY(HvnTest::received(done, 2));
        QCOMPARE(view.keyNote()->text(),
                 ClaudeChat::httpProblem(401, QStringLiteral("{\"type\":\"error\"}")));

        // Blanks enable Test it, which sends an empty key and leaves the stored one alone.
        view.keyField()->setText(QStringLiteral("   "));
        QVERIFY(view.testButton()->isEnabled());
        view.testButton()->click();
        QVERIFY(HvnTest::received(done, 3));
        QCOMPARE(m_keys.last(), QString());
        QCOMPARE(storedKey(), std::optional<QString>(QStringLiteral("sk-ant-test-2")));
        QVERIFY(a->hasClaudeKey());
        m_status = 200;

        // Saving blanks removes the key.
        QVERIFY(awaitTask(view.save()));
        QCOMPARE(view.keyNote()->text(), QStringLiteral("Key removed."));
        QCOMPARE(storedKey(), std::nullopt);
        QVERIFY(!a->hasClaudeKey());
    }

    // The on-device model is a local server: where it isn't ready the status names the address tried.
    void aiStatusNamesTheServer_data() {
        QTest::addColumn<int>("status"); // 0: nothing answers
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("a model listed")
            << 200 << "Ready. Free, and everything stays on this computer. It reads the words on your screen."
            << "checkmark.circle.fill";
        QTest::newRow("still loading") << 503
                                       << "On-device AI is still downloading. Try again in a little while. "
                                          "Tried the local model server at %1."
                                       << "exclamationmark.triangle.fill";
        QTest::newRow("nothing answers") << 0
                                         << "On-device AI isn’t available right now. Tried the local model "
                                            "server at %1."
                                         << "exclamationmark.triangle.fill";
    }
    void aiStatusNamesTheServer() {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(QString, symbol);
        FakeHttpServer local;
        local.onRequest([status](const FakeHttpServer::Request &) {
            return status == 200 ? FakeHttpServer::answer(200, R"({"object":"list","data":[{"id":"tiny"}]})")
                                 : FakeHttpServer::answer(503, R"({"error":{"code":503}})");
        });
        // A closed port for "nothing answers": the server's own, once it has stopped listening.
        const QString base = local.base();
        if (status == 0) local.close();
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, base);
        const auto back = qScopeGuard([] {
            Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey,
                                         Platform::LocalModelClient::defaultBaseUrl);
        });
        SettingsView view(GlintaraTool::notifications()->a());
        // The address is kept whole by word joiners, which nobody sees.
        QTRY_COMPARE(view.aiStatus()->text().remove(QChar(0x2060)), text.arg(base));
        QCOMPARE(view.aiSymbol(), symbol);
    }

    // A greeting of several lines: the note after "Test it" shows two whole lines, the rest of the
    // text run on in the second, and is as tall as those two lines.
    void keyNoteOfSeveralLines() {
        Assistant *a = GlintaraTool::notifications()->a();
        Settings s = a->data().settings;
        s.useClaude = true;
        a->setSettings(s);
        m_reply = QStringLiteral("Hi!\nI’m\nready\nto\nhelp\nyou.");
        const auto back = qScopeGuard([this] {
            m_reply =
                QStringLiteral("Hi! Ready to help you study today, with plenty of words to spare here.");
        });
        SettingsView view(a);
        view.resize(SettingsView::width, view.sizeHint().height());
        view.show();
        QSignalSpy done(&view, &SettingsView::tested);
        view.keyField()->setText(QStringLiteral("sk-ant-test-3"));
        view.testButton()->click();
        QVERIFY(HvnTest::received(done, 1));
        TextLine *note = view.keyNote();
        QCOMPARE(note->text(), QStringLiteral("It works! Claude said: Hi!\nI’m\nready\nto\nhelp\nyou."));
        QTRY_VERIFY(note->isVisible());
        const QStringList lines = note->shownLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.first(), QStringLiteral("It works! Claude said: Hi!"));
        QCOMPARE(lines.last(), QStringLiteral("I’m ready to help you."));
        QTRY_VERIFY(note->height() >= 2 * note->fontMetrics().lineSpacing());
        QVERIFY(note->height() <= 2 * note->fontMetrics().lineSpacing() + 4);
    }

    // On an X11 display screen access is on: any client may read the screen there.
    void privacyOnX11() {
        SettingsView view(GlintaraTool::notifications()->a());
        view.setReadsKeyring(false);
        view.show();
        QCOMPARE(view.screenStatus()->text(), QStringLiteral("Screen access is on"));
        QCOMPARE(view.screenSymbol(), QStringLiteral("checkmark.circle.fill"));
    }

    void footer() {
        SettingsView view(GlintaraTool::notifications()->a());
        QCOMPARE(view.versionLine()->text(), QStringLiteral("Glintara 1.0"));
        QVERIFY(view.findChild<QLabel *>(QStringLiteral("help"))
                    ->text()
                    .contains(QStringLiteral("/glintara.html#how-to-use")));
    }
};

QTEST_MAIN(TestGlintara)
#include "tst_glintara.moc"
