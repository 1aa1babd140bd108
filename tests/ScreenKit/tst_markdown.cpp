// The answer renderer: the line parser over a table of answers, the inline reader, hostile answers
// (markup, scripts, pictures, huge texts) that must come out as the text they are, and the widgets
// kept across the updates of a streamed answer.
#include "ScreenKit/Screens/MarkdownView.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QTextDocument>
#include <QTextFragment>

using namespace ScreenKit;
using Block = MarkdownView::Block;
using Blocks = QList<Block>;

// QFETCH and addColumn carry values in a QVariant, so the list of blocks has to be a declared
// metatype. The macro specialises a template and must stay at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(Blocks)

namespace {

// Finds the label holding a block's text, marked by hvnRole 2. Direct children are tried first, so
// a label nested deeper cannot win over one of the block's own. A label without the property reads
// as 0 and is passed over. The result is null when nothing fits, and the callers here use it
// unchecked.
QLabel *textOf(QWidget *block) {
    for (QLabel *label : block->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (label->property("hvnRole").toInt() == 2) return label;
    for (QLabel *label : block->findChildren<QLabel *>())
        if (label->property("hvnRole").toInt() == 2) return label;
    // A block may itself be the label, with no child to find.
    if (auto *label = qobject_cast<QLabel *>(block)) return label;
    return nullptr;
}

// What a reader sees of a label's rich text, and whether anything in it is a picture.
struct Shown {
    QString plain;
    bool image = false;
    QStringList anchors;
};

// Lets Qt's own rich text engine read the HTML, then walks the fragments of each text block.
// Checking the result of that reading, not the HTML string, shows whether a tag really took
// effect.
Shown shown(const QString &html) {
    QTextDocument doc;
    doc.setHtml(html);
    Shown s;
    s.plain = doc.toPlainText();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) s.image = true;
            // One entry is added per fragment, so a link whose text changes format halfway would
            // be listed twice.
            if (f.isAnchor()) s.anchors << f.anchorHref();
        }
    return s;
}

} // namespace

// Qt Test runs a slot ending in _data first, then calls the slot of the same name once for each
// row it made. The slots without such a partner run once.
class TestMarkdown : public QObject {
    Q_OBJECT
private slots:
    void blocks_data();
    void blocks();
    void inlineMarkup_data();
    void inlineMarkup();
    void hostileAnswersShowAsText_data();
    void hostileAnswersShowAsText();
    void megabyteAnswer();
    void streamingKeepsUnchangedBlocks();
    void drawing();
};

