// The floating panel's views on a real store: faces chosen from the store, texts, buttons, and the
// chat answered by the local model server on loopback. HVN_PANEL_SHOTS=<dir> also writes every face
// in light and dark as PNG.
#include "AccessibleNames.h"
#include "Platform/Defaults.h"
#include "Platform/LocalModelClient.h"
#include "Platform/NotificationScheduler.h"
#include "Platform/Sandbox.h"
#include "Platform/ScreenAccess.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/ActionGrid.h"
#include "ScreenKit/Screens/ActionTile.h"
#include "ScreenKit/Screens/CapsuleButton.h"
#include "ScreenKit/Screens/Conversation.h"
#include "ScreenKit/Screens/FilledBox.h"
#include "ScreenKit/Screens/Footer.h"
#include "ScreenKit/Screens/FoundRow.h"
#include "ScreenKit/Screens/IconButton.h"
#include "ScreenKit/Screens/InputBar.h"
#include "ScreenKit/Screens/MarkdownView.h"
#include "ScreenKit/Screens/MenuSymbolButton.h"
#include "ScreenKit/Screens/MessageRow.h"
#include "ScreenKit/Screens/Notice.h"
#include "ScreenKit/Screens/PanelBackground.h"
#include "ScreenKit/Screens/PanelView.h"
#include "ScreenKit/Screens/QuestionField.h"
#include "ScreenKit/Screens/ScreenStrip.h"
#include "ScreenKit/Screens/SmallButton.h"
#include "ScreenKit/Screens/TabButton.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ScreenKit/Screens/TopBar.h"
#include "ScreenKit/Screens/WelcomeCard.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/HVNSnapshot.h"
#include "ThemeKit/SymbolTable.h"
#include "ThemeKit/Theme.h"
#include "servers/Deadline.h"
#include "servers/FakeHttpServer.h"

#include <QApplication>
#include <QClipboard>
#include <QCoroTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ScreenKit;

namespace {

// Drives PanelView on a real Assistant store much as a user would: a test puts the store into a
// state, clicks or types, then reads back widgets, store or rendered pixels. init() gives each
// test its own data folder, fake model server, pinned clock, store and view, and cleanup() takes
// the view down before the store it points at. The helpers before the class build fixtures, find
// widgets on show and measure drawn colours. Answers, looks and replaced widgets arrive through
// the event loop, so checks on them wait with the QTRY_ macros.
QByteArray chunk(const QString &text) {
    return "data: {\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":" +
           QJsonDocument(QJsonObject{{"content", text}}).toJson(QJsonDocument::Compact) +
           ",\"finish_reason\":null}]}\n\n";
}

// Ends a streamed answer: a last chunk with an empty delta and the finish reason "stop", then the
// [DONE] line. The blank line after each is what separates events in an event stream. A test that
// leaves this out and keeps the response open has an answer that is still being written.
const QByteArray streamEnd =
    "data: {\"object\":\"chat.completion.chunk\",\"choices\":[{\"index\":0,\"delta\":{},"
    "\"finish_reason\":\"stop\"}]}\n\ndata: [DONE]\n\n";

// Carries no found items, so a test that needs the found row fills look.found itself. Pass other
// lines to change the word count the strip reports.
ScreenLook fixtureLook(QStringList lines = {QStringLiteral("Essay due Friday"),
                                            QStringLiteral("Read chapter 4")}) {
    // A QImage made from a size has undefined pixels until it is filled, so both pictures get a
    // flat colour.
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(230, 236, 245));
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(40, 120, 220));
    return ScreenLook{picture, QStringLiteral("Notes"), QStringLiteral("History essay"), icon, false, lines,
                      {}};
}

// The order matters: foundItems and foundRowButtonsUseTheirItem address the items by position,
// with the phone number at 2 and the date at 3.
QList<Found> fixtureFound() {
    // 9 October 2026 is a Friday, four days after the Monday that init() pins as "now", so the
    // date lies ahead when it is turned into a reminder.
    const QDateTime friday(QDate(2026, 10, 9), QTime(9, 0));
    return {Found(Found::Kind::Link, QStringLiteral("example.org"),
                  QUrl(QStringLiteral("https://example.org/a")), std::nullopt,
                  QStringLiteral("See https://example.org/a")),
            Found(Found::Kind::Email, QStringLiteral("ms.lee@school.edu"),
                  QUrl(QStringLiteral("mailto:ms.lee@school.edu")), std::nullopt,
                  QStringLiteral("Mail ms.lee@school.edu")),
            Found(Found::Kind::Phone, QStringLiteral("555-0134"), std::nullopt, std::nullopt,
                  QStringLiteral("Call 555-0134")),
            Found(Found::Kind::Date, QStringLiteral("Friday"), std::nullopt, friday,
                  QStringLiteral("Essay due Friday"))};
}

// isVisibleTo(root) asks whether the widget would be visible if root were shown. The lookup
// therefore works on a view that was never put on the screen, where isVisible() would be false for
// its widgets.
template <class T> T *shown(QWidget *root) {
    for (T *w : root->findChildren<T *>())
        if (w->isVisibleTo(root)) return w;
    return nullptr;
}

// The named child on show (one replaced a moment ago may still wait for its deletion).
template <class T> T *child(QWidget *root, const QString &name) {
    for (T *w : root->findChildren<T *>(name))
        if (w->isVisibleTo(root)) return w;
    // Null is a result that tests rely on: it says, for example, that a failed answer offers no
    // copy button. Tests that need the widget have to check for null before using it.
    return nullptr;
}

// A symbol's colour as drawn: its most opaque pixel, rendered at 3× on a transparent ground.
QColor symbolColour(QWidget *w) {
    // Three pixels to a point give thin strokes a better chance of covering whole pixels; at
    // single size the strongest pixel could still be a blend with the ground.
    QImage image(w->size() * 3, QImage::Format_ARGB32);
    image.setDevicePixelRatio(3);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the widget's window background out, so the
    // alpha value tells ink from ground.
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Starts at alpha 0 and moves only to a strictly higher alpha, so a widget that draws nothing
    // gives back a transparent colour, which fails the caller's check for 255.
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > best.alpha()) best = c;
    return best;
}

// The colour the whole shown window has at a point of one of its widgets.
QColor colourAt(QWidget *w, QPoint at) {
    // Grabs the window rather than the widget, so what lies behind a see-through widget counts
    // too. The mapped point is used directly as a pixel position, which fits a device pixel ratio
    // of 1.
    return w->window()->grab().toImage().pixelColor(w->mapTo(w->window(), at));
}

// Adds up the differences of the three channels, from 0 for equal colours to 765 for black against
// white. Alpha is left out. For example, (230, 236, 245) against (40, 120, 220) gives 190 + 116 +
// 25 = 331.
int distance(const QColor &a, const QColor &b) {
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// Whether a one-line text ends in an ellipsis rather than running into its right edge: a cut text
// has ink only low down (the dots) in the last pixels before the edge, while a text clipped there
// has letters reaching up to the top of the line.
bool endsInEllipsis(const QImage &image, const QRect &line, const QColor &ground) {
    // Looks at the upper half of the last ten columns. QRect::right() is the last column inside
    // the rectangle, hence the <= in the loop. A distance of more than 60 counts as ink.
    bool inkNearEdge = false;
    for (int x = line.right() - 9; x <= line.right(); ++x)
        for (int y = line.top(); y < line.top() + line.height() / 2; ++y)
            if (distance(image.pixelColor(x, y), ground) > 60) inkNearEdge = true;
    // Looks at the lower half of the last 41 columns, a wider strip, because the text is cut at a
    // whole letter and the dots may stop some way before the edge.
    bool dots = false;
    for (int x = line.right() - 40; x <= line.right(); ++x)
        for (int y = line.top() + line.height() / 2; y <= line.bottom(); ++y)
            if (distance(image.pixelColor(x, y), ground) > 60) dots = true;
    // Both findings are needed. A short text that ends well before the edge leaves no ink in
    // either area and fails on the dots; a text clipped at the edge may have ink low down too, but
    // fails on the ink higher up.
    return dots && !inkNearEdge;
}

// Collects labels first and Markdown answers after them, so the list isn't in reading order.
// Callers look for a whole entry with contains(), or join the list to search inside it.
QStringList texts(QWidget *root) {
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisibleTo(root)) out << l->text();
    // Answers are drawn as Markdown: their text as given.
    for (ScreenKit::MarkdownView *m : root->findChildren<ScreenKit::MarkdownView *>())
        if (m->isVisibleTo(root)) out << m->text();
    return out;
}

} // namespace

