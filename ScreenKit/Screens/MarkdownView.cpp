/*
 * Turns a Markdown answer into a vertical stack of labels and updates it in place as the text
 * changes. setText() cuts the text into blocks line by line, compares them with the blocks shown
 * before and refills, replaces, adds or deletes widgets from the first difference on. m_blocks and
 * m_widgets run parallel, one widget for each block. Outside code blocks, the text passes through
 * Inline, which escapes it and writes the tags itself, so HTML in an answer appears as text. Link
 * targets go through SafeLink::sanitize() when the HTML is written and again when a link is
 * activated.
 */
#include "ScreenKit/Screens/MarkdownView.h"

#include "Platform/SafeLink.h"
#include "ScreenKit/Screens/FilledBox.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace ScreenKit {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Strips spaces and tabs only, unlike QString::trimmed(), so a no-break space at either end stays
// in the text.
QString trimBlanks(const QString &line) {
    qsizetype from = 0;
    qsizetype to = line.size();
    while (from < to && isBlank(line[from]))
        ++from;
    while (to > from && isBlank(line[to - 1]))
        --to;
    return line.mid(from, to - from);
}

void escapeInto(QString &out, QChar c) {
    switch (c.unicode()) {
    case u'&':
        out += QLatin1String("&amp;");
        break;
    case u'<':
        out += QLatin1String("&lt;");
        break;
    case u'>':
        out += QLatin1String("&gt;");
        break;
    case u'"':
        out += QLatin1String("&quot;");
        break;
    case u'\'':
        out += QLatin1String("&#39;");
        break;
    case u'\n':
        out += QLatin1String("<br>");
        break;
    default:
        out += c;
    }
}

QString escaped(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text)
        escapeInto(out, c);
    return out;
}

// The inline reader. Every closing sign a delimiter could pair with is listed once, in order, so a
// search is a binary search: a hostile answer full of unpaired signs stays linear, not quadratic.
class Inline {
public:
    // Lists the signs that can close something, by kind. The index only rises, so each list comes
    // out sorted, which the binary search in first() depends on. In "a **b** c" the signs at 2 and
    // 3 open and are not listed; m_star2 receives 5, the first sign of the closing pair, and the
    // sign at 6 is left out because its neighbour is the same.
    explicit Inline(const QString &s)
        : m_s(s) {
        const qsizetype n = s.size();
        for (qsizetype j = 0; j < n; ++j) {
            const QChar c = s[j];
            if (c != u'*' && c != u'_' && c != u'`' && c != u'~' && c != u']' && c != u')') continue;
            if (j > 0 && s[j - 1] == u'\\') continue;
            const bool afterText = j > 0 && !s[j - 1].isSpace();
            const QChar next = j + 1 < n ? s[j + 1] : QChar();
            const QChar prev = j > 0 ? s[j - 1] : QChar();
            if (c == u'`')
                m_tick.push_back(int(j));
            else if (c == u')')
                m_paren.push_back(int(j));
            else if (c == u']' && next == u'(')
                m_bracket.push_back(int(j));
            else if (c == u'~' && next == u'~' && afterText)
                m_tilde2.push_back(int(j));
            else if ((c == u'*' || c == u'_') && afterText) {
                if (next == c) {
                    const QChar after = j + 2 < n ? s[j + 2] : QChar();
                    // An underscore closes only where no letter or digit follows, so the ones in
                    // "snake_case_name" are not listed and the name stays whole. A star has no
                    // such limit.
                    if (c == u'*' || !after.isLetterOrNumber())
                        (c == u'*' ? m_star2 : m_under2).push_back(int(j));
                } else if (prev != c && (c == u'*' || !next.isLetterOrNumber())) {
                    (c == u'*' ? m_star : m_under).push_back(int(j));
                }
            }
        }
    }

    QString render() {
        QString out;
        out.reserve(m_s.size() + m_s.size() / 4);
        run(out, 0, int(m_s.size()), 0);
        return out;
    }

private:
    // run() calls itself for the inside of each element. From this depth on, opening signs are
    // written as plain text, which bounds the recursion however deeply an answer nests them.
    static constexpr int maxDepth = 6;

    // The first listed position in [from, end), or -1.
    static int first(const std::vector<int> &list, int from, int end) {
        auto it = std::lower_bound(list.begin(), list.end(), from);
        return it != list.end() && *it < end ? *it : -1;
    }

