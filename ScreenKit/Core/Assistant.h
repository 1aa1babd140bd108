#pragma once
// The screen tool's one store: its stored settings and to-dos, the last look at the screen, the
// conversation with the model and the panel's small state. Main thread only.
//
// Every property has a getter and a changed signal; assigning an equal value emits nothing. The
// conversation has two signals: messagesChanged when messages come or go (rebuild the rows), and
// messageChanged(id) when one message's text or flags change (while an answer streams, once per
// update: redraw that row only).
#include "Platform/Cancellation.h"
#include "Platform/LocalModelClient.h"
#include "Platform/RunningApp.h"
#include "ScreenKit/Capture/Found.h"
#include "ScreenKit/Capture/ScreenLook.h"
#include "ScreenKit/Capture/Shot.h"
#include "ScreenKit/Core/AppData.h"
#include "ScreenKit/Core/ChatMessage.h"
#include "ScreenKit/Core/PanelTab.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace ScreenKit {

class Chat;

class Assistant : public QObject {
    Q_OBJECT
public:
    // Loads the data file, and starts reading whether a Claude key is stored (hasClaudeKey() turns
    // true when the keyring answered with one).
    explicit Assistant(QObject *parent = nullptr);
    ~Assistant() override;

    // --- Stored data: saved at every change (an equal value writes nothing).
    const AppData &data() const { return m_data; }
    void setData(AppData data);
    void setSettings(const Settings &settings);

    // --- The look at the screen.
    const std::optional<ScreenLook> &look() const { return m_look; }
    void setLook(std::optional<ScreenLook> look);
    // The next conversation is about look().
    bool useScreen() const { return m_useScreen; }
    // Plain assignment; setUseScreen() is the user's switch, which also resets the conversation.
    void assignUseScreen(bool on);
    // "Looking at your screen…" or "Reading your screen…" while a look runs.
    const std::optional<QString> &looking() const { return m_looking; }
    // The sentence of the last look that failed.
    const std::optional<QString> &lookProblem() const { return m_lookProblem; }
    void setLookProblem(std::optional<QString> problem);
    // Screen access is refused: the screens show their permission card.
    bool needsPermission() const { return m_needsPermission; }
    void setNeedsPermission(bool needs);

    // --- The conversation.
    const QList<ChatMessage> &messages() const { return m_messages; }
    // An answer is being written.
    bool answering() const { return m_answering; }

    // --- The panel's state.
    PanelTab tab() const { return m_tab; }
    void setTab(PanelTab tab);
    const QString &draft() const { return m_draft; }
    void setDraft(QString draft);
    // Raised by the delegate and the views to move the focus to the question field.
    int focusTick() const { return m_focusTick; }
    void setFocusTick(int tick);
    // Set by the delegate when the global shortcut can't be registered.
    const std::optional<QString> &shortcutProblem() const { return m_shortcutProblem; }
    void setShortcutProblem(std::optional<QString> problem);
    // Whether a non-empty Claude key is stored; the settings window sets it after saving or clearing.
    bool hasClaudeKey() const { return m_hasClaudeKey; }
    void setHasClaudeKey(bool has);
    // The last other application that was in front; the target of a window look.
    const std::optional<Platform::RunningApp> &lastApp() const { return m_lastApp; }
    void setLastApp(std::optional<Platform::RunningApp> app);
    // Whether the to-do operations schedule and cancel reminders.
    bool notificationsOn() const { return m_notificationsOn; }
    void setNotificationsOn(bool on) { m_notificationsOn = on; }

    // --- Derived.
    bool usingClaude() const;
    int openTodos() const;
    // Why no model can answer: absent with Claude in use or the on-device model available; else the
    // reason and " Or add a Claude API key in Settings.". Absent until the on-device model was
    // probed (refreshAiAvailability(), or a question).
    std::optional<QString> aiProblem() const;
    // Probes the on-device model; the screens call it when they open.
    QCoro::Task<> refreshAiAvailability();

    // --- Operations.
    // Takes a picture (whole: the screen, false: the window, absent: as the settings say) and reads
    // it. Does nothing while a look runs; resets the conversation.
    QCoro::Task<> lookAtScreen(std::optional<bool> whole = std::nullopt);
    // Cancels a running answer and empties the conversation; the draft, the look and useScreen stay.
    void resetChat();
    // The user's switch: on only with a look; a change resets the conversation.
    void setUseScreen(bool on);
    void copyScreenText();
    void copy(const QString &text);
    // Sends the question (trimmed; blank or while answering: dropped, draft kept) and empties the
    // draft; label is a quick action's title, whose prompt leaves the draft as it is.
    void ask(const QString &question, const std::optional<QString> &label = std::nullopt);
    // Cancels the running answer; it ends itself with what it had and a stop notice.
    void stop();

