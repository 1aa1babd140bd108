// The panel's controls and what each calls on the store: top bar, welcome card, look row and its
// menu, quick actions during the first look, the buttons under an answer, the input bar, and the
// conversation's height bounds. Offscreen, with a capture stand-in that hands over a known picture.
#include "AccessibleNames.h"
#include "AssistantFixture.h"
#include "Platform/AwaitTask.h"
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/QuickAction.h"
#include "ScreenKit/Core/Storage.h"
#include "ScreenKit/Screens/ActionGrid.h"
#include "ScreenKit/Screens/ActionTile.h"
#include "ScreenKit/Screens/CapsuleButton.h"
#include "ScreenKit/Screens/Conversation.h"
#include "ScreenKit/Screens/IconButton.h"
#include "ScreenKit/Screens/InputBar.h"
#include "ScreenKit/Screens/MarkdownView.h"
#include "ScreenKit/Screens/MessageRow.h"
#include "ScreenKit/Screens/PanelView.h"
#include "ScreenKit/Screens/QuestionField.h"
#include "ScreenKit/Screens/ScreenStrip.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "ScreenKit/Screens/SmallButton.h"
#include "ScreenKit/Screens/TabButton.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ScreenKit/Screens/TopBar.h"
#include "ScreenKit/Screens/WelcomeCard.h"
#include "ThemeKit/HVNSnapshot.h"
#include "ThemeKit/SegmentButton.h"
#include "ThemeKit/SegmentedPicker.h"
#include "ThemeKit/Theme.h"
#include "servers/Deadline.h"
#include "servers/FakeHttpServer.h"
#include "servers/LinkCatcher.h"

#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QToolButton>
#include <algorithm>

using namespace ScreenKit;
namespace F = AssistantFixture;

namespace {

ScreenLook look(const QStringList &lines) {
    ScreenLook l;
    l.image = QImage(40, 30, QImage::Format_RGB32);
    l.appName = QStringLiteral("Notes");
    l.lines = lines;
    return l;
}

// Rows the views replaced go at the next turn of the loop.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QAction *menuItem(QWidget *root, const QString &text) {
    settle();
    for (QMenu *m : root->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            if (a->text() == text) return a;
    return nullptr;
}

} // namespace

class TestGlintaraPanel : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    std::unique_ptr<Assistant> m_a;

