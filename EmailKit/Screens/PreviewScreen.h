#pragma once
// The preview screen of the current item: where the reply goes, its subject, the draft in an
// editor, "Back" and "Send".
#include <QWidget>

namespace EmailKit {

class CardButton;
class CardField;
class CardFooter;
class CardHeader;
class CardView;
class LineText;

class PreviewScreen : public QWidget {
    Q_OBJECT
public:
    explicit PreviewScreen(CardView &card, QWidget *parent = nullptr);
    void refresh();
    // The page as a screen reader says it when it shows: where the reply goes and what to do.
    QString reading() const;

    CardHeader *header() const { return m_header; }
    LineText *toText() const { return m_to; }
    LineText *subjectText() const { return m_subject; }
    LineText *hintText() const { return m_hint; }
    CardField *editor() const { return m_editor; }
    CardButton *backButton() const { return m_back; }
    CardButton *sendButton() const { return m_send; }
    CardFooter *footer() const { return m_footer; }

private:
    CardView &m_card;
    CardHeader *m_header;
    LineText *m_to;
    LineText *m_subject;
    CardField *m_editor;
    LineText *m_hint;
    CardButton *m_back;
    CardButton *m_send;
    CardFooter *m_footer;
};

} // namespace EmailKit