    // --- To-dos.
    void addTodo(const QString &title, std::optional<QDateTime> due = std::nullopt,
                 std::optional<QDateTime> remindAt = std::nullopt,
                 std::optional<QString> from = std::nullopt);
    // The answer's list lines become to-dos; gives how many.
    int addTodos(const QString &answer);
    // The to-do operations take the id by value: callers often pass a reference into data().todos,
    // which the change itself frees.
    void toggle(QUuid id);
    // Only an open to-do; for the reminder's "DONE" button.
    void markDone(QUuid id);
    void deleteTodo(QUuid id);
    // Sets or (nullopt) removes the to-do's reminder.
    void remind(QUuid id, std::optional<QDateTime> at);
    void clearDone();
    // Pending reminders don't outlive the process here: the tool calls this once at launch to hold
    // again the reminder of every open to-do whose time is still to come.
    void scheduleReminders();
    // Opens a link or address (http, https and plain mailto only), copies a phone number, and makes
    // a date a to-do with a reminder.
    void use(const Found &item);
    void remindAbout(const Found &item);

    // --- For tests and the tool's test modes.
    using Capturer = std::function<QCoro::Task<Shot>(std::optional<Platform::RunningApp>, bool)>;
    // Where pictures come from (default: Capture::take).
    void setCapturer(Capturer capturer);
    // A made-up conversation shown as it stands, nothing asked (the snapshot mode's states).
    void setMessages(QList<ChatMessage> messages);
    void assignAnswering(bool on) { setAnswering(on); }
    // The clock of found dates, to-dos and reminders (nullptr: the system clock).
    void setClock(std::function<QDateTime()> now);
    QDateTime now() const;

signals:
    void dataChanged();
    void lookChanged();
    void useScreenChanged();
    void lookingChanged();
    void lookProblemChanged();
    void needsPermissionChanged();
    void messagesChanged();
    void messageChanged(const QUuid &id);
    void answeringChanged();
    void tabChanged();
    void draftChanged();
    void focusTickChanged();
    void shortcutProblemChanged();
    void hasClaudeKeyChanged();
    void lastAppChanged();
    // aiProblem() gave another value.
    void aiProblemChanged();

private:
    static QCoro::Task<> readKeyAtStart(QPointer<Assistant> self);
    static QCoro::Task<> runLook(QPointer<Assistant> self, std::optional<bool> whole);
    static QCoro::Task<> runAnswer(QPointer<Assistant> self, QUuid answerId, QString question,
                                   std::shared_ptr<Platform::Cancellation> cancel);
    void setLooking(std::optional<QString> text);
    void setAnswering(bool on);
    void finish(const QUuid &id, const QString &text, bool failed);
    void setText(const QUuid &id, const QString &text);
    QString textOf(const QUuid &id) const;
    void setAvailability(Platform::LocalModelClient::Availability availability);
    void noteAiProblem();
    qsizetype indexOfTodo(const QUuid &id) const;

    AppData m_data;
    bool m_setAsideOnSave = false; // the file did not read: keep it before the first save
    std::optional<ScreenLook> m_look;
    bool m_useScreen = false;
    std::optional<QString> m_looking;
    std::optional<QString> m_lookProblem;
    bool m_needsPermission = false;
    QList<ChatMessage> m_messages;
    bool m_answering = false;
    PanelTab m_tab = PanelTab::ask;
    QString m_draft;
    int m_focusTick = 0;
    std::optional<QString> m_shortcutProblem;
    bool m_hasClaudeKey = false;
    bool m_keyAssigned = false; // set by someone since construction: the first read's answer is stale

    std::optional<Platform::RunningApp> m_lastApp;
    bool m_notificationsOn = true;
    std::shared_ptr<Chat> m_chat;
    std::shared_ptr<Platform::Cancellation> m_task; // the running answer's cancel token
    std::optional<QUuid> m_answeringID;
    std::optional<Platform::LocalModelClient::Availability> m_availability;
    std::optional<QString> m_shownAiProblem;

    Capturer m_capturer;
    std::function<QDateTime()> m_clock;
};

} // namespace ScreenKit
