#pragma once
// Reads an e-mail that is open on the screen in any application: a picture of the application last in
// front, its words, and a brain's reading of them with ready replies. Publishes where it stands in
// `state`; the mail card's On-screen page shows one page per state. Main thread only.
#include "EmailKit/Brain/Brain.h"
#include "EmailKit/Brain/ScreenEmail.h"
#include "EmailKit/Digest/Settings.h"
#include "Platform/RunningApp.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace EmailKit {

class ScreenHelper : public QObject {
    Q_OBJECT
public:
    enum class Tab { Inbox, Screen };

    struct State {
        enum class Kind { Working, Done, Failed, Idle, NeedsPermission };
        Kind kind = Kind::Idle;
        QString text;                // working: the progress line; failed: the sentence to show
        ScreenEmail email;           // done
        QString app;                 // done: what was captured
        QString brain;               // done: the brain that wrote the replies
        std::optional<QString> note; // done: why simple replies stand in
        bool operator==(const State &) const = default;

        static State working(QString line) { return {Kind::Working, std::move(line), {}, {}, {}, {}}; }
        static State done(ScreenEmail email, QString app, QString brain, std::optional<QString> note) {
            return {Kind::Done, {}, std::move(email), std::move(app), std::move(brain), std::move(note)};
        }
        static State failed(QString sentence) { return {Kind::Failed, std::move(sentence), {}, {}, {}, {}}; }
        static State idle() { return {}; }
        static State needsPermission() { return {Kind::NeedsPermission, {}, {}, {}, {}, {}}; }
    };

    // What the helper reads of the mail store: its settings (signName, tone) and the brain it picks for
    // a job from the settings, the stored key and the platform.
    struct Room {
        std::function<Settings()> settings;
        std::function<std::unique_ptr<Brain>()> brain;
    };

    explicit ScreenHelper(Room room, QObject *parent = nullptr);

    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    const State &state() const { return m_state; }
    bool isWorking() const { return m_state.kind == State::Kind::Working; }

    // The application last in front other than this app; set by the mail tool as apps come forward.
    std::optional<Platform::RunningApp> lastApp;

    // One reading, start to end; a call while one runs returns at once. Never throws: the outcome is
    // the final state (done, failed or needsPermission).
    QCoro::Task<> read();

signals:
    void tabChanged();
    void stateChanged();

private:
    void setState(State state);

    Room m_room;
    Tab m_tab = Tab::Inbox;
    State m_state;
};

} // namespace EmailKit