    void wrap(QString &out, const char *tag, int from, int to, int depth) {
        out += u'<';
        out += QLatin1String(tag);
        out += u'>';
        run(out, from, to, depth + 1);
        out += QLatin1String("</");
        out += QLatin1String(tag);
        out += u'>';
    }

    // Writes the range from "from" up to, not including, "end" as HTML. Each position tries the
    // openers in turn; one that finds its closer writes the element, reads the inside recursively
    // and jumps past the closer. Whatever matches nothing reaches escapeInto(), so an unpaired
    // sign appears as typed. The recursion gets the closer as its end, so an inner pair can't
    // reach beyond the outer one.
    void run(QString &out, int from, int end, int depth) {
        const QString &s = m_s;
        int i = from;
        while (i < end) {
            const QChar c = s[i];
            const QChar next = i + 1 < end ? s[i + 1] : QChar();
            // The backslash is dropped and the sign loses its meaning. Before a letter, or at the
            // end of the range, the backslash stays as typed.
            if (c == u'\\' && next.unicode() < 128 && next.isPunct()) {
                escapeInto(out, next);
                i += 2;
                continue;
            }
            if (depth < maxDepth) {
                if (c == u'`') {
                    const int close = first(m_tick, i + 1, end);
                    // Two backticks with nothing between them stay text. The inside is only
                    // escaped, not run, so stars within code remain stars.
                    if (close > i + 1) {
                        out += QLatin1String("<code>");
                        out += escaped(QStringView(s).mid(i + 1, close - i - 1));
                        out += QLatin1String("</code>");
                        i = close + 1;
                        continue;
                    }
                }
                if ((c == u'*' || c == u'_') && next == c && i + 2 < end && !s[i + 2].isSpace()) {
                    // The search starts at i + 3 so that the inside has at least one character,
                    // and stops at end - 1 so that both closing signs lie in the range. For
                    // "**b**" it looks at position 3 only, finds the closer there, reads the
                    // inside from 2 to 3 and goes on at 5.
                    const int close = first(c == u'*' ? m_star2 : m_under2, i + 3, end - 1);
                    if (close > 0) {
                        wrap(out, "b", i + 2, close, depth);
                        i = close + 2;
                        continue;
                    }
                }
                if (c == u'~' && next == u'~' && i + 2 < end && !s[i + 2].isSpace()) {
                    const int close = first(m_tilde2, i + 3, end - 1);
                    if (close > 0) {
                        wrap(out, "s", i + 2, close, depth);
                        i = close + 2;
                        continue;
                    }
                }
                // The first of two equal signs can't open italics, but the second can when the
                // pair found no closer: "**a*" becomes a plain star and an italic a. An underscore
                // after a letter or digit doesn't open.
                if ((c == u'*' || c == u'_') && next != c && !next.isNull() && !next.isSpace() &&
                    (c == u'*' || i == 0 || !s[i - 1].isLetterOrNumber())) {
                    const int close = first(c == u'*' ? m_star : m_under, i + 2, end);
                    if (close > 0) {
                        wrap(out, "i", i + 1, close, depth);
                        i = close + 1;
                        continue;
                    }
                }
                if (c == u'[') {
                    const int bracket = first(m_bracket, i + 1, end);
                    // A link's text ends at a bracket directly followed by a parenthesis, and its
                    // target at the next listed closing parenthesis. In "[a](b)" these are
                    // positions 2 and 5, which leaves "b" as the target.
                    const int paren = bracket > 0 ? first(m_paren, bracket + 2, end) : -1;
                    if (paren > 0) {
                        const QString target = s.mid(bracket + 2, paren - bracket - 2).trimmed();
                        // A target with white space inside, or one that sanitize() turns down,
                        // makes no link: the bracket is written as text and reading goes on right
                        // behind it.
                        const std::optional<QUrl> safe =
                            std::any_of(target.begin(), target.end(), [](QChar t) { return t.isSpace(); })
                                ? std::nullopt
                                : Platform::SafeLink::sanitize(QUrl(target, QUrl::StrictMode));
                        if (safe) {
                            out += QLatin1String("<a href=\"");
                            // Escaped because it stands inside a quoted attribute, where a plain
                            // quote would end the value early.
                            out += escaped(safe->toString(QUrl::FullyEncoded));
                            out += QLatin1String("\">");
                            run(out, i + 1, bracket, depth + 1);
                            out += QLatin1String("</a>");
                            i = paren + 1;
                            continue;
                        }
                    }
                }
            }
            escapeInto(out, c);
            ++i;
        }
    }

