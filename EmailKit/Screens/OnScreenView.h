#pragma once
// The "On screen" side of the mail card: reads the e-mail open in another application through the
// ScreenHelper and offers ready replies to copy and paste there. Nothing is sent from here. One
// screen per reading state; in the done state the reply choice or the preview of the draft.
//
// The chosen reply, the typed "Other" text, the preview and the copied mark are this side's own:
// they start over whenever the reading state changes and whenever the card leaves this tab.
#include "EmailKit/Digest/ScreenHelper.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;

namespace ThemeKit {
class OptionGroup;
}

namespace EmailKit {

class CardButton;
class CardField;
class CardFooter;
class CardHeader;
class LineText;
class OptionRow;
class ReadingBlock;

class OnScreenView : public QWidget {
    Q_OBJECT
public:
    enum class Page { intro, permission, working, failed, choose, preview };

    OnScreenView(ScreenHelper &helper, std::function<void()> close = {},
                 std::function<void()> openSettings = {}, QWidget *parent = nullptr);

    ScreenHelper &screenHelper() const { return *m_helper; }

    // Starts a reading and returns at once; the result arrives as state changes.
    void read();
    // The reply choice's actions.
    void setChoice(int choice);
    void setOther(const QString &other);
    void previewAndCopy();
    // The preview's actions.
    void setDraft(const QString &draft);
    void back();
    void copy();

    Page page() const { return m_page; }
    // What the page shown says, as a screen reader is told when it shows: its heading and
    // explanation, or the mail read with the question.
    QString reading() const;
    int choice() const { return m_choice; }
    const QString &other() const { return m_other; }
    bool isPreviewing() const { return m_previewing; }
    const QString &draft() const { return m_draft; }
    bool isCopied() const { return m_copied; }

    // The footer's label for a brain name (none: the intro and failed screens).
    static QString footerLabel(const std::optional<QString> &brain);
    // "**word**" shown bold, everything else verbatim.
    static QString boldMarkup(const QString &text);

    // What tests look at.
    QWidget *pageWidget(Page page) const;
    CardButton *readButton() const { return m_readEmail; }
    CardButton *checkAgainButton() const { return m_checkAgain; }
    CardButton *failedReadButton() const { return m_failedRead; }
    QList<QLabel *> permissionSteps() const { return m_steps; }
    LineText *workingText() const { return m_workingText; }
    LineText *failedText() const { return m_failedText; }
    CardFooter *footer(Page page) const;
    CardHeader *header(Page page) const;
    ReadingBlock *introText() const { return m_introSaid; }
    ReadingBlock *mailText() const { return m_mail; }
    LineText *fromText() const { return m_from; }
    LineText *subjectText() const { return m_subject; }
    LineText *summaryText() const { return m_summary; }
    QList<OptionRow *> optionRows() const { return m_options; }
    QList<CardField *> otherFields() const { return m_otherFields; }
    QAbstractButton *readAgainLink() const { return m_readAgain; }
    CardButton *previewButton() const { return m_previewCopy; }
    LineText *toText() const { return m_to; }
    CardField *editor() const { return m_editor; }
    LineText *copyMessage() const { return m_copyMessage; }
    CardButton *backButton() const { return m_back; }
    CardButton *copyButton() const { return m_copy; }

    QSize sizeHint() const override;

signals:
    void rendered();

private:
    void stateChanged();
    void tabChanged();
    void reset();
    void rebuildOptions();
    void render();
    // What takes the keyboard when a page comes up in place of the one that had it.
    QWidget *firstChoice(Page page) const;

    QPointer<ScreenHelper> m_helper;
    std::function<void()> m_close;
    std::function<void()> m_openSettings;

    int m_choice = 0;
    QString m_other;
    bool m_previewing = false;
    QString m_draft;
    bool m_copied = false;
    // The draft holds what was filled for the current choice, edits included.
    bool m_draftFilled = false;
    ScreenHelper::State m_shownState;
    std::optional<QList<Reply>> m_builtReplies;

    Page m_page = Page::intro;
    QWidget *m_intro;
    QWidget *m_permission;
    QWidget *m_working;
    QWidget *m_failed;
    QWidget *m_choose;
    QWidget *m_preview;
    QList<CardHeader *> m_headers;
    ReadingBlock *m_introSaid;
    ReadingBlock *m_permissionSaid;
    ReadingBlock *m_failedSaid;
    ReadingBlock *m_mail;
    CardButton *m_readEmail;
    CardFooter *m_introFooter;
    QList<QLabel *> m_steps;
    CardButton *m_checkAgain;
    LineText *m_workingText;
    LineText *m_failedText;
    CardButton *m_failedRead;
    CardFooter *m_failedFooter;
    CardHeader *m_chooseHeader;
    LineText *m_from;
    LineText *m_subject;
    LineText *m_summary;
    QWidget *m_optionBox;
    QList<OptionRow *> m_options;
    ThemeKit::OptionGroup *m_optionKeys = nullptr;
    QList<CardField *> m_otherFields;
    QAbstractButton *m_readAgain;
    CardButton *m_previewCopy;
    CardFooter *m_chooseFooter;
    LineText *m_to;
    CardField *m_editor;
    LineText *m_copyMessage;
    CardButton *m_back;
    CardButton *m_copy;
};

} // namespace EmailKit
