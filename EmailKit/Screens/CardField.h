#pragma once
// A text field of the mail card: an unframed plain-text editor on the card's field colour,
// inside a rounded outline that turns blue while it has the focus (when asked to). It either
// grows with its text from one line up to a limit and then scrolls, or keeps a fixed height.
#include <QWidget>

class QPlainTextEdit;

namespace EmailKit {

class CardField : public QWidget {
    Q_OBJECT
public:
    struct Look {
        int padX = 8;
        int padY = 5;
        int maxLines = 4;    // growing field: lines before it scrolls
        int fixedHeight = 0; // non-zero: this height, padding included
        bool focusOutline = true;
        qreal fontSize = 13;
    };
    CardField(const Look &look, const QString &placeholder, QWidget *parent = nullptr);

    QPlainTextEdit *editor() const { return m_editor; }
    QString text() const;
    // Does nothing when unchanged, so the cursor stays where the user left it.
    void setText(const QString &text);
    bool hasEditorFocus() const;

signals:
    // Typed in by the student (not set by the program).
    void textEdited(const QString &text);
    // A click into the field: the keyboard coming to it by the pointer, or a press while it has it.
    // The keyboard passing through by Tab is no click.
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitHeight();

    Look m_look;
    QPlainTextEdit *m_editor;
    bool m_settingText = false;
};

} // namespace EmailKit