    // A reference, not a copy: the string must outlive the reader, as it does in inlineHtml().
    const QString &m_s;
    std::vector<int> m_star2, m_under2, m_star, m_under, m_tick, m_tilde2, m_bracket, m_paren;
};

// Values of the hvnRole property, by which the labels inside a block are found again. They start
// at 1 because toInt() gives 0 for a widget without the property.
enum Role { markRole = 1, textRole = 2 };

// A block's text. A label measures its height for a width by laying its whole text out again, and
// the stack asks every block at each update: the answer is kept until the text or font changes, so an
// update lays out only the block that changed.
class BlockText : public TextLine {
public:
    using TextLine::TextLine;

    void setBlockText(const QString &text) {
        if (text == QLabel::text()) return;
        // The old text's heights must not answer for the new one, so they go before setText() can
        // lead to another measurement.
        m_heights.clear();
        setText(text);
        // Its links take Tab, one after the other, when it has any.
        const bool links = textFormat() == Qt::RichText && text.contains(QLatin1String("<a "));
        // Only the keyboard flag changes here; the mouse flags that makeBlock() set are kept.
        Qt::TextInteractionFlags flags = textInteractionFlags() & ~Qt::LinksAccessibleByKeyboard;
        if (links) flags |= Qt::LinksAccessibleByKeyboard;
        setTextInteractionFlags(flags);
    }
    int heightForWidth(int width) const override {
        for (const auto &[w, h] : m_heights)
            if (w == width) return h;
        const int h = TextLine::heightForWidth(width);
        // At most four widths are remembered and the oldest goes first: with 300, 310, 320 and 330
        // stored, asking for 340 drops 300.
        if (m_heights.size() >= 4) m_heights.erase(m_heights.begin());
        m_heights.emplace_back(width, h);
        return h;
    }

protected:
    void changeEvent(QEvent *event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) m_heights.clear();
        TextLine::changeEvent(event);
    }
    // A label steps through its links before it lets Tab go; Shift+Tab from its first link finds that
    // same link again: once the link stays, the keyboard goes on.
    void focusInEvent(QFocusEvent *event) override {
        TextLine::focusInEvent(event);
        // Tab brings the keyboard to its first link, Shift+Tab to its last.
        const Qt::FocusReason reason = event->reason();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && !hasSelectedText() &&
            (textInteractionFlags() & Qt::LinksAccessibleByKeyboard))
            TextLine::focusNextPrevChild(reason == Qt::TabFocusReason);
    }
    bool focusNextPrevChild(bool next) override {
        // Qt selects the text of the link that has the keyboard, so an unchanged selection start
        // means that no other link was reached.
        const int before = selectionStart();
        const bool moved = TextLine::focusNextPrevChild(next);
        if (moved && hasFocus() && selectionStart() == before) return QWidget::focusNextPrevChild(next);
        return moved;
    }

private:
    mutable std::vector<std::pair<int, int>> m_heights;
};

// A paragraph or heading is its own label; in the other kinds the label is a child. BlockText has
// no Q_OBJECT, so Qt can't search for it by type. The casts rely on textRole being given to
// BlockText widgets only.
BlockText *textLabel(QWidget *block) {
    if (block->property("hvnRole").toInt() == textRole) return static_cast<BlockText *>(block);
    for (QLabel *label : block->findChildren<QLabel *>())
        if (label->property("hvnRole").toInt() == textRole) return static_cast<BlockText *>(label);
    return nullptr;
}

QString richBlock(const QString &text) {
    // pre-wrap keeps the runs of spaces the answer has; 2 points more between its lines.
    return QStringLiteral(
               "<div style=\"white-space:pre-wrap; -qt-line-height-type:line-distance; line-height:2px\">") +
           MarkdownView::inlineHtml(text) + QStringLiteral("</div>");
}

} // namespace

MarkdownView::MarkdownView(const QString &text, QWidget *parent)
    : QWidget(parent) {
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(6);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setText(text);
}

