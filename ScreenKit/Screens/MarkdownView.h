#pragma once
// An answer of the model drawn as a stack of blocks: paragraphs, bullets (four levels), numbered
// items, headings and code. The answer is someone else's text: it becomes rich text only after every
// sign is escaped, the only markup is our own (bold, italic, code, strike-through, links), no picture
// is ever loaded and a link opens only when it is http, https or a plain mailto.
//
// While an answer streams, setText() gets the whole text at each update; the blocks that stand as
// before keep their widgets, so only the changed tail is parsed into rich text and laid out again.
#include <QList>
#include <QString>
#include <QWidget>

class QVBoxLayout;

namespace ScreenKit {

class MarkdownView : public QWidget {
    Q_OBJECT
public:
    struct Block {
        enum class Kind { para, bullet, number, heading, code };
        Kind kind = Kind::para;
        QString text;
        int level = 0;  // bullet: 0 to 3
        QString number; // number: digits only
        bool operator==(const Block &) const = default;

        static Block para(const QString &text) { return {Kind::para, text, 0, {}}; }
        static Block bullet(const QString &text, int level) { return {Kind::bullet, text, level, {}}; }
        static Block numbered(const QString &number, const QString &text) {
            return {Kind::number, text, 0, number};
        }
        static Block heading(const QString &text) { return {Kind::heading, text, 0, {}}; }
        static Block code(const QString &text) { return {Kind::code, text, 0, {}}; }
    };

    explicit MarkdownView(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // The blocks as drawn now.
    const QList<Block> &shownBlocks() const { return m_blocks; }

    // The line parser; any text gives a list (an empty text none).
    static QList<Block> blocks(const QString &text);
    // The text as read out: each block on a line of its own, its marks gone.
    static QString plainText(const QString &text);
    // One block's inline Markdown as rich text: every sign of the text escaped, with bold, italic,
    // code, strike-through and safe links as the only markup; a sign that opens nothing stays as it
    // is, so text that doesn't read as Markdown shows plain.
    static QString inlineHtml(const QString &text);

signals:
    // A link of the answer was clicked and was safe to open.
    void linkOpened(const QUrl &url);

private:
    QWidget *makeBlock(const Block &block);
    void fillBlock(QWidget *widget, const Block &block);

    QString m_text;
    QList<Block> m_blocks;
    QList<QWidget *> m_widgets;
    QVBoxLayout *m_stack;
};

} // namespace ScreenKit
