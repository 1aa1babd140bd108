#pragma once
// The choose screen of the current item: who wrote and about what, the summary, and either the
// ready replies with an "Other" option to type one ("Skip", "Preview & Send"), or "No reply
// needed." with "Archive" and "Next".
#include "EmailKit/Digest/Reply.h"

#include <QList>
#include <QWidget>

namespace ThemeKit {
class OptionGroup;
}

namespace EmailKit {

class CardButton;
class CardField;
class CardFooter;
class CardHeader;
class CardView;
class LineText;
class OptionRow;
class ReadingBlock;

class ChooseScreen : public QWidget {
    Q_OBJECT
public:
    explicit ChooseScreen(CardView &card, QWidget *parent = nullptr);
    void refresh();
    // Where the student is and what the mail is, as a screen reader says it when it shows.
    QString reading() const;
    // Where the keyboard goes when the screen comes up for a mail: the chosen reply, else
    // "Archive" (or "Next" while an archive runs).
    QWidget *firstChoice() const;

    CardHeader *header() const { return m_header; }
    // The sender, subject and summary, read as one stop.
    ReadingBlock *mailText() const { return m_mail; }
    LineText *senderText() const { return m_sender; }
    LineText *subjectText() const { return m_subject; }
    LineText *summaryText() const { return m_summary; }
    QWidget *noReplyPart() const { return m_noReply; }
    QWidget *repliesPart() const { return m_replies; }
    QList<OptionRow *> optionRows() const { return m_options; }
    OptionRow *otherRow() const { return m_otherRow; }
    CardField *otherField() const { return m_otherField; }
    CardButton *archiveButton() const { return m_archive; }
    CardButton *nextButton() const { return m_next; }
    CardButton *skipButton() const { return m_skip; }
    CardButton *previewButton() const { return m_previewSend; }
    CardFooter *footer() const { return m_footer; }

private:
    void rebuildOptions(const QList<Reply> &replies);

    CardView &m_card;
    CardHeader *m_header;
    ReadingBlock *m_mail;
    LineText *m_sender;
    LineText *m_subject;
    LineText *m_summary;
    QWidget *m_noReply;
    CardButton *m_archive;
    CardButton *m_next;
    QWidget *m_replies;
    QWidget *m_optionBox;
    QList<OptionRow *> m_options;
    QList<Reply> m_shownReplies;
    OptionRow *m_otherRow;
    ThemeKit::OptionGroup *m_optionKeys = nullptr;
    CardField *m_otherField;
    CardButton *m_skip;
    CardButton *m_previewSend;
    CardFooter *m_footer;
};

} // namespace EmailKit