void TestMarkdown::blocks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Blocks>("expected");

    QTest::newRow("empty") << QString() << Blocks{};
    QTest::newRow("blank lines only") << QStringLiteral("\n  \n\t\n") << Blocks{};
    // Block::heading takes no level, so one, two and six signs are expected to give the same kind
    // of block.
    QTest::newRow("heading levels 1-6")
        << QStringLiteral("# A\n## B\n###### F")
        << Blocks{Block::heading("A"), Block::heading("B"), Block::heading("F")};
    // A heading needs one to six signs and then a blank. Neither line has that, so both fall into
    // one paragraph, with the newline between them kept.
    QTest::newRow("seven signs or no blank stay text")
        << QStringLiteral("####### Seven\n#Tight")
        << Blocks{Block::para(QStringLiteral("####### Seven\n#Tight"))};
    QTest::newRow("indented heading")
        << QStringLiteral("   ## Still a heading") << Blocks{Block::heading("Still a heading")};
    QTest::newRow("bullets three signs") << QStringLiteral("- one\n* two\n\u2022 three")
                                         << Blocks{Block::bullet("one", 0), Block::bullet("two", 0),
                                                   Block::bullet(QStringLiteral("three"), 0)};
    // One space gives level 0, two give 1, four give 2 and eight give 3, so depth does not keep
    // growing by one for every two spaces.
    QTest::newRow("bullet levels by spaces")
        << QStringLiteral(" - a\n  - b\n    - c\n        - d")
        << Blocks{Block::bullet("a", 0), Block::bullet("b", 1), Block::bullet("c", 2), Block::bullet("d", 3)};
    // A tab counts no more than a single space here: one stays at level 0 and two reach level 1.
    QTest::newRow("bullet levels by tabs")
        << QStringLiteral("\t- a\n\t\t- b") << Blocks{Block::bullet("a", 0), Block::bullet("b", 1)};
    // The first line lacks the blank after its sign and plus is no bullet sign. Five hyphens stay
    // text too, while the three in the row on rules end a paragraph.
    QTest::newRow("not bullets") << QStringLiteral("-tight\n+ plus\n-----")
                                 << Blocks{Block::para(QStringLiteral("-tight\n+ plus\n-----"))};
    // The first star and its blank make the bullet, and what is left is its text.
    QTest::newRow("starred rule with blanks is a bullet")
        << QStringLiteral("* * *") << Blocks{Block::bullet("* *", 0)};
    // The number is kept as a string without its stop or parenthesis. Indentation leaves no trace,
    // since a numbered block is built without a level.
    QTest::newRow("numbers") << QStringLiteral("1. First\n12) Twelfth\n   3. Indented")
                             << Blocks{Block::numbered("1", "First"), Block::numbered("12", "Twelfth"),
                                       Block::numbered("3", "Indented")};
    // The stop must be followed by a blank to make a numbered item.
    QTest::newRow("decimal at line start is text")
        << QStringLiteral("3.14 is pi") << Blocks{Block::para(QStringLiteral("3.14 is pi"))};
    QTest::newRow("paragraph lines joined, trimmed")
        << QStringLiteral("  one  \ntwo\n\nthree")
        << Blocks{Block::para(QStringLiteral("one\ntwo")), Block::para("three")};
    // A rule leaves no block of its own: five lines give three paragraphs. The leading space
    // before the stars does not matter.
    QTest::newRow("rules break paragraphs") << QStringLiteral("a\n---\nb\n ***\nc")
                                            << Blocks{Block::para("a"), Block::para("b"), Block::para("c")};
    // No blank line is needed between a paragraph and the block that ends it.
    QTest::newRow("heading bullet number end paragraph")
        << QStringLiteral("p\n# h\nq\n- b\nr\n1. n")
        << Blocks{Block::para("p"),      Block::heading("h"), Block::para("q"),
                  Block::bullet("b", 0), Block::para("r"),    Block::numbered("1", "n")};
    // The word after the opening fence is dropped. Inside, leading spaces and the blank line
    // survive, and the text ends without a newline.
    QTest::newRow("fence in a paragraph, lines kept as written")
        << QStringLiteral("intro\n```swift\n  # not heading\n\n- not bullet\n1. not number\n```\nafter")
        << Blocks{Block::para("intro"),
                  Block::code(QStringLiteral("  # not heading\n\n- not bullet\n1. not number")),
                  Block::para("after")};
    // The closing line is dropped whole, so its "end" does not turn into a paragraph.
    QTest::newRow("fence with text closes") << QStringLiteral("```\nx\n```end") << Blocks{Block::code("x")};
    // An empty fence still yields a block, unlike blank lines, which yield none.
    QTest::newRow("empty code") << QStringLiteral("```\n```") << Blocks{Block::code(QString())};
    // In a streamed answer the closing fence may not have arrived yet, so an open one has to show
    // as code already.
    QTest::newRow("unclosed fence takes the rest")
        << QStringLiteral("para\n```\nline 1\n\n# line 3")
        << Blocks{Block::para("para"), Block::code(QStringLiteral("line 1\n\n# line 3"))};
}

// The sizes are compared first because a failed QCOMPARE returns at once, which keeps the loop
// from indexing past the end of the shorter list. Comparing field by field names the one that
// differs, and the kind is compared as an int so that a failure can print it.
void TestMarkdown::blocks() {
    QFETCH(QString, text);
    QFETCH(Blocks, expected);
    const Blocks got = MarkdownView::blocks(text);
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(int(got[i].kind), int(expected[i].kind));
        QCOMPARE(got[i].text, expected[i].text);
        QCOMPARE(got[i].level, expected[i].level);
        QCOMPARE(got[i].number, expected[i].number);
    }
}

