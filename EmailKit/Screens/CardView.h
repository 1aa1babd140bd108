#pragma once
// The mail tool's summary card: the open items of the stored digest one at a time (always the
// first), each on a choose screen and a preview screen; a busy view while the store works; the
// all-done screen (with its welcome form before any account) when nothing is open; and, when the
// header's tab says so, the on-screen reply side instead. Always dark, 420 wide, as high as its
// screen.
//
// The card's own state (chosen option, typed reply, draft, previewing, working, note) lives as
// long as the card; store changes only re-render it, except that a change of the first open
// item's id starts the next item fresh.
//
// Each step on the summary side (another mail, the preview, back, all done) takes the keyboard,
// when the card held it, to what comes first on the new screen, and the card tells a screen reader
// where the student is and what the mail is: as it shows, on each step, and when it is brought
// forward again.
#include "EmailKit/Digest/DigestItem.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Digest/ScreenHelper.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace EmailKit {

class AllDoneScreen;
class BusyScreen;
class ChooseScreen;
class Mailroom;
class PreviewScreen;

class CardView : public QWidget {
    Q_OBJECT
public:
    enum class Screen { onScreen, busy, choose, preview, allDone };

    static constexpr int width = 420;

    CardView(Mailroom &room, ScreenHelper &helper, std::function<void()> close = {},
             std::function<void()> openSettings = {}, std::function<void()> openSort = {},
             bool previewing = false, QWidget *parent = nullptr);

    Mailroom &room() const { return *m_room; }
    ScreenHelper &screenHelper() const { return *m_helper; }

    // The on-screen reply side; the card takes it and shows it while the tab is "On screen".
    void setOnScreenView(QWidget *view);
    QWidget *onScreenView() const { return m_onScreen; }

    Screen screen() const { return m_screen; }
    AllDoneScreen *allDoneScreen() const { return m_allDone; }
    BusyScreen *busyScreen() const { return m_busy; }
    ChooseScreen *chooseScreen() const { return m_choose; }
    PreviewScreen *previewScreen() const { return m_preview; }

    // The card's state.
    int choice() const { return m_choice; }
    const QString &other() const { return m_other; }
    bool isPreviewing() const { return m_previewing; }
    const QString &draft() const { return m_draft; }
    bool isWorking() const { return m_working; }
    const std::optional<QString> &note() const { return m_note; }
    // The first open item, when there is one.
    std::optional<DigestItem> currentItem() const;

    // "3 of 5 important".
    QString counterText() const;
    // "address · brain" of the item's account, nullopt when the account is gone.
    std::optional<QString> sourceText(const std::optional<DigestItem> &item) const;

    // What the screens do.
    void setChoice(int choice);
    void setOther(const QString &other);
    void setDraft(const QString &draft);
    void previewAndSend();
    void back();
    void skip();
    void archive();
    void send();
    void checkNow();
    void useOnScreen();
    void closeCard();
    void openSettings();
    void openSort();
    // Says again where the student is and what the mail is (the card brought forward while up).
    void sayAgain();

    // Runs one store action: working while it runs, its failure's sentence as the note. A call
    // while one runs is ignored, so a double click never acts twice.
    void act(std::function<QCoro::Task<>()> operation);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The line of a reply shown under its label: the second non-blank line when there are two or
    // more (the message after a greeting), else the only one, else empty.
    static QString firstLine(const QString &text);
    // "school" → "School", "two words" → "Two Words".
    static QString capitalized(const QString &text);
    // The subject of the reply: unchanged when it starts with "re:" in any case, else "Re: " added.
    static QString replySubject(const QString &subject);

signals:
    // After every re-render (tests and the panel's sizing listen).
    void rendered();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void storeChanged();
    void resetIfItemChanged();
    void render();
    void sayWhere();
    // What takes the keyboard when the screen comes up, null for the on-screen side (its tab row
    // keeps it).
    QWidget *firstChoice(Screen screen) const;

    QPointer<Mailroom> m_room;
    QPointer<ScreenHelper> m_helper;
    std::function<void()> m_close;
    std::function<void()> m_openSettings;
    std::function<void()> m_openSort;

    int m_choice = 0;
    QString m_other;
    bool m_previewing;
    QString m_draft;
    // The draft was filled from the current choice, so it is the student's to edit from here on.
    bool m_draftFilled = false;
    bool m_working = false;
    std::optional<QString> m_note;
    std::optional<QString> m_currentId;
    // The item the screens showed at the last render.
    std::optional<QString> m_shownId;
    // The page and item a screen reader was last told of.
    QString m_said;

    Screen m_screen = Screen::allDone;
    QWidget *m_onScreen = nullptr;
    BusyScreen *m_busy;
    ChooseScreen *m_choose;
    PreviewScreen *m_preview;
    AllDoneScreen *m_allDone;
};

} // namespace EmailKit
