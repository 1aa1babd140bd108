/*
 * Keeps the state behind the panel and runs three asynchronous jobs on it: the first key read, a
 * look at the screen and an answer. The jobs are static coroutines that hold the object through a
 * QPointer and test it after a wait, because it may be destroyed meanwhile. A look publishes its
 * picture, then its words, and a question asked in between waits for them. An answer is tied to
 * one message id and one cancel token, so resetChat() can abandon it without it disturbing the
 * next conversation. Changes to settings and to-dos go through setData(), which saves before it
 * signals.
 */
#include "ScreenKit/Core/Assistant.h"

#include "Platform/Graphemes.h"
#include "Platform/KeychainError.h"
#include "Platform/LocalModelError.h"
#include "Platform/NetworkError.h"
#include "Platform/SafeLink.h"
#include "ScreenKit/Capture/Capture.h"
#include "ScreenKit/Capture/CaptureError.h"
#include "ScreenKit/Capture/Reader.h"
#include "ScreenKit/Core/AppleChat.h"
#include "ScreenKit/Core/BrainError.h"
#include "ScreenKit/Core/Bullets.h"
#include "ScreenKit/Core/ClaudeChat.h"
#include "ScreenKit/Core/Keychain.h"
#include "ScreenKit/Core/Notify.h"
#include "ScreenKit/Core/QuickAction.h"
#include "ScreenKit/Core/Storage.h"
#include "ScreenKit/Core/WallClock.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTimer>
#include <chrono>
#include <coroutine>

namespace ScreenKit {

using namespace std::chrono_literals;
namespace LocalModel = Platform::LocalModelClient;

namespace {

const QString lookingText = QStringLiteral("Looking at your screen…");
const QString readingText = QStringLiteral("Reading your screen…");

// An empty string counts as no key, both for the hasClaudeKey flag and for choosing the back-end
// in runAnswer().
bool storedKey(const std::optional<QString> &key) {
    return key && !key->isEmpty();
}

// The sentence a failed answer shows.
QString describe(const std::exception_ptr &error) {
    // Rethrowing is how the stored error's type is recovered. The handlers are tried in order, so
    // the specific types must stay ahead of std::exception. The pointer must not be null:
    // std::rethrow_exception has no defined result for that.
    try {
        std::rethrow_exception(error);
    } catch (const BrainError &e) {
        return e.description();
    } catch (const Platform::NetworkError &e) {
        return e.description();
    } catch (const Platform::LocalModelError &e) {
        return AppleChat::explain(e);
    } catch (const Platform::KeychainError &e) {
        return e.description();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Something went wrong. Try again.");
}

// The on-device road's sentence for a model that isn't there.
QString unavailableText(LocalModel::Availability availability) {
    return LocalModel::reasonText(availability) + QStringLiteral(" Or add a Claude API key in Settings.");
}

// Nothing answered, or the answer broke off: the network layer's own words ("Connection refused")
// tell a student nothing.
std::optional<Platform::NetworkError> lostTouch(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const Platform::NetworkError &e) {
        // A cancelled request is not a lost connection. It yields nullopt here, which sends
        // runAnswer() to its stop notice instead of a connection message.
        if (e.kind() != Platform::NetworkError::Kind::cancelled) return e;
    } catch (...) {
    }
    return std::nullopt;
}

bool isCancellation(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const Platform::NetworkError &e) {
        return e.kind() == Platform::NetworkError::Kind::cancelled;
    } catch (...) {
    }
    return false;
}

// A keyring failure reads the same as no stored key, so the caller goes on to the on-device model
// instead of failing.
QCoro::Task<std::optional<QString>> readClaudeKey() {
    try {
        co_return co_await Keychain::getAsync(Keychain::claudeKeyAccount);
    } catch (const Platform::KeychainError &) {
        co_return std::nullopt;
    }
}

// Suspends until the token fires or the time has passed, whichever comes first; the coroutine goes on
// from the event loop, never inside the token's signal or the timer's.
struct CancelledOrElapsed {
    // Not owned: the awaiting coroutine must hold its own share of the token for the whole wait.
    Platform::Cancellation *token;
    int ms;