// Reads line by line with two states: para gathers the lines of a paragraph, and code holds a
// value while a fence is open. Each other kind of block flushes the paragraph first, which keeps
// the blocks in the order of the text.
QList<MarkdownView::Block> MarkdownView::blocks(const QString &text) {
    static const QRegularExpression heading(QStringLiteral("^#{1,6}\\s+"));
    static const QRegularExpression bullet(QStringLiteral("^[-*\u2022]\\s+"));
    static const QRegularExpression number(QStringLiteral("^\\d+[.)]\\s+"));

    QList<Block> out;
    QStringList para;
    std::optional<QStringList> code;
    const auto flush = [&] {
        if (para.isEmpty()) return;
        out.append(Block::para(para.join(u'\n')));
        para.clear();
    };
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        const QString t = trimBlanks(line);
        // Any line starting with three backticks opens or closes a fence, and the rest of that
        // line, such as a language name, is dropped.
        if (t.startsWith(QLatin1String("```"))) {
            if (code) {
                out.append(Block::code(code->join(u'\n')));
                code.reset();
            } else {
                flush();
                code.emplace();
            }
            continue;
        }
        if (code) {
            // The untrimmed line, so that code keeps its indentation.
            code->append(line);
            continue;
        }
        if (t.isEmpty() || t == QLatin1String("---") || t == QLatin1String("***")) {
            flush();
            continue;
        }
        qsizetype indent = 0;
        while (indent < line.size() && isBlank(line[indent]))
            ++indent;
        // The patterns see the trimmed line and ask for white space after the sign, so "#tag",
        // "-5" and "1.5" stay paragraph text.
        if (const auto m = heading.match(t); m.hasMatch()) {
            flush();
            out.append(Block::heading(t.mid(m.capturedEnd())));
        } else if (const auto m = bullet.match(t); m.hasMatch()) {
            flush();
            // Two blanks make one level, up to 3: four spaces give level 2, ten give 3. A tab
            // counts as one blank.
            out.append(Block::bullet(t.mid(m.capturedEnd()), int(std::min<qsizetype>(indent / 2, 3))));
        } else if (const auto m = number.match(t); m.hasMatch()) {
            flush();
            QString digits;
            // The answer's own number is kept rather than counted anew; "12) " yields "12", which
            // fillBlock() shows as "12."
            for (QChar c : m.capturedView())
                if (c.isDigit()) digits += c;
            out.append(Block::numbered(digits, t.mid(m.capturedEnd())));
        } else {
            para.append(t);
        }
    }
    // A text can end inside an open fence, for instance while it is still arriving; what is there
    // so far is shown as code. The paragraph is empty in that case, because opening the fence
    // flushed it.
    if (code) out.append(Block::code(code->join(u'\n')));
    flush();
    return out;
}

// Uses the same blocks and inline reading as the view, then lets Qt strip the tags, so the text
// matches what is shown. Numbers are put back in front; bullets and headings come without their
// signs.
QString MarkdownView::plainText(const QString &text) {
    QStringList lines;
    for (const Block &block : blocks(text)) {
        QString line = block.kind == Block::Kind::code
                           ? block.text
                           : QTextDocumentFragment::fromHtml(inlineHtml(block.text)).toPlainText();
        if (block.kind == Block::Kind::number) line = block.number + QStringLiteral(". ") + line;
        lines << line;
    }
    return lines.join(u'\n');
}

QString MarkdownView::inlineHtml(const QString &text) {
    return Inline(text).render();
}

// Text that grows at its end usually changes the last block only. Going from blocks A, B to A, C,
// D keeps A's widget, refills B's with C if kind and level agree, and adds one for D.
void MarkdownView::setText(const QString &text) {
    if (text == m_text && !m_widgets.isEmpty()) return;
    m_text = text;
    const QList<Block> next = blocks(text);
    // The blocks before the first change keep their widgets untouched.
    qsizetype same = 0;
    while (same < next.size() && same < m_blocks.size() && next[same] == m_blocks[same])
        ++same;
    for (qsizetype i = same; i < next.size(); ++i) {
        if (i < m_widgets.size()) {
            const Block &old = m_blocks[i];
            // The level must agree as well as the kind, because makeBlock() builds a bullet's
            // indentation into the row's margin and fillBlock() writes only texts.
            if (old.kind == next[i].kind && old.level == next[i].level) {
                fillBlock(m_widgets[i], next[i]);
                continue;
            }
            QWidget *fresh = makeBlock(next[i]);
            m_stack->replaceWidget(m_widgets[i], fresh);
            delete m_widgets[i];
            m_widgets[i] = fresh;
        } else {
            QWidget *fresh = makeBlock(next[i]);
            m_stack->addWidget(fresh);
            m_widgets.append(fresh);
        }
    }
    // Blocks left over from a longer text. Deleting a widget also removes it from the layout.
    while (m_widgets.size() > next.size())
        delete m_widgets.takeLast();
    // Stored last, since the loop above still compares against the blocks the widgets were built
    // from.
    m_blocks = next;
    updateGeometry();
}