// The HTML is compared as an exact string, so the choice of tags and the form of the escapes are
// part of what these rows fix.
void TestMarkdown::inlineMarkup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    QTest::newRow("bold") << QStringLiteral("a **b** c") << QStringLiteral("a <b>b</b> c");
    QTest::newRow("bold underscores") << QStringLiteral("__b__") << QStringLiteral("<b>b</b>");
    QTest::newRow("italic") << QStringLiteral("*i* and _j_") << QStringLiteral("<i>i</i> and <i>j</i>");
    // The double star inside must open bold, not be taken as the single star that closes the
    // italic.
    QTest::newRow("bold inside italic")
        << QStringLiteral("*a **b** c*") << QStringLiteral("<i>a <b>b</b> c</i>");
    // Text in code is escaped but not read for signs, so its stars stay.
    QTest::newRow("code keeps signs")
        << QStringLiteral("`**x** <y>`") << QStringLiteral("<code>**x** &lt;y&gt;</code>");
    QTest::newRow("strike") << QStringLiteral("~~gone~~") << QStringLiteral("<s>gone</s>");
    QTest::newRow("unclosed bold stays") << QStringLiteral("**open") << QStringLiteral("**open");
    QTest::newRow("lone star stays") << QStringLiteral("2 * 3 = 6") << QStringLiteral("2 * 3 = 6");
    // Underscores inside a word do not pair; otherwise "var" would turn italic and lose its signs.
    QTest::newRow("snake case stays") << QStringLiteral("my_var_name") << QStringLiteral("my_var_name");
    // The backslash is removed and its star can no longer open or close anything.
    QTest::newRow("escaped star") << QStringLiteral("\\*not\\*") << QStringLiteral("*not*");
    QTest::newRow("line break") << QStringLiteral("a\nb") << QStringLiteral("a<br>b");
    // The ampersand in the address has to be escaped inside the attribute as well.
    QTest::newRow("https link") << QStringLiteral("[site](https://example.org/a?b=1&c=2)")
                                << QStringLiteral("<a href=\"https://example.org/a?b=1&amp;c=2\">site</a>");
    // Everything from the question mark on is cut, because a mail program may take attach= as a
    // file to send.
    QTest::newRow("mailto reduced to address")
        << QStringLiteral("[mail](mailto:kim@example.org?attach=/etc/passwd)")
        << QStringLiteral("<a href=\"mailto:kim@example.org\">mail</a>");
    // An address with a scheme that is not accepted leaves the whole source standing, brackets
    // included, so the reader sees what was written.
    QTest::newRow("javascript link is text")
        << QStringLiteral("[x](javascript:alert(1))") << QStringLiteral("[x](javascript:alert(1))");
    QTest::newRow("file link is text")
        << QStringLiteral("[x](file:///etc/passwd)") << QStringLiteral("[x](file:///etc/passwd)");
    QTest::newRow("quotes escaped") << QStringLiteral("\"a\" & 'b'")
                                    << QStringLiteral("&quot;a&quot; &amp; &#39;b&#39;");
}

void TestMarkdown::inlineMarkup() {
    QFETCH(QString, text);
    QFETCH(QString, html);
    QCOMPARE(MarkdownView::inlineHtml(text), html);
}