    // A token that has already fired sends no further signal to wait for, so the coroutine goes
    // straight on without suspending.
    bool await_ready() const { return token->isCancelled(); }
    void await_suspend(std::coroutine_handle<> waiting) const {
        // The receiver of both the signal and the timer. Deleting it drops whichever of the two
        // did not fire.
        auto *context = new QObject;
        // Shared because the lambda is copied into both connections. deleteLater() leaves the
        // context alive for a moment, so the second source could still fire, and resuming the same
        // coroutine twice is undefined.
        auto fired = std::make_shared<bool>(false);
        const auto wake = [context, fired, waiting] {
            if (*fired) return;
            *fired = true;
            context->deleteLater();
            // The application is the context for this last hop, since the wait's own context
            // object is about to be deleted and would take the pending resume with it.
            QTimer::singleShot(0, QCoreApplication::instance(), [waiting] { waiting.resume(); });
        };
        QObject::connect(token, &Platform::Cancellation::cancelled, context, wake);
        QTimer::singleShot(ms, context, wake);
    }
    void await_resume() const {}
};

// The cancel token lives as long as its last holder, and goes from the event loop: a holder may let
// go while the token is still sending its signal.
std::shared_ptr<Platform::Cancellation> newToken() {
    return {new Platform::Cancellation, [](Platform::Cancellation *c) { c->deleteLater(); }};
}

// A new to-do of this title (trimmed), or none for a blank one.
std::optional<Todo> made(const QString &title, const QDateTime &created, std::optional<QDateTime> due,
                         std::optional<QDateTime> remindAt, std::optional<QString> from) {
    // The title is stored trimmed and decides whether there is a to-do at all: "  Essay " becomes
    // "Essay", while "   " gives nullopt.
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    Todo todo;
    todo.title = trimmed;
    todo.created = created;
    todo.due = std::move(due);
    todo.remindAt = std::move(remindAt);
    // A window without a name is no source.
    if (from && !from->trimmed().isEmpty()) todo.from = std::move(from);
    return todo;
}

} // namespace

Assistant::Assistant(QObject *parent)
    : QObject(parent)
    , m_capturer(
          [](std::optional<Platform::RunningApp> app, bool whole) { return Capture::take(app, whole); }) {
    // The loaded data is assigned directly, not through setData(), so starting up neither writes
    // the file back nor emits a signal.
    const Storage::Loaded loaded = Storage::read();
    m_data = loaded.data;
    m_setAsideOnSave = loaded.unreadable;
    // The keyring answers asynchronously on the main thread: hasClaudeKey follows when it has.
    readKeyAtStart(QPointer<Assistant>(this));
}

QCoro::Task<> Assistant::readKeyAtStart(QPointer<Assistant> self) {
    const std::optional<QString> key = co_await readClaudeKey();
    // The keyring may answer after the settings window has already set the flag. That newer value
    // wins, and the late answer is dropped.
    if (self && !self->m_keyAssigned) self->setHasClaudeKey(storedKey(key));
}

Assistant::~Assistant() {
    // The answer coroutine has its own share of the token and may outlive this object. Cancelling
    // asks it to end, and its QPointer check then keeps it from touching the store.
    if (m_task) m_task->cancel();
}

// --- Stored data

void Assistant::setData(AppData data) {
    if (data == m_data) return;
    // Taken before the data is replaced, because usingClaude() depends on the settings inside it.
    const bool aiBefore = usingClaude();
    m_data = std::move(data);
    if (m_setAsideOnSave) {
        // A file we could not read may still matter to its owner: keep it beside the new one.
        if (!Storage::setAside()) {
            // The change lives in memory only here. The unreadable file is not overwritten, and
            // because the flag stays set, the next change tries to set it aside again.
            emit dataChanged();
            return;
        }
        m_setAsideOnSave = false;
    }
    Storage::save(m_data);
    emit dataChanged();
    // Switching Claude on or off can make the on-device model's problem matter or stop mattering,
    // so aiProblem() is compared again.
    if (aiBefore != usingClaude()) noteAiProblem();
}

void Assistant::setSettings(const Settings &settings) {
    // Edits are made on a copy of the whole data, so setData() can compare old with new and do the
    // saving and signalling in one place.
    AppData data = m_data;
    data.settings = settings;
    setData(std::move(data));
}

// --- Plain properties

void Assistant::setLook(std::optional<ScreenLook> look) {
    m_look = std::move(look);
    emit lookChanged();
}

void Assistant::assignUseScreen(bool on) {
    if (on == m_useScreen) return;
    m_useScreen = on;
    emit useScreenChanged();
}