// Members are destroyed in reverse order of declaration: first the view, then the store, then the
// server, and last the temporary home. Keep that order when adding a field, since the view holds a
// bare pointer to the store.
class TstScreenPanel : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    std::unique_ptr<FakeHttpServer> m_local;
    std::unique_ptr<Assistant> m;
    std::unique_ptr<PanelView> m_view;
    // Both clocks read this through "this" at each call, so the store and the notification
    // scheduler agree on the time, and changing it would move both at once.
    QDateTime m_now;

    // Replaces the server's handler. The model list names one model, "tiny", and other paths
    // stream the given pieces. The lambda captures by value, so callers may pass a temporary list.
    // With finish set to false the response is left open after the last piece, which keeps an
    // answer running until it is stopped.
    void localSays(const QList<FakeHttpServer::Piece> &pieces, bool finish = true) {
        m_local->onRequest([=](const FakeHttpServer::Request &r) {
            if (r.path == "/v1/models") return FakeHttpServer::answer(200, "{\"data\":[{\"id\":\"tiny\"}]}");
            return FakeHttpServer::chunked(200, pieces, "text/event-stream", finish);
        });
    }
    // Copies the current settings and changes one field, so the others keep their values. A new
    // data folder starts with the welcome card, so tests of the other parts call this first.
    void welcomed() {
        Settings s = m->data().settings;
        s.welcomed = true;
        m->setSettings(s);
    }
    // Puts a look into the store directly, with no capture and no check of screen access. The look
    // and its use in the chat are separate: lookRowTexts switches the use off and the look stays.
    void withLook(ScreenLook look = fixtureLook()) {
        m->setLook(std::move(look));
        m->assignUseScreen(true);
    }
    // Does nothing unless the folder is set, so the reparenting below happens only in runs that
    // write pictures.
    void shot(const QString &name) {
        const QByteArray dir = qgetenv("HVN_PANEL_SHOTS");
        if (dir.isEmpty()) return;
        // In a holder sized by its content, as the panel's window holds the view.
        QWidget holder;
        auto *layout = new QVBoxLayout(&holder);
        layout->setContentsMargins(0, 0, 0, 0);
        // SetFixedSize makes the holder follow the layout's size hint, so the picture is exactly
        // as large as the view wants to be in its present state.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(m_view.get());
        for (auto [appearance, suffix] : {std::pair{ThemeKit::ThemeAppearance::Light, "light"},
                                          std::pair{ThemeKit::ThemeAppearance::Dark, "dark"}}) {
            ThemeKit::hvnTheme(&holder, appearance);
            holder.show();
            // Gives the event loop time to deliver the change of appearance and lay the view out
            // again before the picture is taken.
            QTest::qWait(30);
            QVERIFY(ThemeKit::HVNSnapshot::save(
                &holder, QSizeF(holder.size()),
                QString::fromLocal8Bit(dir) + "/" + name + "-" + suffix + ".png", 2));
        }
        // A widget deletes its children, and the view belongs to the unique_ptr, so it has to
        // leave the holder before the holder goes out of scope.
        m_view->setParent(nullptr);
    }
    // The shown view as it stands, in light and dark.
    void shownShot(const QString &name) {
        const QByteArray dir = qgetenv("HVN_PANEL_SHOTS");
        if (dir.isEmpty()) return;
        for (auto [appearance, suffix] : {std::pair{ThemeKit::ThemeAppearance::Light, "light"},
                                          std::pair{ThemeKit::ThemeAppearance::Dark, "dark"}}) {
            // Themes the view itself, without a holder, so with a folder set the dark appearance
            // is the last one applied to it.
            ThemeKit::hvnTheme(m_view.get(), appearance);
            QTest::qWait(30);
            QVERIFY(ThemeKit::HVNSnapshot::save(m_view.get(), QString::fromLocal8Bit(dir) + "/" + name + "-" +
                                                                  suffix + ".png"));
        }
    }
    ScreenStrip *strip() { return m_view->screenStrip(); }

