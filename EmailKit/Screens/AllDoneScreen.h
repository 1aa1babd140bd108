#pragma once
// The card when nothing is open: before any account the welcome form ("Use On screen", "Add
// personal email"); afterwards "You’re all caught up" with a sentence on the other mail or the
// next summary, "Sort inbox", "Check now" and the store's last problem in red.
#include <QWidget>

namespace EmailKit {

class CardButton;
class CardHeader;
class CardView;
class LineText;

class AllDoneScreen : public QWidget {
    Q_OBJECT
public:
    explicit AllDoneScreen(CardView &card, QWidget *parent = nullptr);
    void refresh();
    // Where the keyboard goes when the screen comes up: the first of its buttons.
    QWidget *firstChoice() const;
    // What the screen says as it comes up: its title and sentence (the welcome's or the caught-up one).
    QString reading() const;

    // The caught-up sentence for the store's data (no digest; other mail; nothing else).
    static QString caughtUpSentence(const CardView &card);

    CardHeader *header() const { return m_header; }
    QWidget *welcomePart() const { return m_welcome; }
    QWidget *caughtUpPart() const { return m_caughtUp; }
    LineText *sentenceText() const { return m_sentence; }
    LineText *problemText() const { return m_problem; }
    CardButton *useOnScreenButton() const { return m_useOnScreen; }
    CardButton *addEmailButton() const { return m_addEmail; }
    CardButton *sortButton() const { return m_sort; }
    CardButton *checkButton() const { return m_check; }

private:
    CardView &m_card;
    CardHeader *m_header;
    QWidget *m_welcome;
    CardButton *m_useOnScreen;
    CardButton *m_addEmail;
    QWidget *m_caughtUp;
    LineText *m_welcomeText;
    LineText *m_sentence;
    CardButton *m_sort;
    CardButton *m_check;
    QWidget *m_problemBox;
    LineText *m_problem;
};

} // namespace EmailKit