// Builds the empty widgets for one kind of block and leaves the texts to fillBlock(), so a new
// block and a refilled one get their content the same way. Each kind needs exactly one label
// marked textRole, or textLabel() can't find where to write.
QWidget *MarkdownView::makeBlock(const Block &block) {
    const auto textLine = [this](QWidget *parent, qreal size, QFont::Weight weight) {
        auto *label = new BlockText(QString(), size, weight, ThemeKit::HVN::ink(), parent);
        label->setProperty("hvnRole", textRole);
        label->setTextFormat(Qt::RichText);
        label->setWrapping();
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        // The label must not open links by itself; a press has to arrive at the handler below.
        label->setOpenExternalLinks(false);
        connect(label, &QLabel::linkActivated, this, [this](const QString &href) {
            // The label hands the target back as a string, so it is parsed and checked again; if
            // that fails, nothing happens. Listeners of linkOpened hear of the link before it is
            // opened.
            const std::optional<QUrl> safe = Platform::SafeLink::sanitize(QUrl(href, QUrl::StrictMode));
            if (!safe) return;
            emit linkOpened(*safe);
            Platform::SafeLink::open(*safe);
        });
        return label;
    };
    QWidget *widget = nullptr;
    switch (block.kind) {
    case Block::Kind::para:
        widget = textLine(this, 13.5, QFont::Normal);
        break;
    case Block::Kind::heading: {
        auto *label = textLine(this, 14, QFont::DemiBold);
        label->setContentsMargins(0, 3, 0, 0);
        widget = label;
        break;
    }
    case Block::Kind::bullet:
    case Block::Kind::number: {
        widget = new QWidget(this);
        auto *row = new QHBoxLayout(widget);
        const bool bullet = block.kind == Block::Kind::bullet;
        // Each level moves a bullet 14 points to the right, so level 2 starts at 28.
        row->setContentsMargins(bullet ? block.level * 14 : 0, 0, 0, 0);
        row->setSpacing(bullet ? 7 : 6);
        // A bullet's sign is final here, while a number's mark stays empty until fillBlock()
        // writes it. Aligned to the top below, the mark stays beside the first line of a wrapped
        // text.
        auto *mark = new TextLine(bullet ? QStringLiteral("\u2022") : QString(), 13.5, QFont::Normal,
                                  ThemeKit::HVN::muted(), widget);
        mark->setProperty("hvnRole", markRole);
        row->addWidget(mark, 0, Qt::AlignTop);
        row->addWidget(textLine(widget, 13.5, QFont::Normal), 1);
        break;
    }
    case Block::Kind::code: {
        auto *box = new FilledBox(8, ThemeKit::HVN::ink().opacity(0.06), this);
        auto *inside = new QHBoxLayout(box);
        inside->setContentsMargins(8, 8, 8, 8);
        auto *label = new BlockText(QString(), 12, QFont::Normal, ThemeKit::HVN::ink(), box);
        label->setFont(ThemeKit::HVNFont::mono(12, QFont::Normal));
        label->setProperty("hvnRole", textRole);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        inside->addWidget(label, 1);
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        widget = box;
        break;
    }
    }
    widget->setProperty("hvnKind", int(block.kind));
    fillBlock(widget, block);
    return widget;
}

// Writes a block's content into widgets that makeBlock() built for the same kind. setBlockText()
// returns early on equal text, so a block whose number alone changed isn't measured again.
void MarkdownView::fillBlock(QWidget *widget, const Block &block) {
    BlockText *label = textLabel(widget);
    if (block.kind == Block::Kind::code) {
        // Code keeps its lines as written: no inline reading, no wrapping.
        label->setBlockText(block.text);
        return;
    }
    label->setBlockText(richBlock(block.text));
    if (block.kind == Block::Kind::number)
        for (QLabel *mark : widget->findChildren<QLabel *>())
            if (mark->property("hvnRole").toInt() == markRole) mark->setText(block.number + u'.');
}

} // namespace ScreenKit