private slots:
    void initTestCase() {
        Platform::Sandbox::setOn(true);
        // One config folder serves the whole run, unlike the data folder, which init() changes for
        // each test. Both lie inside the temporary home, which is removed with the test object.
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
        ThemeKit::Theme::shared().apply();
        PanelBackground::solid = true;
    }
    void init() {
        // Runs before each test function and each row of its table, so the counter gives data1,
        // data2 and so on. Saved to-dos or a finished welcome can't carry over to the next row.
        static int n = 0;
        qputenv("GT_DATA_DIR", (m_home.path() + QStringLiteral("/data%1").arg(++n)).toLocal8Bit());
        m_local = std::make_unique<FakeHttpServer>();
        // The address comes from the server just made, so it has to be stored anew each time. It
        // is in place before the store below is built.
        Platform::Defaults::setValue(Platform::LocalModelClient::baseUrlKey, m_local->base());
        localSays({{chunk(QStringLiteral("Hello")), 0}, {streamEnd, 0}});
        // The denial is shared by the whole process, and the "no screen access" row ends with it
        // switched on. Without this line the next test would start without access.
        Platform::ScreenAccess::setDeniedForTesting(false);
        m_now = QDateTime(QDate(2026, 10, 5), QTime(10, 0));
        Platform::NotificationScheduler::shared().setClock([this] { return m_now; });
        m = std::make_unique<Assistant>();
        m->setClock([this] { return m_now; });
        // The view takes a bare pointer, so the store has to exist first and outlive it. No
        // callbacks are passed; closeAndSettingsButtonsRunTheirActions builds its own view for
        // those.
        m_view = std::make_unique<PanelView>(m.get());
    }
    void cleanup() {
        // The view goes first because it points at the store.
        m_view.reset();
        m.reset();
        // Lets deferred deletions and other pending work run while the server is still there; the
        // next init() replaces it.
        QTest::qWait(20);
    }

    // --- Root and top bar

    void firstRunShowsTheWelcomeCardUntilGotIt() {
        QVERIFY(m_view->welcomeCard());
        shot(QStringLiteral("welcome"));
        // The tick is a counter, so the test compares it with its earlier value. One step up is
        // the store's request to move the focus.
        const int tick = m->focusTick();
        auto *gotIt = m_view->welcomeCard()->findChild<QAbstractButton *>();
        QCOMPARE(gotIt->text(), QStringLiteral("Got it"));
        gotIt->click();
        QVERIFY(m->data().settings.welcomed);
        QCOMPARE(m->focusTick(), tick + 1);
        // The setting changes within the click, but the card may only go once the event loop runs,
        // hence the wait.
        QTRY_VERIFY(!m_view->welcomeCard());
        // Saved: a store read afresh starts welcomed.
        Assistant again;
        QVERIFY(again.data().settings.welcomed);
    }

    // The enumerators don't read like the texts: optionSpace is shown as "Alt Space" and
    // ctrlOptionS as "Ctrl Alt S".
    void welcomeTextFollowsTheShortcut_data() {
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("start");
        QTest::newRow("alt space")
            << Shortcut::optionSpace << true
            << QStringLiteral("Press Alt Space anytime (or click the Halvenor tray icon, then Glintara) and");
        QTest::newRow("ctrl alt s")
            << Shortcut::ctrlOptionS << true
            << QStringLiteral(
                   "Press Ctrl Alt S anytime (or click the Halvenor tray icon, then Glintara) and");
        QTest::newRow("off") << Shortcut::off << true
                             << QStringLiteral("Click the Halvenor tray icon, then Glintara and");
        // The desktop owns the keys: no "Press", the tray icon still opens the panel.
        QTest::newRow("alt space not registered")
            << Shortcut::optionSpace << false
            << QStringLiteral("Alt Space isn’t available. Change it in Settings. Click the Halvenor tray "
                              "icon, then Glintara and");
    }
    void welcomeTextFollowsTheShortcut() {
        QFETCH(Shortcut, shortcut);
        QFETCH(bool, registered);
        QFETCH(QString, start);
        Settings s = m->data().settings;
        s.shortcut = shortcut;
        m->setSettings(s);
        // The wording passed here doesn't turn up in the expected text. The card only takes from
        // it that the keys are unavailable and names the shortcut itself.
        if (!registered) m->setShortcutProblem(QStringLiteral("Another app already uses Alt Space."));
        // Runs on leaving the function, also when a failed check returns early.
        const auto clear = qScopeGuard([this] { m->setShortcutProblem(std::nullopt); });
        // Joined with the row's start it forms one label's full text. contains() on a list
        // compares whole entries, so a missing space or an extra word fails.
        const QString rest =
            QStringLiteral(" I’ll look at the window you’re using. Ask me to summarize it, explain "
                           "it, make to-dos, write a reply or quiz you, or ask me anything.");
        // The card already shown changes its text at once.
        QVERIFY(texts(m_view->welcomeCard()).contains(start + rest));
    }

    // The grid follows the look alone, while the hint needs both flags to be false: a look brings
    // the tiles in its place, and missing access brings the permission card.
    void askTabParts_data() {
        QTest::addColumn<bool>("look");
        QTest::addColumn<bool>("permission");
        QTest::addColumn<bool>("grid");
        QTest::addColumn<bool>("hint");
        QTest::newRow("nothing") << false << false << false << true;
        QTest::newRow("look in use") << true << false << true << false;
        QTest::newRow("no permission") << false << true << false << false;
        QTest::newRow("no permission with look") << true << true << true << false;
    }
    void askTabParts() {
        QFETCH(bool, look);
        QFETCH(bool, permission);
        QFETCH(bool, grid);
        QFETCH(bool, hint);
        welcomed();
        if (look) withLook();
        m->setNeedsPermission(permission);
        QVERIFY(!m_view->welcomeCard());
        QCOMPARE(bool(m_view->actionGrid()), grid);
        // The found row is there whenever the grid is, even though this fixture has no found
        // items. That is why the test asks for the pointer; foundRowButtonsUseTheirItem checks
        // that an empty row is hidden.
        QCOMPARE(bool(m_view->foundRow()), grid);
        QCOMPARE(bool(m_view->hint()), hint);
        if (hint)
            QCOMPARE(m_view->hint()->text(),
                     QStringLiteral(
                         "Ask me anything: homework help, ideas, planning, writing, or what to do next."));
        // Missing access wins over a look, and a look over idle, so the last row, with both set,
        // expects the permission face.
        QCOMPARE(strip()->face(), permission ? ScreenStrip::Face::permission
                                             : (look ? ScreenStrip::Face::look : ScreenStrip::Face::idle));
        QVERIFY(m_view->inputBar()->isVisibleTo(m_view.get()));
        QVERIFY(m_view->footer()->isVisibleTo(m_view.get()));
        QCOMPARE(m_view->width(), 600);
    }

    void aiProblemShowsAnOrangeNoticeUntilTheChatStarts() {
        welcomed();
        // Nothing answers on the local model's address.
        m_local->close();
        m->refreshAiAvailability();
        // Two waits in turn: the store first has to learn that the connection fails, which may
        // take a while, and then the view has to follow the store.
        QTRY_VERIFY_WITH_TIMEOUT(m->aiProblem().has_value(), 5000);
        QTRY_VERIFY(m_view->aiNotice());
        QCOMPARE(m_view->aiNotice()->text(), *m->aiProblem());
        shot(QStringLiteral("ai-problem"));
    }

    void todosTabHidesTheQuestionFieldAndCountsOpenTodos() {
        welcomed();
        TopBar *bar = m_view->topBar();
        QCOMPARE(bar->todosTab()->badge(), 0);
        m->addTodo(QStringLiteral("Essay"));
        m->addTodo(QStringLiteral("Read"));
        m->addTodo(QStringLiteral("Done one"));
        // Marks the last of the three to-dos done, so the badge counts 3 - 1 = 2 open ones.
        m->toggle(m->data().todos.last().id);
        QCOMPARE(bar->todosTab()->badge(), 2);
        QCOMPARE(bar->askTab()->badge(), 0);
        bar->todosTab()->click();
        QCOMPARE(m->tab(), PanelTab::todos);
        // The bar is hidden, not removed: inputBar() still gives a widget on the To-dos tab, so
        // the test asks about its visibility.
        QVERIFY(!m_view->inputBar()->isVisibleTo(m_view.get()));
        QVERIFY(!m_view->footer()->isVisibleTo(m_view.get()));
        QVERIFY(!bar->newChat()->isVisibleTo(bar));
        const int tick = m->focusTick();
        bar->askTab()->click();
        QCOMPARE(m->tab(), PanelTab::ask);
        // Going back to the Ask tab also asks for the focus, so the user can type at once.
        QCOMPARE(m->focusTick(), tick + 1);
        QCOMPARE(bar->closeButton()->toolTip(), QStringLiteral("Close (Esc)"));
        QCOMPARE(bar->settings()->toolTip(), QStringLiteral("Settings"));
    }

    void closeAndSettingsButtonsRunTheirActions() {
        int closed = 0;
        int settings = 0;
        // A second view on the same store, this one with callbacks. The counters are declared
        // before the view, so they outlive the lambdas it holds, and as numbers they would also
        // show an action that ran twice.
        PanelView view(
            m.get(), [&] { ++closed; }, [&] { ++settings; });
        view.topBar()->closeButton()->click();
        view.topBar()->settings()->click();
        QCOMPARE(closed, 1);
        QCOMPARE(settings, 1);
    }

    // --- What a screen reader reads

    // Every control of the panel has a name that tells it from the others of its kind: the symbol
    // buttons (top bar, send, look again, a to-do's buttons) and the two text fields included;
    // Tab reaches each, and the Ask and To-dos tabs say which is selected.
    void readerTellsControlsApart_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("first run") << "welcome";
        QTest::newRow("a look with found items and an answer") << "answer";
        QTest::newRow("two answers, each offering to-dos") << "two answers";
        QTest::newRow("an answer after a failed one") << "after a failure";
        QTest::newRow("answering") << "answering";
        QTest::newRow("no screen access") << "permission";
        QTest::newRow("to-dos") << "todos";
    }
    void readerTellsControlsApart() {
        QFETCH(QString, state);
        if (state != QLatin1String("welcome")) welcomed();
        // The four states with a chat share one look and one first exchange; the branches below
        // add further messages to it.
        const bool chat = state == QLatin1String("answer") || state == QLatin1String("answering") ||
                          state == QLatin1String("two answers") || state == QLatin1String("after a failure");
        if (chat) {
            ScreenLook look = fixtureLook();
            look.found = fixtureFound();
            withLook(look);
            // After the empty label come three flags: done, failed and offers to-dos. In the
            // "answering" row the first one is false, so that the answer counts as still being
            // written.
            QList<ChatMessage> messages{ChatMessage(ChatMessage::Role::user, QStringLiteral("Make to-dos")),
                                        ChatMessage(ChatMessage::Role::assistant,
                                                    QStringLiteral("- Essay due Friday\n- Read chapter 4"),
                                                    std::nullopt, state != QLatin1String("answering"), false,
                                                    true)};
            if (state == QLatin1String("two answers"))
                messages << ChatMessage(ChatMessage::Role::user, QStringLiteral("And for Monday?"))
                         << ChatMessage(ChatMessage::Role::assistant, QStringLiteral("- Lab report\n- Quiz"),
                                        std::nullopt, true, false, true);
            if (state == QLatin1String("after a failure"))
                messages << ChatMessage(ChatMessage::Role::user, QStringLiteral("And for Monday?"))
                         << ChatMessage(ChatMessage::Role::assistant,
                                        QStringLiteral("On-device AI had a problem (The answer broke off)."),
                                        std::nullopt, true, true)
                         << ChatMessage(ChatMessage::Role::user, QStringLiteral("Once more?"))
                         << ChatMessage(ChatMessage::Role::assistant, QStringLiteral("Nothing for Monday."),
                                        std::nullopt, true);
            m->setMessages(messages);
            m->setDraft(QStringLiteral("And then?"));
            // The flag is set by hand, with no request running, so the state can't end while the
            // controls are being read.
            m->assignAnswering(state == QLatin1String("answering"));
        } else if (state == QLatin1String("permission")) {
            // Takes the real path, a look that is refused, instead of setting the face directly,
            // and therefore has to wait for the strip to change.
            Platform::ScreenAccess::setDeniedForTesting(true);
            m->lookAtScreen();
            QTRY_COMPARE(strip()->face(), ScreenStrip::Face::permission);
        } else if (state == QLatin1String("todos")) {
            m->addTodo(QStringLiteral("Essay"), m_now.addDays(2));
            m->addTodo(QStringLiteral("Read chapter 4"));
            m->addTodo(QStringLiteral("Done one"));
            m->toggle(m->data().todos.last().id);
            m->setTab(PanelTab::todos);
        }
        // Delivers queued updates, so that rows and buttons built for the new state are in place
        // before the tree is walked.
        QCoreApplication::processEvents();
        const QStringList faults = AccessibleNames::faults(m_view.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Guards against an empty pass: a view in which no controls were found would have no
        // faults either.
        QVERIFY(AccessibleNames::controls(m_view.get()).size() >= 4);
        // Comparing the whole list checks two things at once, that the right tab is selected and
        // that no second one is.
        QCOMPARE(AccessibleNames::selectedTabs(m_view.get()),
                 QStringList{state == QLatin1String("todos") ? "To-dos" : "Ask"});
        QStringList names;
        for (QWidget *w : AccessibleNames::controls(m_view.get()))
            names << AccessibleNames::nameOf(w);
        if (state == QLatin1String("todos")) {
            // The name of a to-do's tick button follows its state: "Essay" is open and offers to
            // mark it done, while "Done one" offers to undo that. The curly quotes are part of the
            // names.
            for (const QString &name : {"New to-do", "Mark “Essay” done", "Remind me about “Essay”",
                                        "Delete “Essay”", "Mark “Done one” not done", "Close"})
                QVERIFY2(names.contains(name), qPrintable(names.join(QStringLiteral(" | "))));
        } else if (state == QLatin1String("two answers")) {
            for (const QString &name : {"Copy answer 1", "Add 2 to my to-dos from answer 1", "Copy answer 2",
                                        "Add 2 to my to-dos from answer 2"})
                QVERIFY2(names.contains(name), qPrintable(names.join(QStringLiteral(" | "))));
            // Once used, each still says which answer it worked on.
            QAbstractButton *copy = m_view->findChildren<QAbstractButton *>(QStringLiteral("copy")).value(1);
            QAbstractButton *add =
                m_view->findChildren<QAbstractButton *>(QStringLiteral("addTodos")).value(1);
            QVERIFY(copy && add);
            copy->click();
            add->click();
            // Using a button changes its name but keeps the answer's number, so a reader can still
            // tell the two rows apart.
            QCOMPARE(AccessibleNames::nameOf(copy), QStringLiteral("Copied answer 2"));
            QCOMPARE(AccessibleNames::nameOf(add), QStringLiteral("Added 2 to your to-dos from answer 2"));
            shot(QStringLiteral("two-answers"));
        } else if (state == QLatin1String("after a failure")) {
            // The failure notice is no answer: the next one is the second.
            QVERIFY2(names.contains(QStringLiteral("Copy answer 2")),
                     qPrintable(names.join(QStringLiteral(" | "))));
            // The chat has three assistant messages, of which the middle one failed. Counting only
            // the others gives 1 and 2, so a "3" would mean the failure had been counted.
            QVERIFY2(!names.contains(QStringLiteral("Copy answer 3")),
                     qPrintable(names.join(QStringLiteral(" | "))));
        }
        if (chat) {
            QCOMPARE(AccessibleNames::nameOf(m_view->inputBar()->field()), QStringLiteral("Question"));
            // One button serves both purposes, so its name has to change with the answering state.
            QCOMPARE(AccessibleNames::nameOf(m_view->inputBar()->button()),
                     state == QLatin1String("answering") ? QStringLiteral("Stop")
                                                         : QStringLiteral("Send question"));
        }
    }

    // --- Screen strip and found items

    void stripFaces() {
        welcomed();
        QCOMPARE(strip()->face(), ScreenStrip::Face::idle);
        QVERIFY(texts(strip()).contains(QStringLiteral("I’m not looking at your screen right now.")));
        shot(QStringLiteral("strip-idle"));
        // Sets a reason why a look failed. The strip must show the store's text word for word.
        m->setLookProblem(
            QStringLiteral("The window could not be captured because it closed while I looked at it."));
        QVERIFY(texts(strip()).contains(*m->lookProblem()));

        // A look that takes a while: the looking row, 72 high.
        Shot picture{fixtureLook().image, QStringLiteral("Notes"), QStringLiteral("History essay"), false};
        // The captured picture lives in the lambda object, not in the coroutine's frame, so the
        // capturer has to stay set until the 300 ms wait is over and the picture is returned.
        m->setCapturer([picture](std::optional<Platform::RunningApp>, bool) -> QCoro::Task<Shot> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(300));
            co_return picture;
        });
        m->lookAtScreen();
        // Checked without waiting: the strip must change within lookAtScreen() itself, before the
        // event loop runs again.
        QCOMPARE(strip()->face(), ScreenStrip::Face::looking);
        QVERIFY(texts(strip()).contains(QStringLiteral("Looking at your screen…")));
        QCOMPARE(shown<FilledBox>(strip())->maximumHeight(), 72);
        shot(QStringLiteral("strip-looking"));
        QTRY_COMPARE_WITH_TIMEOUT(strip()->face(), ScreenStrip::Face::look, 5000);
        // The strip may show the look before the store has cleared its looking text, so the end of
        // the look is waited for separately.
        QTRY_VERIFY(!m->looking());

        // A finished look is in the store at this point, and the permission face still has to take
        // its place.
        m->setNeedsPermission(true);
        QCOMPARE(strip()->face(), ScreenStrip::Face::permission);
        QVERIFY(texts(strip()).contains(QStringLiteral("Let Glintara see your screen")));
        shot(QStringLiteral("strip-permission"));
    }

    // Without screen access the permission card shows; "Check again" keeps it while access is still
    // missing, and looks once it has been granted.
    void permissionCardChecksAgain() {
        welcomed();
        Shot picture{fixtureLook().image, QStringLiteral("Notes"), QStringLiteral("History essay"), false};
        m->setCapturer(
            [picture](std::optional<Platform::RunningApp>, bool) -> QCoro::Task<Shot> { co_return picture; });
        Platform::ScreenAccess::setDeniedForTesting(true);
        m->lookAtScreen();
        QTRY_COMPARE(strip()->face(), ScreenStrip::Face::permission);
        QStringList buttons;
        // Filters by visibility because buttons of faces that are not on show may still be among
        // the strip's children.
        for (QAbstractButton *b : strip()->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(strip())) buttons << b->text();
        // No button to privacy settings X11 doesn't have; the steps say what gives access here.
        QCOMPARE(buttons, (QStringList{"Check again"}));
        const QStringList shownTexts = texts(strip());
        QVERIFY(shownTexts.contains(QStringLiteral("You can still ask me anything below.")));
        const QString steps = shownTexts.join(QLatin1Char('\n'));
        // The steps are rich text, and the search runs on their source. The tags are part of the
        // words looked for, so each must stand in bold.
        for (const QString &word : {"<b>X11</b>", "<b>XWayland</b>", "<b>QT_QPA_PLATFORM=xcb</b>"})
            QVERIFY2(steps.contains(word), qPrintable(steps));
        // Words that would belong to another platform's permission dialog. The ampersand is
        // written as in rich-text source.
        for (const QString &foreign : {"Open Settings", "Quit &amp; Reopen", "in the list"})
            QVERIFY2(!steps.contains(foreign), qPrintable(steps));
        shownShot(QStringLiteral("permission"));
        QAbstractButton *check = nullptr;
        for (QAbstractButton *b : strip()->findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("Check again") && b->isVisibleTo(strip())) check = b;
        check->click();
        // A fixed wait, because nothing is meant to change: a QTRY_ check would pass at once,
        // before the second look had a chance to alter the face.
        QTest::qWait(50);
        QCOMPARE(strip()->face(), ScreenStrip::Face::permission);
        QVERIFY(!m->look());
        Platform::ScreenAccess::setDeniedForTesting(false);
        // Finds the button anew, since the card may have been replaced after the first click and
        // the earlier pointer with it.
        for (QAbstractButton *b : strip()->findChildren<QAbstractButton *>())
            if (b->text() == QStringLiteral("Check again") && b->isVisibleTo(strip())) check = b;
        check->click();
        QTRY_COMPARE_WITH_TIMEOUT(strip()->face(), ScreenStrip::Face::look, 5000);
        QVERIFY(!m->needsPermission());
    }

    void lookRowTexts_data() {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("use");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("copyEnabled");
        // The count adds up the words of the lines: "Essay due Friday" and "Read chapter 4" give 3
        // + 3 = 6.
        QTest::newRow("window") << false << "History essay"
                                << QStringList{"Essay due Friday", "Read chapter 4"} << true << "Notes"
                                << "I can see it · read 6 words" << true;
        // For the whole screen a fixed name stands in for the app's, the app icon is left out, and
        // the empty title leaves out the title line. The word count has no singular form, hence "1
        // words".
        QTest::newRow("whole") << true << "" << QStringList{"one"} << true << "Your whole screen"
                               << "I can see it · read 1 words" << true;
        QTest::newRow("no lines") << false << "" << QStringList{} << true << "Notes"
                                  << "I can see it (no words found)" << false;
        // Status and menu go by different things: a line of spaces has no words, so the status
        // reads as if there were no lines, but the copy entry is enabled because a line exists.
        QTest::newRow("blank lines") << false << "T" << QStringList{"   "} << true << "Notes"
                                     << "I can see it (no words found)" << true;
        QTest::newRow("not using") << false << "T" << QStringList{"a b"} << false << "Notes"
                                   << "Not using your screen in this chat" << true;
    }
    void lookRowTexts() {
        QFETCH(bool, whole);
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        QFETCH(bool, use);
        QFETCH(QString, name);
        QFETCH(QString, status);
        QFETCH(bool, copyEnabled);
        welcomed();
        ScreenLook look = fixtureLook(lines);
        look.whole = whole;
        look.windowTitle = title;
        look.found = fixtureFound();
        withLook(look);
        // Has to come after withLook(), which switches the use on.
        if (!use) m->setUseScreen(false);
        QCOMPARE(strip()->face(), ScreenStrip::Face::look);
        QCOMPARE(child<TextLine>(strip(), QStringLiteral("appName"))->text(), name);
        // Absence is checked as null: child() finds nothing when the icon or title is left out or
        // hidden.
        QCOMPARE(bool(child<QLabel>(strip(), QStringLiteral("appIcon"))), !whole);
        QCOMPARE(bool(child<QLabel>(strip(), QStringLiteral("windowTitle"))), !title.isEmpty());
        QCOMPARE(child<TextLine>(strip(), QStringLiteral("status"))->text(), status);
        auto *toggle = child<CapsuleButton>(strip(), QStringLiteral("useToggle"));
        QCOMPARE(toggle->text(), use ? QStringLiteral("Using it") : QStringLiteral("Not using"));
        QCOMPARE(toggle->toolTip(), use ? QStringLiteral("Click to ask without your screen")
                                        : QStringLiteral("Click to use your screen in this chat"));
        auto *menu = child<QToolButton>(strip(), QStringLiteral("lookAgain"))->menu();
        QStringList items;
        for (QAction *action : menu->actions())
            items << action->text();
        // The empty third entry is the separator, an action without text. The copy entry is
        // therefore the last action, which the next check uses.
        QCOMPARE(items, (QStringList{"Look at this window again", "Look at my whole screen", "",
                                     "Copy all the words on the screen"}));
        QCOMPARE(menu->actions().last()->isEnabled(), copyEnabled);
        // Builds a file name from the row's name, "no lines" giving strip-look-no-lines, so the
        // rows don't overwrite each other's pictures.
        shot(QStringLiteral("strip-look-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));

        // The toggle flips the use of the screen; the look stays.
        toggle->click();
        QCOMPARE(m->useScreen(), !use);
        QVERIFY(m->look());
        // Compares two truth values. The "Not using" status must show exactly when the row started
        // in use, since the click has just reversed that.
        QCOMPARE(child<TextLine>(strip(), QStringLiteral("status"))->text() ==
                     QStringLiteral("Not using your screen in this chat"),
                 use);
    }

    // The look-again symbol is drawn in the primary colour of the appearance shown, also after the
    // appearance changes while the panel is up.
    void lookAgainSymbolFollowsTheAppearance() {
        welcomed();
        withLook();
        ThemeKit::hvnTheme(m_view.get());
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), HvnTest::deadlineMs()));
        auto *again = child<MenuSymbolButton>(strip(), QStringLiteral("lookAgain"));
        QVERIFY(again);
        QCOMPARE(again->symbol(), QStringLiteral("arrow.clockwise"));
        // Waits for the layout to give the button its wanted size; a picture taken earlier could
        // show the symbol cut or missing.
        QTRY_COMPARE(again->size(), again->sizeHint());
        ThemeKit::Theme &theme = ThemeKit::Theme::shared();
        const ThemeKit::ThemeAppearance before = theme.appearance();
        // The theme is shared by the whole process, so its appearance is put back even if a check
        // below returns early.
        const auto back = qScopeGuard([&] { theme.setAppearance(before); });
        // The third step goes back to light, which a symbol that only ever reacts to its first
        // change would fail.
        for (bool dark : {false, true, false}) {
            theme.setAppearance(dark ? ThemeKit::ThemeAppearance::Dark : ThemeKit::ThemeAppearance::Light);
            const QColor wanted = ThemeKit::HVN::ink().resolve(dark);
            QColor drawn;
            // Draws the symbol afresh on each try and keeps the colour outside the lambda, so that
            // the failure message can name the last one seen.
            const auto off = [&] {
                drawn = symbolColour(again);
                return qAbs(drawn.red() - wanted.red()) + qAbs(drawn.green() - wanted.green()) +
                       qAbs(drawn.blue() - wanted.blue());
            };
            // The palette change reaches the widgets from the event loop.
            QTRY_VERIFY2(off() <= 12, qPrintable(drawn.name() + QStringLiteral(" drawn, ") + wanted.name() +
                                                 QStringLiteral(" wanted")));
            // The strongest pixel is fully opaque, so the colour compared above was pure ink and
            // not a blend with the ground.
            QCOMPARE(drawn.alpha(), 255);
        }
    }

    // The index picks an item from fixtureFound(). A phone number is copied and not dialled, which
    // its label says, and the date's help quotes the whole line it was found in.
    void foundItems_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("help");
        QTest::newRow("link") << 0 << "example.org"
                              << "Open https://example.org/a";
        QTest::newRow("email") << 1 << "ms.lee@school.edu"
                               << "Write an email to ms.lee@school.edu";
        QTest::newRow("phone") << 2 << "555-0134 (copy)"
                               << "Copy this phone number";
        QTest::newRow("date") << 3 << "Remind me · Friday"
                              << "Add “Essay due Friday” to your to-dos with a reminder";
    }
    void foundItems() {
        QFETCH(int, index);
        QFETCH(QString, label);
        QFETCH(QString, help);
        // A copy, because the list it comes from is a temporary that is gone after this statement.
        const Found item = fixtureFound().at(index);
        QCOMPARE(FoundRow::label(item), label);
        QCOMPARE(FoundRow::help(item), help);
    }

    void foundRowButtonsUseTheirItem() {
        welcomed();
        // A link without an address: the help text falls back to the text shown on the screen.
        Found bare(Found::Kind::Link, QStringLiteral("example.net"), std::nullopt, std::nullopt, QString());
        QCOMPARE(FoundRow::help(bare), QStringLiteral("Open example.net"));
        ScreenLook look = fixtureLook();
        look.found = fixtureFound();
        withLook(look);
        shot(QStringLiteral("look-in-use"));
        FoundRow *row = m_view->foundRow();
        QVERIFY(row->isVisibleTo(m_view.get()));
        QList<CapsuleButton *> buttons = row->findChildren<CapsuleButton *>();
        // One button per item, in the order of the list, so the positions used below are those of
        // fixtureFound().
        QCOMPARE(buttons.size(), 4);
        buttons.at(2)->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("555-0134"));
        // The date button adds one to-do and switches to the To-dos tab, so the test has to go
        // back to Ask before it looks at the found row again.
        buttons.at(3)->click();
        QCOMPARE(m->data().todos.size(), 1);
        QCOMPARE(m->tab(), PanelTab::todos);

        // A look without found items: the row takes no space.
        m->setTab(PanelTab::ask);
        withLook(fixtureLook());
        QVERIFY(!m_view->foundRow()->isVisibleTo(m_view.get()));
    }

    // Capsule buttons with a symbol and a text draw the symbol before the text, also at fractional
    // text sizes (11.5).
    void capsulesDrawTheirSymbols() {
        welcomed();
        ScreenLook look = fixtureLook();
        look.found = fixtureFound();
        withLook(look);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), HvnTest::deadlineMs()));
        // Stands on its own outside the view, so no layout sizes it and the test has to do so.
        SmallButton copy(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"));
        copy.resize(copy.sizeHint());
        // Each button is paired with the space before its symbol in points: 10 for the use toggle
        // and 9 for the others. The measurement below starts at that distance.
        QList<std::pair<CapsuleButton *, qreal>> buttons{
            {&copy, 9}, {child<CapsuleButton>(strip(), QStringLiteral("useToggle")), 10}};
        for (CapsuleButton *b : m_view->foundRow()->findChildren<CapsuleButton *>())
            buttons.append({b, 9});
        for (auto [button, padding] : buttons) {
            QTRY_COMPARE(button->size(), button->sizeHint());
            // The symbol's square, before any text.
            const qreal side = ThemeKit::SymbolTable::sideFor(11.5);
            QImage image(button->size() * 3, QImage::Format_ARGB32);
            image.setDevicePixelRatio(3);
            image.fill(Qt::transparent);
            button->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            int ink = 0;
            // Counts strong pixels only in the columns of the symbol's square. At three pixels to
            // a point, a padding of 9 starts the search at column 27. The threshold of 200 keeps
            // out the weak pixels at a stroke's edge.
            for (int x = int(padding * 3); x < int((padding + side) * 3); ++x)
                for (int y = 0; y < image.height(); ++y)
                    if (image.pixelColor(x, y).alpha() > 200) ++ink;
            QVERIFY2(ink > 20, qPrintable(button->text()));
            // Room for the symbol and the 5-point gap beside the text (its lightest weight).
            const qreal text =
                QFontMetricsF(ThemeKit::HVNFont::sans(11.5, QFont::Normal)).horizontalAdvance(button->text());
            // Adds up what has to fit side by side, less one point for rounding. With a padding of
            // 9 and a text 60 wide, the button needs at least 60 + side + 5 + 18 - 1 = 82 + side.
            QVERIFY2(button->width() >= text + side + 5 + 2 * padding - 1, qPrintable(button->text()));
        }
    }

    // --- Quick actions

    void sixTilesAskWithTheirLabels() {
        welcomed();
        withLook();
        ActionGrid *grid = m_view->actionGrid();
        QList<ActionTile *> tiles = grid->tiles();
        QCOMPARE(tiles.size(), 6);
        // The order is fixed by more than looks: makeTodosAddsTheBulletLines clicks the tile at
        // index 3 and expects "Make to-dos" there.
        const QStringList titles{"Summarize",   "Explain",       "What’s next?",
                                 "Make to-dos", "Write a reply", "Quiz me"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(tiles[i]->action().title, titles[i]);
            QVERIFY(tiles[i]->isEnabled());
        }
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), HvnTest::deadlineMs()));
        // Two rows of three, each filling its column.
        QCOMPARE(tiles[0]->y(), tiles[2]->y());
        QVERIFY(tiles[3]->y() > tiles[0]->y());
        QVERIFY(tiles[1]->x() > tiles[0]->x() + tiles[0]->width());
        QVERIFY(qAbs(tiles[0]->width() - tiles[2]->width()) <= 1);

        QTest::mousePress(tiles[0], Qt::LeftButton);
        // Waited for, as the tile may reach its pressed size in steps. QCOMPARE allows for
        // rounding between two doubles.
        QTRY_COMPARE(tiles[0]->scale(), 0.97);
        QTest::mouseRelease(tiles[0], Qt::LeftButton);
        // Releasing the button asks, and two messages are there at once: the question and the
        // answer still to be filled.
        QCOMPARE(m->messages().size(), 2);
        QCOMPARE(m->messages().first().label, QStringLiteral("Summarize"));
        // The question carries two texts: the chat shows the short label, while the prompt is kept
        // as its text. The last check of this test makes sure that the prompt never reaches the
        // screen.
        QCOMPARE(m->messages().first().text, QuickAction::all().first().prompt);
        QTRY_VERIFY(!m_view->actionGrid());
        QVERIFY(m_view->conversation());
        QTRY_VERIFY(texts(m_view->conversation()).contains(QStringLiteral("Summarize")));
        QVERIFY(!texts(m_view->conversation()).contains(QuickAction::all().first().prompt));
    }

    // Tiles and the top bar's icon buttons darken under the pointer and lighten again when it leaves.
    void hoverDarkens_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("tile") << "tile";
        QTest::newRow("settings button") << "settings";
        QTest::newRow("close button") << "close";
    }
    void hoverDarkens() {
        QFETCH(QString, what);
        welcomed();
        withLook();
        // Fixed to light, since the test expects the colour to get darker under the pointer.
        ThemeKit::hvnTheme(m_view.get(), ThemeKit::ThemeAppearance::Light);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), HvnTest::deadlineMs()));
        // The cast gives the inner branches a common type; the conditional operator can't find one
        // between two different button classes by itself.
        QWidget *target = what == QStringLiteral("tile") ? m_view->actionGrid()->tiles().at(4)
                          : what == QStringLiteral("settings")
                              ? static_cast<QWidget *>(m_view->topBar()->settings())
                              : m_view->topBar()->closeButton();
        QTRY_VERIFY(target->width() > 20);
        // A point of the background, clear of the symbol and the text.
        const QPoint spot(4, target->height() / 2);
        // Parks the pointer in the lower left corner first, so the resting colour isn't read while
        // the pointer happens to be over the target.
        QTest::mouseMove(m_view.get(), QPoint(1, m_view->height() - 2));
        const QColor resting = colourAt(target, spot);
        QTest::mouseMove(target, QPoint(target->width() / 2, target->height() / 2));
        QTRY_VERIFY(colourAt(target, spot).lightness() < resting.lightness());
        const QColor hovered = colourAt(target, spot);
        // A faint highlight: a few steps, not a fill.
        QVERIFY2(distance(hovered, resting) >= 6 && distance(hovered, resting) <= 70,
                 qPrintable(resting.name() + QStringLiteral(" → ") + hovered.name()));
        QTest::mouseMove(m_view.get(), QPoint(1, m_view->height() - 2));
        // The exact resting colour has to come back, not just a lighter one.
        QTRY_COMPARE(colourAt(target, spot), resting);
    }

    // Names, window titles and the tiles' texts stay on one line, cut with an ellipsis.
    void longTitlesAreCutToOneLine() {
        welcomed();
        ScreenLook look = fixtureLook();
        // 120 wide letters are far more than the 600-point panel can hold. W and H also reach the
        // top of the line, so a text clipped without an ellipsis leaves the high ink that
        // endsInEllipsis() looks for.
        look.appName = QString(120, QLatin1Char('W'));
        look.windowTitle = QString(120, QLatin1Char('H'));
        withLook(look);
        ThemeKit::hvnTheme(m_view.get(), ThemeKit::ThemeAppearance::Light);
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), HvnTest::deadlineMs()));
        QCOMPARE(m_view->width(), 600);
        auto *toggle = child<CapsuleButton>(strip(), QStringLiteral("useToggle"));
        auto *again = child<MenuSymbolButton>(strip(), QStringLiteral("lookAgain"));
        // The buttons keep their room and stay inside the strip.
        QTRY_COMPARE(toggle->size(), toggle->sizeHint());
        QCOMPARE(again->size(), again->sizeHint());
        QVERIFY(again->mapTo(strip(), QPoint(again->width(), 0)).x() <= strip()->width());
        const QImage picture = m_view->grab().toImage();
        // Taken two points below the strip's upper edge, clear of the texts, as the colour that
        // ink is told apart from.
        const QColor ground = colourAt(strip(), QPoint(strip()->width() / 2, 2));
        for (const QString &name : {QStringLiteral("appName"), QStringLiteral("windowTitle")}) {
            TextLine *line = child<TextLine>(strip(), name);
            // As tall as the font, so the text hasn't wrapped to a second line.
            QCOMPARE(line->height(), line->fontMetrics().height());
            // The line's right edge must not pass the toggle's left one; both are mapped to the
            // strip, as they may have different parents.
            QVERIFY(line->mapTo(strip(), QPoint(line->width(), 0)).x() <=
                    toggle->mapTo(strip(), QPoint()).x());
            QVERIFY2(
                endsInEllipsis(picture, QRect(line->mapTo(m_view.get(), QPoint()), line->size()), ground),
                qPrintable(name));
        }

        // A tile with texts longer than its column.
        QWidget holder;
        // This tile isn't part of the panel's view, so its holder needs the theme applied
        // separately.
        ThemeKit::hvnTheme(&holder, ThemeKit::ThemeAppearance::Light);
        holder.setFixedSize(190, 80);
        ActionTile tile(QuickAction{QStringLiteral("long"), QString(40, QLatin1Char('W')),
                                    QString(40, QLatin1Char('H')), QStringLiteral("lightbulb"),
                                    QStringLiteral("x")},
                        &holder);
        tile.setGeometry(0, 0, 190, tile.sizeHint().height());
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder, HvnTest::deadlineMs()));
        const QImage tilePicture = holder.grab().toImage();
        const QColor tileGround = tilePicture.pixelColor(4, tile.height() / 2);
        const QFontMetrics title(ThemeKit::HVNFont::sans(12.5, QFont::DemiBold));
        const QFontMetrics detail(ThemeKit::HVNFont::sans(11, QFont::Normal));
        // Works out where the tile puts its texts: title, one point of gap and detail, centred as
        // a block. For a tile 52 high with lines of 16 and 14, that is (52 - 16 - 1 - 14) / 2 = 10
        // after rounding down.
        const int top = (tile.height() - title.height() - 1 - detail.height()) / 2;
        // The texts span from 39 to 10 points before the tile's right edge, so a tile 190 wide has
        // them in columns 39 to 179.
        const int right = tile.width() - 10;
        QVERIFY(endsInEllipsis(tilePicture,
                               QRect(QPoint(39, top + 1), QPoint(right - 1, top + title.height() - 2)),
                               tileGround));
        // The detail starts one point under the title. Both rectangles leave out a row at the top
        // and at the bottom, so that ink of the neighbouring line isn't counted.
        QVERIFY(endsInEllipsis(tilePicture,
                               QRect(QPoint(39, top + title.height() + 2),
                                     QPoint(right - 1, top + title.height() + detail.height() - 1)),
                               tileGround));
    }

    // A second look keeps the older one in the strip, and the tiles stay usable meanwhile.
    void tilesStayDuringALookAgain() {
        welcomed();
        withLook();
        Shot picture{fixtureLook().image, QStringLiteral("Mail"), QStringLiteral("Inbox"), false};
        m->setCapturer([picture](std::optional<Platform::RunningApp>, bool) -> QCoro::Task<Shot> {
            co_await QCoro::sleepFor(std::chrono::milliseconds(300));
            co_return picture;
        });
        // The first menu entry is "Look at this window again", as lookRowTexts checks.
        child<MenuSymbolButton>(strip(), QStringLiteral("lookAgain"))->menu()->actions().at(0)->trigger();
        QVERIFY(m->looking());
        QCOMPARE(strip()->face(), ScreenStrip::Face::look);
        QCOMPARE(child<TextLine>(strip(), QStringLiteral("appName"))->text(), QStringLiteral("Notes"));
        // While a look runs, looking() holds its progress text. The strip shows that text as the
        // status and keeps the older look's name beside it.
        QCOMPARE(child<TextLine>(strip(), QStringLiteral("status"))->text(), *m->looking());
        QVERIFY(m_view->actionGrid());
        for (ActionTile *tile : m_view->actionGrid()->tiles())
            QVERIFY(tile->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!m->looking(), 5000);
        QCOMPARE(child<TextLine>(strip(), QStringLiteral("appName"))->text(), QStringLiteral("Mail"));
    }

    // --- Conversation

    // A short question sits in a bubble of its own width at the trailing edge; a long one wraps inside
    // its bubble, which keeps 80 points from the leading edge.
    void questionBubbles() {
        welcomed();
        m_view->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get(), HvnTest::deadlineMs()));
        localSays({{chunk(QStringLiteral("Ok")), 0}, {streamEnd, 0}});
        m->ask(QStringLiteral("Hi?"));
        TextLine *shortOne = nullptr;
        // The assignment sits inside the condition, so each try looks the widget up again and the
        // pointer is set once it succeeds.
        QTRY_VERIFY((shortOne = child<TextLine>(m_view->conversation(), QStringLiteral("question"))));
        QTRY_COMPARE(shortOne->height(), shortOne->fontMetrics().height());
        QVERIFY(shortOne->parentWidget()->width() < 80);
        // QRect::right() is left + width - 1, so a bubble flush with its row ends at the row's
        // width less one.
        QCOMPARE(shortOne->parentWidget()->geometry().right(),
                 shortOne->parentWidget()->parentWidget()->width() - 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m->answering(), 5000);
        // Starts over only after the answer has ended, so the long question below gets a
        // conversation of its own.
        m->resetChat();
        QTRY_VERIFY(!m_view->conversation());

        QStringList words;
        for (int i = 0; i < 60; ++i)
            words << QStringLiteral("word%1").arg(i);
        m->ask(words.join(' '));
        QVERIFY(m_view->conversation());
        TextLine *question = nullptr;
        QTRY_VERIFY((question = child<TextLine>(m_view->conversation(), QStringLiteral("question"))));
        QCOMPARE(question->text(), words.join(' '));
        QWidget *bubble = question->parentWidget();
        QWidget *row = bubble->parentWidget();
        // The height settles only after the text has been wrapped at its final width, hence the
        // wait. More than two lines shows that it did wrap.
        QTRY_VERIFY(question->height() > 2 * question->fontMetrics().lineSpacing());
        // The pair of limits leaves ten points of play: a wrapped text need not fill its last few
        // points, but the bubble must use nearly the whole width it may have.
        QVERIFY(bubble->x() >= 80);
        QVERIFY(bubble->x() <= 90);
        QCOMPARE(bubble->geometry().right(), row->width() - 1);
        QVERIFY(question->geometry().bottom() < bubble->height());
        QTRY_VERIFY_WITH_TIMEOUT(!m->answering(), 5000);
        shownShot(QStringLiteral("long-question"));
    }

    void answerStreamsAndCopies() {
        welcomed();
        // The pause given with the first piece holds the answer back long enough for the
        // "Thinking…" row to be seen before any text replaces it.
        localSays(
            {{chunk(QStringLiteral("Hello")), 300}, {chunk(QStringLiteral(" there")), 0}, {streamEnd, 0}});
        m->setDraft(QStringLiteral("Hi?"));
        QTest::keyClick(m_view->inputBar()->field(), Qt::Key_Return);
        QCOMPARE(m->draft(), QString());
        QCOMPARE(m_view->inputBar()->field()->toPlainText(), QString());
        QVERIFY(m_view->conversation());
        QTRY_VERIFY(texts(m_view->conversation()).contains(QStringLiteral("Thinking…")));
        QCOMPARE(m_view->inputBar()->button()->toolTip(), QStringLiteral("Stop"));
        QVERIFY(m_view->topBar()->newChat()->isVisibleTo(m_view->topBar()));
        shot(QStringLiteral("thinking"));
        QTRY_VERIFY_WITH_TIMEOUT(!m->answering(), 5000);
        QTRY_VERIFY(texts(m_view->conversation()).contains(QStringLiteral("Hello there")));
        QCOMPARE(m_view->inputBar()->button()->toolTip(), QStringLiteral("Ask (Return)"));
        shot(QStringLiteral("answer"));

        auto *copy = child<SmallButton>(m_view->conversation(), QStringLiteral("copy"));
        QVERIFY(copy);
        QCOMPARE(copy->text(), QStringLiteral("Copy"));
        copy->click();
        QCOMPARE(copy->text(), QStringLiteral("Copied"));
        QCOMPARE(copy->symbol(), QStringLiteral("checkmark"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Hello there"));
        // This answer came from a plain question, so no to-dos are offered; compare
        // makeTodosAddsTheBulletLines, where the tile leads to the offer.
        QVERIFY(!child<SmallButton>(m_view->conversation(), QStringLiteral("addTodos")));

        // New chat empties it and moves the focus.
        const int tick = m->focusTick();
        m_view->topBar()->newChat()->click();
        QVERIFY(m->messages().isEmpty());
        QCOMPARE(m->focusTick(), tick + 1);
        QTRY_VERIFY(!m_view->conversation());
    }

    void stopKeepsWhatWasWritten() {
        welcomed();
        // Neither the closing events nor the end of the response are sent, so the answer can only
        // end through the button.
        localSays({{chunk(QStringLiteral("Part one")), 0}}, false);
        m->ask(QStringLiteral("Long one"));
        // The text has to arrive before the stop, or there would be nothing to keep.
        QTRY_VERIFY_WITH_TIMEOUT(m->messages().last().text == QStringLiteral("Part one"), 5000);
        m_view->inputBar()->button()->click();
        QTRY_VERIFY(!m->answering());
        QCOMPARE(m->messages().last().text, QStringLiteral("Part one\n\n(Stopped)"));
        QTRY_VERIFY(texts(m_view->conversation()).contains(QStringLiteral("Part one\n\n(Stopped)")));
        QVERIFY(child<SmallButton>(m_view->conversation(), QStringLiteral("copy")));
        shot(QStringLiteral("stopped"));
    }

    void failedAnswerShowsANoticeWithoutCopy() {
        welcomed();
        // The list of models still answers, so the model counts as reachable, and only the request
        // for the chat fails.
        m_local->onRequest([](const FakeHttpServer::Request &r) {
            if (r.path == "/v1/models") return FakeHttpServer::answer(200, "{\"data\":[{\"id\":\"tiny\"}]}");
            return FakeHttpServer::answer(500, "{\"error\":\"broken\"}");
        });
        m->ask(QStringLiteral("Hi"));
        QTRY_VERIFY_WITH_TIMEOUT(!m->answering(), 5000);
        QVERIFY(m->messages().last().failed);
        QTRY_VERIFY(texts(m_view->conversation()).contains(m->messages().last().text));
        QVERIFY(!child<SmallButton>(m_view->conversation(), QStringLiteral("copy")));
        shot(QStringLiteral("failed"));
    }

    void makeTodosAddsTheBulletLines() {
        welcomed();
        withLook();
        localSays({{chunk(QStringLiteral("- Write intro\n- Find sources\n- Proofread")), 0}, {streamEnd, 0}});
        m_view->actionGrid()->tiles().at(3)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m->answering(), 5000);
        QVERIFY(m->messages().last().offerTodos);
        SmallButton *add = nullptr;
        QTRY_VERIFY((add = child<SmallButton>(m_view->conversation(), QStringLiteral("addTodos"))));
        QCOMPARE(add->text(), QStringLiteral("Add 3 to my to-dos"));
        shot(QStringLiteral("offer-todos"));
        add->click();
        // Read through the same pointer after the click, so the button changes in place. Being
        // disabled then, it can't add the same three to-dos twice.
        QCOMPARE(add->text(), QStringLiteral("Added 3 to your to-dos"));
        QVERIFY(!add->isEnabled());
        QCOMPARE(m->data().todos.size(), 3);
    }

    void conversationHeightIsClampedAndFollowsTheEnd() {
        welcomed();
        m_view->show();
        localSays({{chunk(QStringLiteral("Ok")), 0}, {streamEnd, 0}});
        m->ask(QStringLiteral("Short"));
        QTRY_VERIFY_WITH_TIMEOUT(!m->answering(), 5000);
        Conversation *c = m_view->conversation();
        // Strict on both sides, so the short chat takes its height from its content and not from
        // either limit.
        QTRY_VERIFY(c->height() > Conversation::minHeight);
        QVERIFY(c->height() < Conversation::maxHeight);
        QStringList many;
        for (int i = 1; i <= 40; ++i)
            many << QStringLiteral("Line %1 of a long answer").arg(i);
        // Changes the answer for the next question only. The conversation widget stays the same
        // across questions, so the pointer c remains in use.
        localSays({{chunk(many.join('\n')), 0}, {streamEnd, 0}});
        m->ask(QStringLiteral("Long"));
        QTRY_VERIFY_WITH_TIMEOUT(!m->answering(), 5000);
        QTRY_COMPARE(c->height(), Conversation::maxHeight);
        QTRY_VERIFY(c->verticalScrollBar()->maximum() > 0);
        // At its maximum, the bar shows the end of the chat: the view has followed the new text
        // down.
        QTRY_COMPARE(c->verticalScrollBar()->value(), c->verticalScrollBar()->maximum());
        m_view->hide();
    }

    // A streamed answer of bullet lines at the panel's width, short, or much longer than the chat's
    // own height: once it ends, its last line is in view and nothing blank follows the end of the
    // message; a short one has no scroll bar.
    void answerEndsInView_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("2 lines") << 2 << false;
        QTest::newRow("2 lines, stopped") << 2 << true;
        QTest::newRow("60 lines") << 60 << false;
        QTest::newRow("400 lines") << 400 << false;
    }
    void answerEndsInView() {
        QFETCH(int, lines);
        QFETCH(bool, stopped);
        welcomed();
        m_view->show();
        QList<FakeHttpServer::Piece> pieces;
        // Sends one line per piece, so the view has to lay the answer out again as it grows. The
        // last line has no line break, which gives lines - 1 breaks in all.
        for (int i = 1; i <= lines; ++i)
            pieces.append({chunk(QStringLiteral("- Line %1 of the answer, which says a little more about the "
                                                "cell than fits on one line of the panel.%2")
                                     .arg(i)
                                     .arg(i < lines ? QStringLiteral("\n") : QString())),
                           0});
        if (!stopped) pieces.append({streamEnd, 0});
        localSays(pieces, !stopped);
        m->ask(QStringLiteral("Tell me"));
        if (stopped) {
            // Stops only once the whole text is there. For two lines that means one line break and
            // the final "panel."; either sign alone could be true while a piece is still on its
            // way.
            QTRY_VERIFY_WITH_TIMEOUT(m->messages().last().text.count(u'\n') == lines - 1 &&
                                         m->messages().last().text.endsWith(QStringLiteral("panel.")),
                                     5000);
            m->stop();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!m->answering(), 10000);
        QVERIFY(m->messages().last().done);
        Conversation *c = m_view->conversation();
        QScrollBar *bar = c->verticalScrollBar();
        // Looked up afresh on each use, because rows may be replaced while an answer streams in.
        const auto lastRow = [&] { return c->rows().isEmpty() ? nullptr : c->rows().last(); };
        // The answer's blocks as laid out; the last one holds its last line.
        const auto lastBlock = [&]() -> QWidget * {
            // A text that differs from the store's means the view hasn't caught up yet. Null then
            // makes the wait below go on instead of measuring an older layout.
            MarkdownView *text = lastRow() ? shown<MarkdownView>(lastRow()) : nullptr;
            if (!text || text->text() != m->messages().last().text) return nullptr;
            QLayout *stack = text->layout();
            return stack->count() > 0 ? stack->itemAt(stack->count() - 1)->widget() : nullptr;
        };
        const auto bottomIn = [&](QWidget *w) { return w->mapTo(c->viewport(), QPoint(0, w->height())).y(); };
        // Laid out: each row as tall as its width needs (a squeezed row would fit any viewport).
        const auto laidOut = [&] {
            const QList<MessageRow *> rows = c->rows();
            return std::all_of(rows.begin(), rows.end(), [](MessageRow *row) {
                return row->height() == row->heightForWidth(row->width());
            });
        };
        // Waits for three things together: the full text, the button that comes with a finished
        // answer, and settled row heights. The measurements after this line would mean little
        // without them.
        QTRY_VERIFY(lastBlock() && shown<SmallButton>(lastRow()) && laidOut());
        // As tall as the rows up to the cap, and scrolling beyond it.
        const int content = c->column()->heightForWidth(c->contentsRect().width());
        QTRY_COMPARE(c->height(), std::min(content, int(Conversation::maxHeight)));
        // The end of the message is the end of what the viewport shows, less the column's 4-point
        // margin.
        QTRY_COMPARE(c->viewport()->height() - bottomIn(lastRow()), 4);
        QWidget *block = lastBlock();
        const int lineBottom = bottomIn(block);
        QVERIFY(lineBottom <= c->viewport()->height());
        // The bottom of the last line is in view by the check before, and one line further up must
        // not lie above the viewport, so the line is seen whole.
        QVERIFY(lineBottom - block->fontMetrics().lineSpacing() >= 0);
        // Every answer's text is as tall as its width needs.
        MarkdownView *text = shown<MarkdownView>(lastRow());
        QCOMPARE(text->height(), text->heightForWidth(text->width()));
        if (lines == 2) {
            QCOMPARE(bar->maximum(), 0);
            QVERIFY(!bar->isVisible());
            QVERIFY(c->height() < Conversation::maxHeight);
            // Without scrolling the column fills the viewport exactly, so no blank space is left
            // under a short chat.
            QCOMPARE(c->column()->height(), c->viewport()->height());
        } else {
            QCOMPARE(c->height(), Conversation::maxHeight);
            QVERIFY(bar->maximum() > 0);
            QCOMPARE(bar->value(), bar->maximum());
            // Measured at the column's own width this time, since a scroll bar may leave it
            // narrower than the chat's inner width used above.
            QCOMPARE(c->column()->height(), c->column()->heightForWidth(c->column()->width()));
        }
        m_view->hide();
    }

    // --- Input bar and footer

    void sendButtonAndPlaceholder() {
        welcomed();
        InputBar *bar = m_view->inputBar();
        QCOMPARE(bar->field()->placeholderText(), QStringLiteral("Ask me anything…"));
        withLook();
        QCOMPARE(bar->field()->placeholderText(), QStringLiteral("Ask about your screen, or anything…"));
        // The look is still in the store; the placeholder goes by whether it is used.
        m->setUseScreen(false);
        QCOMPARE(bar->field()->placeholderText(), QStringLiteral("Ask me anything…"));

        QTest::keyClicks(bar->field(), QStringLiteral("  "));
        QCOMPARE(m->draft(), QStringLiteral("  "));
        QVERIFY(!bar->button()->isEnabled());
        QTest::keyClick(bar->field(), Qt::Key_Return);
        QVERIFY(m->messages().isEmpty());
        // Return on a draft of spaces neither sends nor clears it, and it adds no line break to
        // the text.
        QCOMPARE(m->draft(), QStringLiteral("  "));
        QTest::keyClicks(bar->field(), QStringLiteral("x"));
        QVERIFY(bar->button()->isEnabled());
        QCOMPARE(bar->button()->toolTip(), QStringLiteral("Ask (Return)"));

        // The field grows to five lines, then scrolls.
        m->setDraft(QString());
        const int one = bar->field()->height();
        m->setDraft(QStringLiteral("1\n2\n3"));
        QVERIFY(bar->field()->height() > one);
        m->setDraft(QStringLiteral("1\n2\n3\n4\n5"));
        // Five lines set the limit, and seven must come out exactly as high.
        const int five = bar->field()->height();
        m->setDraft(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
        QCOMPARE(bar->field()->height(), five);
    }

    // Typed text that wraps grows the field line by line up to five lines; past that the field keeps
    // its height and scrolls, the line being typed in view.
    void fieldScrollsPastFiveLines() {
        welcomed();
        // In a window sized by its content, as the panel holds the view.
        QWidget panel;
        auto *layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(m_view.get());
        // Takes the view out of the local panel on each way out of the test, also after a failed
        // check. The guard is declared after the panel and so runs before the panel's destructor,
        // which would otherwise delete the view too.
        const auto release = qScopeGuard([this] { m_view->setParent(nullptr); });
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel, HvnTest::deadlineMs()));
        const int panelHeight = panel.height();
        const int barHeight = m_view->inputBar()->height();
        QuestionField *field = m_view->inputBar()->field();
        field->setFocus();
        const int one = field->height();
        const int line = field->fontMetrics().lineSpacing();
        QList<int> heights;
        QString typed;
        while (field->lines() <= 7) {
            const int before = field->lines();
            QTest::keyClicks(field, QStringLiteral("word "));
            typed += QStringLiteral("word ");
            if (field->lines() != before) heights << field->height();
        }
        QCOMPARE(m->draft(), typed);
        // Lines 2 to 5 each add a line's height, the 6th, 7th and 8th add nothing.
        QCOMPARE(heights.size(), 7);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(heights.at(i) - one >= (i + 1) * line - 1 && heights.at(i) - one <= (i + 1) * line + 1,
                     qPrintable(QStringLiteral("line %1: %2").arg(i + 2).arg(heights.at(i))));
        QCOMPARE(heights.at(4), heights.at(3));
        QCOMPARE(heights.at(6), heights.at(3));
        QTRY_COMPARE(field->height(), heights.at(3));
        QScrollBar *bar = field->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // At the end of its range, so the newest line is the one in view; the check of the
        // cursor's rectangle confirms that for the place being typed at.
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(field->viewport()->rect().contains(field->cursorRect()));
        // Back to the start: the first line scrolls into view.
        QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), 0);
        QVERIFY(field->viewport()->rect().contains(field->cursorRect()));
        // The bar grows with the field, and the panel with the bar.
        QTRY_COMPARE(m_view->inputBar()->height(), field->height() + 12 + 14);
        // The panel must have grown by exactly as much as the bar, so no other part gave up or
        // took height.
        QTRY_COMPARE(panel.height(), panelHeight + m_view->inputBar()->height() - barHeight);
        // Emptied, it is one line again.
        m->setDraft(QString());
        QTRY_COMPARE(field->height(), one);
        QTRY_COMPARE(panel.height(), panelHeight);
    }

    void footer_data() {
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QString>("hint");
        QTest::newRow("alt space") << Shortcut::optionSpace << true << "Alt Space opens and closes me";
        // shiftCmdSpace reads "Shift Ctrl Space": here Ctrl stands where the enumerator says Cmd.
        QTest::newRow("shift ctrl space")
            << Shortcut::shiftCmdSpace << true << "Shift Ctrl Space opens and closes me";
        QTest::newRow("off") << Shortcut::off << true << "";
        QTest::newRow("alt space not registered")
            << Shortcut::optionSpace << false << "Alt Space isn’t available. Change it in Settings.";
    }
    void footer() {
        QFETCH(Shortcut, shortcut);
        QFETCH(bool, registered);
        QFETCH(QString, hint);
        Settings s = m->data().settings;
        s.shortcut = shortcut;
        s.useClaude = true; // without a stored key it is still the on-device model
        m->setSettings(s);
        if (!registered) m->setShortcutProblem(QStringLiteral("Another app already uses Alt Space."));
        const auto clear = qScopeGuard([this] { m->setShortcutProblem(std::nullopt); });
        Footer *f = m_view->footer();
        QCOMPARE(f->hint(), hint);
        // The whole hint fits beside the model's line in the 600-point panel.
        QVERIFY(f->minimumSizeHint().width() <= 600);
        QCOMPARE(f->model(), QStringLiteral("On-device AI · stays on this computer"));
        QCOMPARE(f->symbol(), QStringLiteral("lock.fill"));
        // The setting was already on, so the stored key is what completes the switch: the model's
        // line and its symbol change at once, without a new view.
        m->setHasClaudeKey(true);
        QCOMPARE(f->model(), QStringLiteral("Claude · uses your API key"));
        QCOMPARE(f->symbol(), QStringLiteral("cloud"));
    }
};

// Makes a QApplication, which widgets need; QTEST_GUILESS_MAIN would only make a core application.
QTEST_MAIN(TstScreenPanel)
#include "tst_screen_panel.moc"