void Assistant::setLooking(std::optional<QString> text) {
    if (text == m_looking) return;
    m_looking = std::move(text);
    emit lookingChanged();
}

void Assistant::setLookProblem(std::optional<QString> problem) {
    if (problem == m_lookProblem) return;
    m_lookProblem = std::move(problem);
    emit lookProblemChanged();
}

void Assistant::setNeedsPermission(bool needs) {
    if (needs == m_needsPermission) return;
    m_needsPermission = needs;
    emit needsPermissionChanged();
}

void Assistant::setAnswering(bool on) {
    if (on == m_answering) return;
    m_answering = on;
    emit answeringChanged();
}

void Assistant::setTab(PanelTab tab) {
    if (tab == m_tab) return;
    m_tab = tab;
    emit tabChanged();
}

void Assistant::setDraft(QString draft) {
    if (draft == m_draft) return;
    m_draft = std::move(draft);
    emit draftChanged();
}

void Assistant::setFocusTick(int tick) {
    if (tick == m_focusTick) return;
    m_focusTick = tick;
    emit focusTickChanged();
}

void Assistant::setShortcutProblem(std::optional<QString> problem) {
    if (problem == m_shortcutProblem) return;
    m_shortcutProblem = std::move(problem);
    emit shortcutProblemChanged();
}

void Assistant::setHasClaudeKey(bool has) {
    // Set even when the value is unchanged: a caller confirming "no key" must also outrank the
    // first keyring read that is still under way.
    m_keyAssigned = true;
    if (has == m_hasClaudeKey) return;
    m_hasClaudeKey = has;
    emit hasClaudeKeyChanged();
    noteAiProblem();
}

void Assistant::setLastApp(std::optional<Platform::RunningApp> app) {
    if (app == m_lastApp) return;
    m_lastApp = std::move(app);
    emit lastAppChanged();
}

// --- Derived

bool Assistant::usingClaude() const {
    // Needs both the user's choice and a key. A stored key with the setting off still means the
    // on-device model.
    return m_data.settings.useClaude && m_hasClaudeKey;
}

int Assistant::openTodos() const {
    return int(
        std::count_if(m_data.todos.cbegin(), m_data.todos.cend(), [](const Todo &t) { return !t.done; }));
}

std::optional<QString> Assistant::aiProblem() const {
    if (usingClaude()) return std::nullopt;
    // An availability that was never probed is unknown, not a problem, so nothing is reported
    // until setAvailability() has run.
    if (!m_availability || *m_availability == LocalModel::Availability::available) return std::nullopt;
    return unavailableText(*m_availability);
}

void Assistant::setAvailability(LocalModel::Availability availability) {
    m_availability = availability;
    noteAiProblem();
}

void Assistant::noteAiProblem() {
    // aiProblem() is derived from the settings, the key flag and the probe, so no single setter
    // knows when it changes. Comparing with the last announced value gives one signal per real
    // change, whichever input moved.
    const std::optional<QString> now = aiProblem();
    if (now == m_shownAiProblem) return;
    m_shownAiProblem = now;
    emit aiProblemChanged();
}

QCoro::Task<> Assistant::refreshAiAvailability() {
    QPointer<Assistant> self(this);
    const LocalModel::Availability availability = co_await LocalModel::availability();
    if (self) self->setAvailability(availability);
}

// --- Looking at the screen

QCoro::Task<> Assistant::lookAtScreen(std::optional<bool> whole) {
    return runLook(QPointer<Assistant>(this), whole);
}