private slots:
    void initTestCase() {
        qputenv("GT_DATA_DIR", m_data.path().toLocal8Bit());
        // No keyring at all: nothing of the user's is read, and a key can't be stored.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/hvn-no-bus");
        // The model server's address is a user default: the tests' own.
        qputenv("XDG_CONFIG_HOME", m_data.filePath(QStringLiteral("config")).toLocal8Bit());
    }
    void init() {
        QFile::remove(m_data.filePath(QStringLiteral("data.json")));
        m_a = std::make_unique<Assistant>();
        Shot shot;
        shot.image = F::picture({"Quiz Friday"});
        shot.app = QStringLiteral("Notes");
        m_a->setCapturer(F::capturer(shot, std::chrono::milliseconds(150)));
    }
    void cleanup() { m_a.reset(); }

    void topBar() {
        int closes = 0, settings = 0;
        PanelView panel(
            m_a.get(), [&] { ++closes; }, [&] { ++settings; });
        TopBar *bar = panel.topBar();
        QVERIFY(bar->newChat()->isHidden());
        m_a->setMessages({ChatMessage(ChatMessage::Role::user, QStringLiteral("hi"))});
        QVERIFY(!bar->newChat()->isHidden());
        QCOMPARE(bar->newChat()->toolTip(), QStringLiteral("New chat"));
        const int tick = m_a->focusTick();
        bar->newChat()->click();
        QVERIFY(m_a->messages().isEmpty());
        QCOMPARE(m_a->focusTick(), tick + 1);
        QVERIFY(bar->newChat()->isHidden());

        // The Ask tab moves the focus even when it is already on.
        bar->askTab()->click();
        QCOMPARE(m_a->focusTick(), tick + 2);
        m_a->addTodo(QStringLiteral("one"));
        m_a->addTodo(QStringLiteral("two"));
        bar->todosTab()->click();
        QVERIFY(m_a->tab() == PanelTab::todos);
        QCOMPARE(m_a->focusTick(), tick + 2);
        m_a->setMessages({ChatMessage(ChatMessage::Role::user, QStringLiteral("hi"))});
        QVERIFY(bar->newChat()->isHidden());

        QCOMPARE(bar->settings()->toolTip(), QStringLiteral("Settings"));
        QCOMPARE(bar->closeButton()->toolTip(), QStringLiteral("Close (Esc)"));
        bar->settings()->click();
        bar->closeButton()->click();
        QCOMPARE(settings, 1);
        QCOMPARE(closes, 1);
    }

    // Ask and To-dos by keyboard: one Tab stop on the tab shown; the arrows and Ctrl+Tab switch,
    // the keyboard staying on the tab row.
    void tabsByKeyboard_data() {
        QTest::addColumn<bool>("fromTodos");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::newRow("Right") << false << int(Qt::Key_Right) << int(Qt::NoModifier);
        QTest::newRow("Left") << true << int(Qt::Key_Left) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Tab") << false << int(Qt::Key_Tab) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+PgUp") << true << int(Qt::Key_PageUp) << int(Qt::ControlModifier);
    }
    void tabsByKeyboard() {
        QFETCH(bool, fromTodos);
        QFETCH(int, key);
        QFETCH(int, mods);
        m_a->setTab(fromTodos ? PanelTab::todos : PanelTab::ask);
        PanelView panel(m_a.get());
        panel.show();
        panel.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&panel, HvnTest::deadlineMs()));
        TopBar *bar = panel.topBar();
        QAbstractButton *from = fromTodos ? bar->todosTab() : bar->askTab();
        QAbstractButton *to = fromTodos ? bar->askTab() : bar->todosTab();
        QVERIFY(from->focusPolicy() & Qt::TabFocus);
        QVERIFY(!(to->focusPolicy() & Qt::TabFocus));
        from->setFocus(Qt::TabFocusReason);
        QTest::keyClick(from, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QVERIFY(m_a->tab() == (fromTodos ? PanelTab::ask : PanelTab::todos));
        QVERIFY(to->isChecked());
        QVERIFY(to->hasFocus());
        QVERIFY(to->focusPolicy() & Qt::TabFocus);
        QVERIFY(!(from->focusPolicy() & Qt::TabFocus));
    }

    void welcomeGotIt() {
        Settings s;
        s.look = LookMode::off;
        m_a->setSettings(s);
        m_a->addTodo(QStringLiteral("keep me"));
        PanelView panel(m_a.get());
        QVERIFY(panel.welcomeCard());
        const int tick = m_a->focusTick();
        QAbstractButton *gotIt = nullptr;
        for (QAbstractButton *b : panel.welcomeCard()->findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("Got it")) gotIt = b;
        QVERIFY(gotIt);
        gotIt->click();
        QVERIFY(m_a->data().settings.welcomed);
        QVERIFY(m_a->data().settings.look == LookMode::off);
        QCOMPARE(m_a->data().todos.size(), 1);
        QCOMPARE(m_a->focusTick(), tick + 1);
        QCOMPARE(Storage::load().settings.welcomed, true);
    }

    void lookRowAndMenu() {
        ScreenStrip strip(m_a.get());
        m_a->setLook(look({}));
        m_a->assignUseScreen(true);
        settle();
        auto *toggle = strip.findChild<CapsuleButton *>(QStringLiteral("useToggle"));
        QVERIFY(toggle);
        QCOMPARE(toggle->text(), QStringLiteral("Using it"));
        QCOMPARE(toggle->toolTip(), QStringLiteral("Click to ask without your screen"));
        QCOMPARE(strip.findChild<QToolButton *>(QStringLiteral("lookAgain"))->toolTip(),
                 QStringLiteral("Look again"));
        QVERIFY(!menuItem(&strip, QStringLiteral("Copy all the words on the screen"))->isEnabled());

        m_a->setMessages({ChatMessage(ChatMessage::Role::user, QStringLiteral("hi"))});
        toggle->click();
        QVERIFY(!m_a->useScreen());
        QVERIFY(m_a->messages().isEmpty());
        settle();
        toggle = strip.findChild<CapsuleButton *>(QStringLiteral("useToggle"));
        QCOMPARE(toggle->text(), QStringLiteral("Not using"));
        QCOMPARE(toggle->toolTip(), QStringLiteral("Click to use your screen in this chat"));

        m_a->setLook(look({QStringLiteral("Quiz Friday"), QStringLiteral("Bring a pencil")}));
        QAction *copy = menuItem(&strip, QStringLiteral("Copy all the words on the screen"));
        QVERIFY(copy->isEnabled());
        copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Quiz Friday\nBring a pencil"));

        // Each look from the menu empties the conversation and takes a new picture.
        int calls = 0;
        Shot shot;
        shot.image = F::picture({"Quiz Friday"});
        m_a->setCapturer(F::capturer(shot, std::chrono::milliseconds(50), std::nullopt, &calls));
        m_a->setMessages({ChatMessage(ChatMessage::Role::user, QStringLiteral("hi"))});
        menuItem(&strip, QStringLiteral("Look at my whole screen"))->trigger();
        QVERIFY(m_a->messages().isEmpty());
        QTRY_VERIFY(m_a->look() && m_a->look()->whole && !m_a->looking());
        m_a->setMessages({ChatMessage(ChatMessage::Role::user, QStringLiteral("hi"))});
        menuItem(&strip, QStringLiteral("Look at this window again"))->trigger();
        QVERIFY(m_a->messages().isEmpty());
        QTRY_VERIFY(!m_a->looking());
        QCOMPARE(calls, 2);
    }

    void quickActionsDuringFirstLook() {
        ActionGrid grid(m_a.get());
        QVERIFY(grid.isEnabled());
        QCoro::Task<> first = m_a->lookAtScreen();
        QVERIFY(m_a->looking());
        QVERIFY(!grid.isEnabled());
        QTRY_VERIFY(m_a->look().has_value());
        QVERIFY(grid.isEnabled());
        // A repeated look keeps the last look shown and the actions usable.
        QCoro::Task<> again = m_a->lookAtScreen();
        QVERIFY(m_a->looking());
        QVERIFY(grid.isEnabled());
        QTRY_VERIFY(!m_a->looking());
        QCOMPARE(grid.tiles().size(), QuickAction::all().size());
    }

    // A quick action asks its own prompt: the question being typed stays in the field, and Return
    // still sends it afterwards.
    void quickActionLeavesTheTypedQuestion() {
        FakeHttpServer gone; // no model answers: the answer ends at once
        const QString address = gone.base();
        gone.close();
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, address);
        m_a->setLook(look({QStringLiteral("Quiz Friday")}));
        m_a->assignUseScreen(true);
        PanelView panel(
            m_a.get(), [] {}, [] {});
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QuestionField *field = panel.inputBar()->field();
        const QString typed = QStringLiteral("When is the quiz?");
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(field, typed);
        QCOMPARE(m_a->draft(), typed);

        QVERIFY(panel.actionGrid() && panel.actionGrid()->isVisible());
        ActionTile *tile = panel.actionGrid()->tiles().at(1);
        const QuickAction action = QuickAction::all().at(1);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        QCOMPARE(m_a->messages().size(), 2);
        QCOMPARE(m_a->messages().at(0).text, action.prompt.trimmed());
        QCOMPARE(m_a->messages().at(0).label, std::optional<QString>(action.title));
        QCOMPARE(m_a->draft(), typed);
        QCOMPARE(field->toPlainText(), typed);
        QTRY_VERIFY_WITH_TIMEOUT(!m_a->answering(), HvnTest::deadlineMs());
        QCOMPARE(field->toPlainText(), typed);

        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(m_a->messages().size(), 4);
        QCOMPARE(m_a->messages().at(2).text, typed);
        QCOMPARE(m_a->messages().at(2).label, std::nullopt);
        QCOMPARE(m_a->draft(), QString());
        QCOMPARE(field->toPlainText(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!m_a->answering(), HvnTest::deadlineMs());
    }

    void answerButtons() {
        const ChatMessage offered(ChatMessage::Role::assistant,
                                  QStringLiteral("Do these:\n- Read ch. 7\n- Lab report"), std::nullopt, true,
                                  false, true);
        m_a->setMessages({offered});
        MessageRow row(m_a.get(), offered);
        QVERIFY(row.findChild<MarkdownView *>());
        auto *copy = row.findChild<SmallButton *>(QStringLiteral("copy"));
        auto *add = row.findChild<SmallButton *>(QStringLiteral("addTodos"));
        QVERIFY(copy && add);
        QCOMPARE(add->text(), QStringLiteral("Add 2 to my to-dos"));
        copy->click();
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        QApplication::clipboard()->clear();
        copy->click();
        QCOMPARE(QApplication::clipboard()->text(), offered.text);
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        add->click();
        QCOMPARE(m_a->data().todos.size(), 2);
        QCOMPARE(add->text(), QStringLiteral("Added 2 to your to-dos"));
        QVERIFY(!add->isEnabled());

        const ChatMessage plain(ChatMessage::Role::assistant, QStringLiteral("No list here."), std::nullopt,
                                true, false, true);
        MessageRow plainRow(m_a.get(), plain);
        QVERIFY(!plainRow.findChild<SmallButton *>(QStringLiteral("addTodos")));
        const ChatMessage notOffered(ChatMessage::Role::assistant, offered.text, std::nullopt, true);
        MessageRow notOfferedRow(m_a.get(), notOffered);
        QVERIFY(!notOfferedRow.findChild<SmallButton *>(QStringLiteral("addTodos")));
    }

    void inputBar() {
        InputBar bar(m_a.get());
        QCOMPARE(bar.field()->placeholderText(), QStringLiteral("Ask me anything…"));
        m_a->setLook(look({QStringLiteral("x")}));
        m_a->assignUseScreen(true);
        QCOMPARE(bar.field()->placeholderText(), QStringLiteral("Ask about your screen, or anything…"));
        m_a->setDraft(QStringLiteral("  \n "));
        QVERIFY(!bar.button()->isEnabled());
        QCOMPARE(bar.button()->toolTip(), QStringLiteral("Ask (Return)"));
        emit bar.field()->submitted();
        QVERIFY(m_a->messages().isEmpty());
        m_a->assignAnswering(true);
        QCOMPARE(bar.button()->symbol(), QStringLiteral("stop.circle.fill"));
        QCOMPARE(bar.button()->toolTip(), QStringLiteral("Stop"));
        QVERIFY(bar.button()->isEnabled());
        m_a->assignAnswering(false);
        m_a->setDraft(QStringLiteral("What is ATP?"));
        QVERIFY(bar.button()->isEnabled());
        QCOMPARE(bar.button()->symbol(), QStringLiteral("arrow.up.circle.fill"));
    }

    // Tab and Shift+Tab go round the settings alike, the help link one stop each way, and Return
    // opens it, as the mouse does.
    void helpByKeyboard() {
        ThemeKit::Theme::shared().apply(); // as the app hears it
        LinkCatcher links({QStringLiteral("https")});
        SettingsView view(m_a.get());
        view.setReadsKeyring(false);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view, HvnTest::deadlineMs()));
        auto *help = view.findChild<QLabel *>(QStringLiteral("help"));
        QVERIFY(help);
        // Round the window each way from where it opens: the same stops, in opposite order, the link
        // once (a key that leaves the keyboard where it was counts as a stop).
        const auto round = [&](bool back) {
            QWidget *start = QApplication::focusWidget();
            QList<QWidget *> stops;
            for (int i = 0; i < 100; ++i) {
                QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                                back ? Qt::ShiftModifier : Qt::NoModifier);
                if (QApplication::focusWidget() == start) break;
                stops << QApplication::focusWidget();
            }
            return stops;
        };
        QVERIFY(QApplication::focusWidget());
        const QList<QWidget *> forward = round(false);
        QList<QWidget *> backward = round(true);
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(forward.count(help), 1);
        QCOMPARE(backward, forward);
        // Reached by Shift+Tab, Return opens it.
        for (int i = 0; i < 100 && QApplication::focusWidget() != help; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(help, Qt::Key_Return);
        QTRY_COMPARE(links.opened.size(), 1);
        QVERIFY(links.opened.first().toString().endsWith(QStringLiteral("/glintara.html#how-to-use")));
    }

    // The settings' choices by keyboard alone: Tab from the top reaches each once, on the choice
    // made (Normal answers, the look at the whole screen), and Right chooses the next, stored at once.
    void settingsChoicesByKeyboard_data() {
        QTest::addColumn<bool>("look");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("answer length: Detailed") << false << "length"
                                                 << "detailed";
        QTest::newRow("look: nothing") << true << "look"
                                       << "off";
    }
    void settingsChoicesByKeyboard() {
        QFETCH(bool, look);
        QFETCH(QString, key);
        QFETCH(QString, stored);
        ThemeKit::Theme::shared().apply(); // as the app hears it
        Settings s = m_a->data().settings;
        s.look = LookMode::screen;
        m_a->setSettings(s);
        QVERIFY(m_a->data().settings.length == AnswerLength::normal);
        SettingsView view(m_a.get());
        view.setReadsKeyring(false);
        view.show();
        view.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&view, HvnTest::deadlineMs()));
        QList<QAbstractButton *> options;
        QAbstractButton *chosen = nullptr;
        if (look) {
            options = view.lookGroup()->buttons();
            chosen = view.lookGroup()->button(int(LookMode::screen));
        } else {
            for (int tag : view.lengthPicker()->tags())
                options << view.lengthPicker()->segment(tag);
            chosen = view.lengthPicker()->segment(int(AnswerLength::normal));
        }
        QList<QWidget *> stops;
        for (int i = 0; i < 100 && !stops.contains(QApplication::focusWidget()); ++i) {
            if (QApplication::focusWidget()) stops << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &view, Qt::Key_Tab);
        }
        QList<QWidget *> reached;
        for (QWidget *w : std::as_const(stops))
            if (options.contains(w)) reached << w;
        QCOMPARE(reached, (QList<QWidget *>{chosen}));
        if (!look) {
            QAccessibleInterface *group = QAccessible::queryAccessibleInterface(view.lengthPicker());
            QCOMPARE(group->role(), QAccessible::Grouping);
            QCOMPARE(group->text(QAccessible::Name), QStringLiteral("Answer length"));
        }
        chosen->setFocus(Qt::TabFocusReason);
        QTest::keyClick(chosen, Qt::Key_Right);
        QAbstractButton *next = options.at(options.indexOf(chosen) + 1);
        QVERIFY(next->isChecked());
        QVERIFY(next->hasFocus());
        QFile data(Storage::file());
        QVERIFY(data.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(data.readAll()).object().value("settings").toObject().value(key),
                 QJsonValue(stored));
    }

    // X11 has no privacy setting that governs reading the screen: the Privacy section tells the state
    // and offers no button that would open nothing. Offscreen there is no X11 display: it says that
    // capture can't work here rather than that access is on.
    void privacyOffersNoSettingsButton() {
        SettingsView view(m_a.get());
        view.setReadsKeyring(false);
        view.show();
        QCOMPARE(view.screenStatus()->text(),
                 QStringLiteral("Screen capture isn’t available here: it needs X11"));
        QCOMPARE(view.screenSymbol(), QStringLiteral("exclamationmark.triangle.fill"));
        QStringList buttons;
        for (QAbstractButton *b : view.findChildren<QAbstractButton *>())
            if (b->isVisibleTo(&view)) buttons << b->text();
        QVERIFY(!buttons.isEmpty());
        QVERIFY2(!buttons.contains(QStringLiteral("Open Privacy Settings")),
                 qPrintable(buttons.join(QStringLiteral(" | "))));
    }

    // Without X11 there is no screen to read: the model's ready row says only what is true here,
    // beside the Privacy row that says capture isn't available.
    void settingsWithoutX11SayOnlyWhatIsTrue() {
        FakeHttpServer local;
        local.onRequest([](const FakeHttpServer::Request &) {
            return FakeHttpServer::answer(200, R"({"object":"list","data":[{"id":"tiny"}]})");
        });
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, local.base());
        SettingsView view(m_a.get());
        view.setReadsKeyring(false);
        view.show();
        QTRY_COMPARE(view.aiSymbol(), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(view.aiStatus()->text(),
                 QStringLiteral("Ready. Free, and everything stays on this computer."));
        QCOMPARE(view.screenStatus()->text(),
                 QStringLiteral("Screen capture isn’t available here: it needs X11"));
        // Nor does the Claude row speak of a picture of the screen.
        Settings s = m_a->data().settings;
        s.useClaude = true;
        m_a->setSettings(s);
        QStringList shown;
        for (TextLine *line : view.findChildren<TextLine *>())
            if (line->isVisibleTo(&view)) shown << line->text();
        QVERIFY(shown.contains(QStringLiteral(
            "Each answer costs a little on your Anthropic account. Get a key at console.anthropic.com.")));
        for (const QString &text : shown)
            QVERIFY2(!text.contains(QStringLiteral("your screen is")) &&
                         !text.contains(QStringLiteral("on your screen")),
                     qPrintable(text));
    }

    // Where no model server answers, the status names the address it tried, and a wrapping line
    // never cuts that address: at any width the line breaks before it.
    void triedAddressIsNeverCut() {
        FakeHttpServer gone;
        const QString address = gone.base();
        gone.close();
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, address);
        ThemeKit::Theme::shared().apply();
        SettingsView view(m_a.get());
        view.setReadsKeyring(false);
        view.resize(SettingsView::width, SettingsView::height);
        view.show();
        TextLine *status = view.aiStatus();
        QTRY_VERIFY(status->text().contains(QStringLiteral("Tried the local model server at ")));
        QVERIFY(status->wordWrap());
        QVERIFY(status->width() > 200);
        for (int width = 100; width <= status->width(); width += 3) {
            QTextLayout layout(status->text(), status->font());
            QTextOption wrap;
            wrap.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(wrap);
            QStringList lines;
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                lines << status->text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
            }
            layout.endLayout();
            const bool whole = std::any_of(lines.cbegin(), lines.cend(),
                                           [&](const QString &line) { return line.contains(address); });
            QVERIFY2(whole, qPrintable(QString::number(width) + QStringLiteral(": ") +
                                       lines.join(QStringLiteral(" | "))));
        }
        // The status as drawn, to look at.
        QVERIFY(ThemeKit::HVNSnapshot::save(&view, view.size(),
                                            QStringLiteral(HVN_BUILD_DIR "/glintara-settings-tried.png"), 2));
    }

    // The settings window, with the on-device model and with a Claude key: a screen reader tells
    // every control apart, and Tab reaches each.
    void settingsReadByScreenReader_data() {
        QTest::addColumn<bool>("claude");
        QTest::newRow("on-device") << false;
        QTest::newRow("Claude") << true;
    }
    void settingsReadByScreenReader() {
        QFETCH(bool, claude);
        ThemeKit::Theme::shared().apply(); // as the app hears it
        Settings s;
        s.useClaude = claude;
        m_a->setSettings(s);
        SettingsView view(m_a.get());
        view.show();
        QCoreApplication::processEvents();
        const QStringList faults = AccessibleNames::faults(&view);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QVERIFY(AccessibleNames::controls(&view).size() > 5);
    }

    void keyTheKeyringRefuses() {
        Settings s;
        s.useClaude = true;
        m_a->setSettings(s);
        m_a->setMessages({ChatMessage(ChatMessage::Role::user, QStringLiteral("hi"))});
        SettingsView view(m_a.get());
        view.keyField()->setText(QStringLiteral("sk-ant-never-stored"));
        QVERIFY(!awaitTask(view.save()));
        QVERIFY(!view.keyNote()->isHidden());
        QVERIFY(!view.keyNote()->text().isEmpty());
        QVERIFY(view.keyNote()->text() != QStringLiteral("Saved in your keyring."));
        QVERIFY(!m_a->hasClaudeKey());
        QCOMPARE(m_a->messages().size(), 1);
    }

    void conversationHeight() {
        Conversation conversation(m_a.get());
        conversation.resize(572, 100);
        QCOMPARE(conversation.height(), 40);
        QList<ChatMessage> many;
        for (int i = 0; i < 40; ++i)
            many << ChatMessage(ChatMessage::Role::user, QStringLiteral("Question %1").arg(i));
        m_a->setMessages(many);
        conversation.show();
        QTRY_COMPARE(conversation.height(), 430);
        m_a->setMessages({ChatMessage(ChatMessage::Role::user, QStringLiteral("one"))});
        QTRY_VERIFY(conversation.height() < 430);
        QVERIFY(conversation.height() >= 40);
    }
};

QTEST_MAIN(TestGlintaraPanel)
#include "tst_glintara_panel.moc"