// Columns are the answer, the text a reader must see, and the link addresses that may remain. An
// empty last column means that nothing can be clicked.
void TestMarkdown::hostileAnswersShowAsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QStringList>("anchors");

    QTest::newRow("img tag") << QStringLiteral("<img src=\"file:///etc/hostname\"> hi")
                             << QStringLiteral("<img src=\"file:///etc/hostname\"> hi") << QStringList{};
    QTest::newRow("img with remote src")
        << QStringLiteral("<img src=https://evil.example/p.png>")
        << QStringLiteral("<img src=https://evil.example/p.png>") << QStringList{};
    QTest::newRow("javascript anchor")
        << QStringLiteral("<a href=\"javascript:alert(1)\">click</a>")
        << QStringLiteral("<a href=\"javascript:alert(1)\">click</a>") << QStringList{};
    // The exclamation mark stays as text and the rest is read as a plain link, so the address is
    // offered but no picture is placed.
    QTest::newRow("markdown image") << QStringLiteral("![pic](https://evil.example/p.png)")
                                    << QStringLiteral("!pic") << QStringList{"https://evil.example/p.png"};
    QTest::newRow("style and script")
        << QStringLiteral("<style>*{color:red}</style><script>x()</script>")
        << QStringLiteral("<style>*{color:red}</style><script>x()</script>") << QStringList{};
    // Entities already in the answer must show as typed. Their ampersand is escaped again, or
    // "&lt;" would be displayed as "<".
    QTest::newRow("entity text") << QStringLiteral("&lt;b&gt; &amp;") << QStringLiteral("&lt;b&gt; &amp;")
                                 << QStringList{};
    // The link is kept, but its text is escaped like any other, so the tag inside it is only
    // words.
    QTest::newRow("link text with markup")
        << QStringLiteral("[<img src=x>](https://ok.example)") << QStringLiteral("<img src=x>")
        << QStringList{"https://ok.example"};
    // A raw quote would end the href attribute and let the img tag begin. With it in the address
    // no link is made at all.
    QTest::newRow("quote breaking out of href")
        << QStringLiteral("[x](https://a.example/\"><img src=y>)")
        << QStringLiteral("[x](https://a.example/\"><img src=y>)") << QStringList{};
}

// Goes through the widget, so that the label's setup is tested together with the HTML. The label
// must be RichText, since its text is read as HTML here and would show its escapes in a plain
// label.
void TestMarkdown::hostileAnswersShowAsText() {
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(QStringList, anchors);

    MarkdownView view(text);
    QCOMPARE(view.shownBlocks().size(), 1);
    // value(0) gives null when there is no label, so the check below fails cleanly where indexing
    // would assert.
    QLabel *label = view.findChildren<QLabel *>().value(0);
    QVERIFY(label);
    QCOMPARE(label->textFormat(), Qt::RichText);
    const Shown s = shown(label->text());
    QCOMPARE(s.plain, plain);
    QVERIFY(!s.image);
    QCOMPARE(s.anchors, anchors);
}

void TestMarkdown::megabyteAnswer() {
    // A megabyte of unpaired signs and markup: linear to read, shown exactly, nothing interpreted.
    QString text;
    // In the repeated text each **, _ and ~~ before a word follows a blank or starts the text, so
    // it can open but not close. The parenthesis after the bracket is never closed either. A
    // reader that searched to the end for each partner would take quadratic time.
    const QString piece = QStringLiteral("**a [<img src=x>](javascript: _b ~~c <a href=\"javascript:d\"> ");
    while (text.size() < 1024 * 1024)
        text += piece;
    const Shown s = shown(MarkdownView::inlineHtml(text));
    QVERIFY(!s.image);
    QVERIFY(s.anchors.isEmpty());
    QCOMPARE(s.plain, text);

    // And as a whole answer of many lines in the widget.
    QString lines;
    // The hyphen makes the line a bullet. With 23 characters added at a time it ends at 1013, and
    // 1035 such lines pass the megabyte.
    QString line = QStringLiteral("-");
    while (line.size() < 1000)
        line += QStringLiteral(" <img src=\"x\"> **item**");
    while (lines.size() < 1024 * 1024)
        lines += line + u'\n';
    MarkdownView view(lines);
    // One bullet per line, and the final newline adds no block.
    QCOMPARE(view.shownBlocks().size(), lines.count(u'\n'));
    // Label 0 is the bullet's sign, so label 1 is the first item's text.
    const Shown first = shown(view.findChildren<QLabel *>().value(1)->text());
    // Cutting two characters removes the hyphen and its blank. The stars go because the bold is
    // read, while the img tags must remain as text.
    QCOMPARE(first.plain, line.mid(2).replace(QStringLiteral("**"), QString()));
    QVERIFY(!first.image);
}