QCoro::Task<> Assistant::runLook(QPointer<Assistant> self, std::optional<bool> whole) {
    // m_looking doubles as the busy flag. It is set below before the first wait, so a second call
    // during a look returns here and leaves the conversation alone.
    if (self->m_looking) co_return;
    self->resetChat();
    self->setLookProblem(std::nullopt);
    // Refused access ends the look before m_looking is set. The old picture is dropped too, so no
    // question can be asked about it.
    if (!Capture::allowed()) {
        self->setNeedsPermission(true);
        self->setLook(std::nullopt);
        self->assignUseScreen(false);
        Capture::askPermission();
        co_return;
    }
    self->setNeedsPermission(false);
    self->setLooking(lookingText);

    // Copied before the wait: the front application and the settings may change while the picture
    // is being taken, and the icon used later must belong to the same application as the picture.
    const std::optional<Platform::RunningApp> app = self->m_lastApp;
    // An explicit argument beats the setting: false takes the window even when the settings say
    // screen, and nullopt follows them.
    const bool wholeScreen = whole.value_or(self->m_data.settings.look == LookMode::screen);
    std::optional<Shot> shot;
    std::optional<QString> problem;
    bool refused = false;
    try {
        QCoro::Task<Shot> taking = self->m_capturer(app, wholeScreen);
        shot = co_await std::move(taking);
    } catch (const CaptureError &e) {
        refused = e.kind() == CaptureError::Kind::NoPermission;
        problem = e.description();
    } catch (const std::exception &e) {
        problem = QString::fromUtf8(e.what());
    }
    if (!self) co_return;
    if (!shot) {
        // A refusal shows up as the permission state rather than as a sentence; the other failures
        // set lookProblem instead.
        if (refused)
            self->setNeedsPermission(true);
        else
            self->setLookProblem(problem);
        self->setLook(std::nullopt);
        self->assignUseScreen(false);
        // Clearing this lets the next look start and releases a question waiting in runAnswer().
        self->setLooking(std::nullopt);
        co_return;
    }

    std::optional<QImage> icon;
    if (app && !app->icon.isNull()) icon = app->icon;
    ScreenLook look{shot->image, shot->app, shot->title, icon, shot->whole, {}, {}};
    // The picture is published before its text is read, so it can be shown during the reading. A
    // second setLook() below adds the words.
    self->setLook(look);
    self->assignUseScreen(true);

    self->setLooking(readingText);
    const QStringList lines = co_await Reader::lines(shot->image);
    if (!self) co_return;
    look.lines = lines;
    // Dates are found relative to now(), so a clock set with setClock() applies here as well.
    look.found = Reader::found(lines, self->now());
    look.pack();
    // Published whatever the look is now: a look cleared meanwhile comes back with its words.
    self->setLook(look);
    // Must come after setLook(): a question waiting on m_looking goes on once this is cleared, and
    // its chat copies the look, which by then has to carry the words.
    self->setLooking(std::nullopt);
}

// --- The conversation

void Assistant::setMessages(QList<ChatMessage> messages) {
    if (messages == m_messages) return;
    m_messages = std::move(messages);
    emit messagesChanged();
}

void Assistant::resetChat() {
    // The old coroutine may still be running after this. With its id forgotten and its message
    // gone, its late setText() and finish() calls find nothing to change, and its own shares keep
    // its token and chat alive until it ends.
    if (m_task) m_task->cancel();
    m_task.reset();
    m_answeringID.reset();
    setAnswering(false);
    m_chat.reset();
    if (!m_messages.isEmpty()) {
        m_messages.clear();
        emit messagesChanged();
    }
}

void Assistant::setUseScreen(bool on) {
    // Without a look there is nothing to talk about, so a request for on becomes off. If it was
    // off already, the conversation is not reset.
    const bool wanted = m_look ? on : false;
    if (wanted == m_useScreen) return;
    assignUseScreen(wanted);
    resetChat();
}

void Assistant::copyScreenText() {
    if (!m_look) return;
    const QString text = m_look->text();
    if (text.isEmpty()) return;
    copy(text);
}

void Assistant::copy(const QString &text) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void Assistant::ask(const QString &question, const std::optional<QString> &label) {
    const QString trimmed = question.trimmed();
    if (trimmed.isEmpty()) return;
    if (m_answering) return;
    // A quick action asks its own prompt: what the student was typing stays in the field.
    if (!label) setDraft(QString());
    setTab(PanelTab::ask);

    bool offerTodos = label == QuickAction::makeTodosTitle;
    // A question in the user's own words also earns the to-do offer if it contains one of these
    // strings in any case: "Which TASKS are due?" matches "tasks", while "Explain this task" does
    // not.
    if (!offerTodos) {
        const QString lower = trimmed.toLower();
        for (const char *word : {"to-do", "todo", "to do list", "tasks", "checklist"})
            if (lower.contains(QLatin1String(word))) offerTodos = true;
    }
    m_messages.append(ChatMessage(ChatMessage::Role::user, trimmed, label));
    // An empty assistant message is added at once as the place where the answer will stream. Its
    // id is the only link between the coroutine and the message, since the list may change in the
    // meantime.
    const ChatMessage answer(ChatMessage::Role::assistant, QString(), std::nullopt, false, false, offerTodos);
    m_messages.append(answer);
    emit messagesChanged();

    m_answeringID = answer.id;
    setAnswering(true);
    // Each question gets a new token, because a cancelled one stays cancelled and would end the
    // next answer at once.
    m_task = newToken();
    runAnswer(QPointer<Assistant>(this), answer.id, trimmed, m_task);
}

void Assistant::stop() {
    // Only signals. runAnswer() closes the message and clears the answering state, and m_chat
    // stays, so the conversation can go on.
    if (m_task) m_task->cancel();
}

QCoro::Task<> Assistant::runAnswer(QPointer<Assistant> self, QUuid answerId, QString question,
                                   std::shared_ptr<Platform::Cancellation> cancel) {
    if (!self) co_return;
    // Let the ask that started us return first: every change below happens from the event loop.
    // Named, not braced inside the co_await expression, where g++ 12 may destroy a value twice.
    const CancelledOrElapsed turn{cancel.get(), 0};
    co_await turn;
    if (!self) co_return;

    // A question asked during a look waits for the finished look; a stop ends the wait at once.
    const CancelledOrElapsed pause{cancel.get(), 100};
    // The look sends no signal to this coroutine, so its flag is polled every 100 ms. Both self
    // and the token are tested again on each round, as either may have gone during the pause.
    while (self && self->m_looking && !cancel->isCancelled())
        co_await pause;
    if (!self) co_return;

    // Closes the message of an answer that did not succeed. A null error is allowed only when the
    // token is cancelled, because the other branch hands it to describe(), which rethrows it.
    const auto ended = [&](const std::exception_ptr &error) {
        const QString sofar = self->textOf(answerId);
        if (cancel->isCancelled() || (error && isCancellation(error))) {
            // Text that already streamed is kept and counts as a normal message with "(Stopped)"
            // below it. With nothing streamed, the message is only "Stopped." and is marked
            // failed.
            if (!sofar.isEmpty())
                self->finish(answerId, sofar + QStringLiteral("\n\n(Stopped)"), false);
            else
                self->finish(answerId, QStringLiteral("Stopped."), true);
        } else {
            self->finish(answerId, describe(error), true);
        }
    };
    // A cancelled answer ends before it makes a back-end: nothing of it reaches a later conversation.
    if (cancel->isCancelled()) {
        ended(nullptr);
        co_return;
    }

    // A follow-up question reuses the chat and with it the history. Settings, key and look are
    // therefore read only for the first question; later changes apply once resetChat() has dropped
    // the chat.
    std::shared_ptr<Chat> chat = self->m_chat;
    if (!chat) {
        const Settings settings = self->m_data.settings;
        std::optional<QString> key;
        if (settings.useClaude) key = co_await readClaudeKey();
        if (!self) co_return;
        // No usable key, whether Claude is off, nothing is stored or the keyring failed, leads to
        // the on-device model, which is probed before a chat is made.
        if (!storedKey(key)) {
            const LocalModel::Availability availability = co_await LocalModel::availability();
            if (!self) co_return;
            self->setAvailability(availability);
            // Drops a key that is present but empty, so the choice of back-end below can test for
            // presence alone.
            key.reset();
            if (availability != LocalModel::Availability::available) {
                if (cancel->isCancelled()) {
                    ended(nullptr);
                    co_return;
                }
                // aiProblem() is absent while usingClaude() holds, which can be the case when the
                // key could not be read just now. The opening sentence then stands alone.
                self->finish(answerId,
                             QStringLiteral("I can’t answer yet. ") + self->aiProblem().value_or(QString()),
                             true);
                co_return;
            }
        }
        // Checked again after the waits above: resetChat() may have run during them, and a chat
        // stored now would end up in the new conversation.
        if (cancel->isCancelled()) {
            ended(nullptr);
            co_return;
        }
        const std::optional<ScreenLook> look = self->m_useScreen ? self->m_look : std::nullopt;
        if (key)
            chat = std::make_shared<ClaudeChat>(*key, look, settings.length);
        else
            chat = std::make_shared<AppleChat>(look, settings.length);
        self->m_chat = chat;
    }

    // Named here, not made inside the awaited call: the compiler must destroy each exactly once.
    const Chat::Update update = [self, answerId](const QString &text) {
        if (self) self->setText(answerId, text);
    };
    // A non-owning view for the back-end. The coroutine's own share in cancel keeps the token
    // alive throughout send().
    const QPointer<Platform::Cancellation> token(cancel.get());
    QString answer;
    std::exception_ptr error;
    try {
        QCoro::Task<QString> sending = chat->send(question, update, token);
        answer = co_await std::move(sending);
    } catch (...) {
        // Kept for later, since C++ does not allow co_await inside a catch block and the handling
        // below may need to probe the server.
        error = std::current_exception();
    }
    if (!self) co_return;
    const bool onClaude = dynamic_cast<ClaudeChat *>(chat.get()) != nullptr;
    if (!error) {
        // The model answered: whatever kept it away is over.
        if (!onClaude) self->setAvailability(LocalModel::Availability::available);
        self->finish(answerId, answer, false);
        co_return;
    }
    // Only a lost connection needs the treatment below. Cancellations and other errors go to
    // ended(), which picks the stop notice or the error's own sentence.
    const std::optional<Platform::NetworkError> lost = lostTouch(error);
    if (!lost || cancel->isCancelled()) {
        ended(error);
        co_return;
    }
    if (onClaude) {
        self->finish(answerId, ClaudeChat::unreachable(), true);
        co_return;
    }
    // Whether the server is still there tells a stopped model from an answer that broke off.
    const LocalModel::Availability now = co_await LocalModel::availability();
    if (!self) co_return;
    self->setAvailability(now);
    // A stop during the probe still wins over the connection message.
    if (cancel->isCancelled()) {
        ended(error);
        co_return;
    }
    if (now != LocalModel::Availability::available) {
        self->finish(answerId, unavailableText(now), true);
        co_return;
    }
    // A time-out keeps its own wording, and the other network kinds are all told as an answer that
    // broke off.
    const Platform::NetworkError cause = lost->kind() == Platform::NetworkError::Kind::timedOut
                                             ? Platform::NetworkError::timedOut()
                                             : Platform::NetworkError::brokeOff();
    self->finish(answerId, AppleChat::hadAProblem(cause.description()), true);
}