// Feeds growing texts to one view, as streaming does, and compares widget pointers to see what was
// kept.
void TestMarkdown::streamingKeepsUnchangedBlocks() {
    MarkdownView view;
    view.resize(540, 10);
    view.setText(QStringLiteral("# Steps\n\n1. Open"));
    // Each block has one direct child of the view, in order, so these positions match
    // shownBlocks(). The blank line has no widget.
    const QList<QWidget *> before = view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(before.size(), 2);
    QWidget *heading = before[0];
    QWidget *item = before[1];

    view.setText(QStringLiteral("# Steps\n\n1. Open the book"));
    QList<QWidget *> after = view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(after.size(), 2);
    QCOMPARE(after[0], heading);
    QCOMPARE(after[1], item); // the growing item is filled again, not rebuilt
    QCOMPARE(shown(textOf(item)->text()).plain, QStringLiteral("Open the book"));

    // A paragraph that turns into a bullet as its marker arrives gets a new widget.
    view.setText(QStringLiteral("# Steps\n\n1. Open the book\n-"));
    view.setText(QStringLiteral("# Steps\n\n1. Open the book\n- Read"));
    // The list is a snapshot and has to be fetched again after setText, which may have replaced
    // widgets.
    after = view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(after.size(), 3);
    QCOMPARE(after[0], heading);
    QCOMPARE(int(view.shownBlocks()[2].kind), int(Block::Kind::bullet));

    // A shorter text drops the blocks it no longer has.
    view.setText(QStringLiteral("Done"));
    // No event loop runs between setText and this count, so dropped widgets must leave the view at
    // once. With deleteLater alone they would still be found as children.
    QCOMPARE(view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 1);
    view.setText(QString());
    QCOMPARE(view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 0);
    // An empty view must ask for no height, not even for margins.
    QCOMPARE(view.sizeHint().height(), 0);
}

void TestMarkdown::drawing() {
    // Five blocks come out: a paragraph, two bullets, a numbered item and the code.
    MarkdownView view(
        QStringLiteral("Intro with **bold**\n- top\n    - deeper\n7) seventh\n```\ncode  kept\n```"));
    view.resize(400, 10);
    view.adjustSize();
    const QList<QWidget *> blocks = view.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(blocks.size(), 5);
    // Bullet rows are indented by 14 points a level, with the dimmed sign first.
    QCOMPARE(blocks[1]->layout()->contentsMargins().left(), 0);
    // Four spaces give level 2, and 2 times 14 is 28.
    QCOMPARE(blocks[2]->layout()->contentsMargins().left(), 28);
    // A number written with a parenthesis is drawn with a full stop.
    QStringList marks;
    // Role 1 marks the label with the sign or number, role 2 the one with the text.
    for (QLabel *l : blocks[3]->findChildren<QLabel *>())
        if (l->property("hvnRole").toInt() == 1) marks << l->text();
    QCOMPARE(marks, QStringList{"7."});
    // Code is plain text, spaces kept, no inline reading.
    QLabel *code = textOf(blocks[4]);
    // A plain label shows its text unread, so code needs no escaping and its double space is not
    // collapsed.
    QCOMPARE(code->textFormat(), Qt::PlainText);
    QCOMPARE(code->text(), QStringLiteral("code  kept"));
    // Titles with Markdown in the paragraph show bold without their signs.
    QCOMPARE(shown(textOf(blocks[0])->text()).plain, QStringLiteral("Intro with bold"));
    // The view started 10 high, so passing 70, or 14 for each of the five blocks, shows that
    // adjustSize took its height from the content.
    QVERIFY(view.height() > 5 * 14);
}

// The widgets need a QApplication, which this macro creates before running the slots.
QTEST_MAIN(TestMarkdown)
#include "tst_markdown.moc"