QString Assistant::textOf(const QUuid &id) const {
    for (const ChatMessage &m : m_messages)
        if (m.id == id) return m.text;
    return {};
}

void Assistant::setText(const QUuid &id, const QString &text) {
    for (ChatMessage &m : m_messages) {
        if (m.id != id) continue;
        // An update that repeats the current text emits nothing, which spares the row a redraw.
        if (m.text == text) return;
        m.text = text;
        emit messageChanged(id);
        return;
    }
}

void Assistant::finish(const QUuid &id, const QString &text, bool failed) {
    for (ChatMessage &m : m_messages) {
        if (m.id != id) continue;
        m.text = text;
        m.failed = failed;
        m.done = true;
        emit messageChanged(id);
        break;
    }
    // The message above is closed in any case, but the running state is cleared only by the answer
    // that owns it. An abandoned answer finishing late must not switch off the one that replaced
    // it.
    if (m_answeringID != id) return;
    m_answeringID.reset();
    m_task.reset();
    setAnswering(false);
}

// --- To-dos

qsizetype Assistant::indexOfTodo(const QUuid &id) const {
    for (qsizetype i = 0; i < m_data.todos.size(); ++i)
        if (m_data.todos.at(i).id == id) return i;
    return -1;
}

void Assistant::addTodo(const QString &title, std::optional<QDateTime> due, std::optional<QDateTime> remindAt,
                        std::optional<QString> from) {
    const std::optional<Todo> todo = made(title, now(), std::move(due), std::move(remindAt), std::move(from));
    if (!todo) return;
    AppData data = m_data;
    data.todos.append(*todo);
    setData(std::move(data));
    // Scheduled only after the to-do is in the data, from the local copy, because the list was
    // moved away into setData().
    if (todo->remindAt && m_notificationsOn) Notify::schedule(todo->id, todo->title, todo->remindAt);
}

int Assistant::addTodos(const QString &answer) {
    const QStringList items = Bullets::parse(answer);
    const std::optional<QString> from =
        (m_useScreen && m_look) ? std::optional<QString>(m_look->appName) : std::nullopt;
    // One change for all the lines: the list takes them in (and says them) together.
    AppData data = m_data;
    // A date found in a line becomes the due date only. No reminder is set, so nothing is
    // scheduled here.
    for (const QString &item : items)
        if (const std::optional<Todo> todo =
                made(item, now(), Reader::firstDate(item, now()), std::nullopt, from))
            data.todos.append(*todo);
    setData(std::move(data));
    return int(items.size());
}

void Assistant::toggle(QUuid id) {
    const qsizetype i = indexOfTodo(id);
    if (i < 0) return;
    AppData data = m_data;
    Todo &todo = data.todos[i];
    todo.done = !todo.done;
    // Copied out before the list is moved into setData(), after which the reference is no longer
    // usable. This now is the changed to-do, not the clock.
    const Todo now = todo;
    setData(std::move(data));
    if (!m_notificationsOn) return;
    if (now.done)
        Notify::cancel(now.id);
    else
        Notify::schedule(now.id, now.title, now.remindAt);
}

void Assistant::markDone(QUuid id) {
    const qsizetype i = indexOfTodo(id);
    // A plain toggle would reopen a to-do that is already done, so a repeated call stops here.
    if (i < 0 || m_data.todos.at(i).done) return;
    toggle(id);
}

void Assistant::deleteTodo(QUuid id) {
    AppData data = m_data;
    data.todos.removeIf([&](const Todo &t) { return t.id == id; });
    setData(std::move(data));
    if (m_notificationsOn) Notify::cancel(id);
}

void Assistant::remind(QUuid id, std::optional<QDateTime> at) {
    const qsizetype i = indexOfTodo(id);
    if (i < 0) return;
    AppData data = m_data;
    data.todos[i].remindAt = std::move(at);
    // Read back from the list because at was moved into it. An absent time is passed on to
    // Notify::schedule as well.
    const Todo todo = data.todos.at(i);
    setData(std::move(data));
    if (m_notificationsOn) Notify::schedule(todo.id, todo.title, todo.remindAt);
}

void Assistant::clearDone() {
    // The reminders are cancelled first, while the done to-dos and their ids are still in the
    // list.
    if (m_notificationsOn)
        for (const Todo &t : m_data.todos)
            if (t.done) Notify::cancel(t.id);
    AppData data = m_data;
    data.todos.removeIf([](const Todo &t) { return t.done; });
    setData(std::move(data));
}

void Assistant::scheduleReminders() {
    if (!m_notificationsOn) return;
    for (const Todo &t : m_data.todos)
        if (!t.done && t.remindAt) Notify::schedule(t.id, t.title, t.remindAt);
}

void Assistant::use(const Found &item) {
    switch (item.kind) {
    case Found::Kind::Link:
    case Found::Kind::Email:
        if (item.url) Platform::SafeLink::open(*item.url);
        break;
    case Found::Kind::Phone:
        copy(item.text);
        break;
    case Found::Kind::Date:
        remindAbout(item);
        break;
    }
}

void Assistant::remindAbout(const Found &item) {
    if (!item.date) return;
    // Decides whether the found text names a time of day, as "10:30", "3 pm" and "noon" do. Built
    // once and reused, since compiling the pattern is the costly part.
    static const QRegularExpression clockTime(
        QStringLiteral("\\d:\\d\\d|\\d\\s?(am|pm|a\\.m\\.|p\\.m\\.)|noon"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QDateTime at;
    // With a clock time the reminder comes 30 minutes earlier: 15:00 gives 14:30. With a date
    // alone it is 8:00 local time that day, or the found date itself if that wall-clock time can't
    // be given.
    if (clockTime.match(item.text).hasMatch())
        at = item.date->addSecs(-1800);
    else
        at = WallClock::at(item.date->toLocalTime().date(), QTime(8, 0)).value_or(*item.date);
    const QDateTime current = now();
    // A reminder time already past moves to one hour from now: today's date without a time, used
    // at 10:00, gives 8:00 and so becomes 11:00. The due date stays as found.
    if (at < current) at = current.addSecs(3600);
    // The whole line says more than the bare date, so it is preferred as the title, cut to 100
    // graphemes.
    const QString title = item.line.isEmpty() ? item.text : Platform::Graphemes::prefix(item.line, 100);
    const std::optional<QString> from = m_look ? std::optional<QString>(m_look->appName) : std::nullopt;
    addTodo(title, item.date, at, from);
    setTab(PanelTab::todos);
}

// --- Tests

void Assistant::setCapturer(Capturer capturer) {
    m_capturer = std::move(capturer);
}

void Assistant::setClock(std::function<QDateTime()> now) {
    m_clock = std::move(now);
}

QDateTime Assistant::now() const {
    // An empty std::function tests false, so setClock(nullptr) brings back the system clock.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

} // namespace ScreenKit
