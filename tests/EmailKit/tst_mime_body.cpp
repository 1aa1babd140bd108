// Making a body short plain text: HTML to text, and cutting quoted history and blank space.
#include "EmailKit/Transport/MailBody.h"

#include <QTest>

using namespace EmailKit;

// Feeds strings through MIME::htmlToText and MIME::cleanBody and compares the exact result, blanks
// and line breaks included. Each data function fills a table of named rows, and Qt Test runs the
// slot of the same name without _data once per row. The two conversions are first pinned apart, so
// a changed blank shows up in the stage that caused it; the last slot chains them, HTML to text
// first. No state is shared between rows or slots, so a row can be added or moved freely.
class TstMimeBody : public QObject {
    Q_OBJECT
private slots:
    void htmlToText_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // The four leading blanks are html, the whole head element, body and the first p, one
        // each. An element that is dropped with its content still leaves one blank.
        QTest::newRow("style in head dropped, paragraphs on their own lines")
            << "<html><head><style>p{color:red}</style></head><body><p>One</p><p>Two</p></body></html>"
            << "    One\n Two\n  ";
        QTest::newRow("script across lines, any case") << "a<SCRIPT type=x>\nvar p = '<p>';\n</script>b"
                                                       << "a b";
        QTest::newRow("end tag case differs from start") << "a<Style>x</STYLE>b"
                                                         << "a b";
        // With no end tag the element rule finds nothing to drop, so the script's text b survives.
        QTest::newRow("unclosed script left for the tag rule") << "a<script>b"
                                                               << "a b";
        QTest::newRow("comment across lines") << "a<!-- x\n<p>y</p> -->b"
                                              << "a b";
        // The piece from <!-- to the > of <i> becomes one blank and </i> another, which gives "a c
        // ".
        QTest::newRow("unclosed comment: the tag rule takes it to the first >") << "a<!-- b <i>c</i>"
                                                                                << "a c ";
        QTest::newRow("line break tags") << "a<br>b<BR/>c<br />d"
                                         << "a\nb\nc\nd";
        // Opening tags give the blank before each letter; just the end tags break the line.
        QTest::newRow("block ends") << "<li>x</li><tr>y</tr><h3>z</h3><div>w</div>"
                                    << " x\n y\n z\n w\n";
        QTest::newRow("other tags become blanks") << "<b>bold</b><a href=\"x\">link</a>"
                                                  << " bold  link ";
        QTest::newRow("angle bracket never closed") << "1 < 2"
                                                    << "1 < 2";
        QTest::newRow("empty brackets stay") << "a <> b"
                                             << "a <> b";
        // The blank for the tag lands between the two that surrounded it, hence three.
        QTest::newRow("a tag runs to the first >") << "1 < 2 and 3 > 2"
                                                   << "1   2";
        QTest::newRow("named entities")
            << "&lt;&gt;&quot;&#39;&apos;&rsquo;&lsquo;&rdquo;&ldquo;&mdash;&ndash;&hellip;"
            << "<>\"''\u2019\u2018\u201D\u201C\u2014\u2013\u2026";
        // The result holds U+0020, not U+00A0.
        QTest::newRow("nbsp is a plain space") << "a&nbsp;&nbsp;b"
                                               << "a  b";
        QTest::newRow("entities are case-sensitive") << "&AMP;&Lt;"
                                                     << "&AMP;&Lt;";
        // Replaced text is not scanned again: &amp; becomes & and the lt; behind it stays.
        // Decoding &amp; in a pass before the others would yield < here.
        QTest::newRow("double escaping undone once") << "&amp;lt;"
                                                     << "&lt;";
        QTest::newRow("decimal reference") << "We&#8217;ll"
                                           << "We\u2019ll";
        QTest::newRow("hexadecimal reference") << "We&#x2019;ll &#X41;"
                                               << "We\u2019ll A";
        QTest::newRow("Latin-1 entities") << "&ouml;&szlig;&Auml;&eacute;&ntilde;&ccedil;&aring;&THORN;"
                                          << "\u00f6\u00df\u00c4\u00e9\u00f1\u00e7\u00e5\u00de";
        QTest::newRow("symbol and special entities") << "&copy;&reg;&euro;&trade;&hearts;&rarr;&alpha;&OElig;"
                                                     << "\u00a9\u00ae\u20ac\u2122\u2665\u2192\u03b1\u0152";
        QTest::newRow("unknown names and missing semicolons left") << "&foo; &copy &;"
                                                                   << "&foo; &copy &;";
        QTest::newRow("hexadecimal surrogate left") << "&#xD83D;"
                                                    << "&#xD83D;";
        QTest::newRow("hexadecimal past the last code point left") << "&#x110000;"
                                                                   << "&#x110000;";
        QTest::newRow("reference without digits left") << "&#; &#x;"
                                                       << "&#; &#x;";
        QTest::newRow("astral code point") << "&#128512;"
                                           << "\U0001F600";
        // 55357 is 0xD83D, half of a surrogate pair and no character by itself, so the decimal
        // form is refused like the hexadecimal one above.
        QTest::newRow("surrogate left") << "&#55357;"
                                        << "&#55357;";
        QTest::newRow("past the last code point left") << "&#1114112;"
                                                       << "&#1114112;";
        // 4294967296 is 2 to the power of 32. A parser that wrapped around would see 0 and accept
        // it.
        QTest::newRow("too big for 32 bits left") << "&#4294967296;"
                                                  << "&#4294967296;";
        QTest::newRow("references replaced from every match") << "&#65;&#66;x&#67;"
                                                              << "ABxC";
        // The name is what stands between & and the semicolon: the #, 36 zeros and 65 make 39
        // characters. One more zero in the next row passes the limit, although the value is still
        // 65.
        QTest::newRow("reference name of 39 characters") << "a&#" + QString(36, QLatin1Char('0')) + "65;b"
                                                         << "aAb";
        QTest::newRow("reference name of 40 characters left")
            << "a&#" + QString(37, QLatin1Char('0')) + "65;b"
            << "a&#" + QString(37, QLatin1Char('0')) + "65;b";
        QTest::newRow("longest entity name, and one past it left") << "&thetasym;&thetasymx;"
                                                                   << "\u03d1&thetasymx;";
        // A name must match over its full length; a comparison that stops at NUL would take this
        // for &amp;. The NUL is appended as a QChar because a QString built from a char literal
        // ends at the first NUL.
        QTest::newRow("NUL after an entity name left") << "&amp" + QString(QChar(u'\0')) + ";&amp;"
                                                       << "&amp" + QString(QChar(u'\0')) + ";&";
        QTest::newRow("white space not collapsed") << "a \n\n  b"
                                                   << "a \n\n  b";
        // Elements go first, then comments, then line breaks, then the other tags, then references.
        QTest::newRow("conditional comment holding a style element")
            << "<!--[if mso]><style>t{}</style><![endif]-->x"
            << " x";
        // The break goes first, which leaves a single tag with a line feed inside, and that
        // becomes one blank. With tags first, the match would end at the > of <br> and leave "> in
        // the text.
        QTest::newRow("line break inside an attribute") << "<a title=\"<br>\">x</a>"
                                                        << " x ";
        // Once the comment is a blank, no > remains, so the tag rule has nothing to match and <a
        // stays.
        QTest::newRow("comment inside a tag leaves it unclosed") << "<a <!-- > -->b"
                                                                 << "<a  b";
        // The comment turns into a blank, giving <br > in time for the line break rule.
        QTest::newRow("break tag closed after a comment") << "<br<!-- -->>x"
                                                          << "\nx";
        QTest::newRow("block ends any case") << "</P></DIV></Li></TR></H6>"
                                             << "\n\n\n\n\n";
        QTest::newRow("end tags only starting like block ends") << "</pre></dl></h7></td>"
                                                                << "    ";
        // The blank left by the tag keeps &amp and the semicolon apart, so removing markup can't
        // create a reference.
        QTest::newRow("reference cut by a tag") << "&amp<b>;"
                                                << "&amp ;";
        QTest::newRow("reference right before a tag") << "&lt;<b>x"
                                                      << "< x";
        QTest::newRow("nothing: a part without a body") << QString() << "";
        // References are decoded last. Decoding before the tag rule would delete this text as
        // markup.
        QTest::newRow("decoded brackets are text, not tags") << "&lt;b&gt;x&lt;/p&gt;"
                                                             << "<b>x</p>";
    }
    void htmlToText() {
        QFETCH(QString, html);
        QTEST(MIME::htmlToText(html), "text");
    }

    // Input built to make the obvious patterns backtrack over the whole text for each opening.
    void htmlToTextOnHostileInput_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("start");
        // There is no > in the whole input, so no rule matches and the text comes back unchanged.
        QTest::newRow("openings that never close") << QStringLiteral("<script<head<style").repeated(20000)
                                                   << QStringLiteral("<script<head<style<script");
        QTest::newRow("comment openings") << QStringLiteral("<!--").repeated(50000) << QStringLiteral("<!--");
        QTest::newRow("tag openings") << QStringLiteral("<a").repeated(50000) << QStringLiteral("<a");
        // The first <head> runs to the sole end tag and all of it becomes one blank. If the
        // element rule gave up, each tag would turn into its own blank and the text would not
        // start with " tail".
        QTest::newRow("elements that close late")
            << QStringLiteral("<head>").repeated(30000) + QStringLiteral("</head>tail")
            << QStringLiteral(" tail");
    }
    void htmlToTextOnHostileInput() {
        QFETCH(QString, html);
        QFETCH(QString, start);
        // QVERIFY on the prefix keeps a failure from printing the huge strings.
        QVERIFY(MIME::htmlToText(html).startsWith(start));
    }

    void cleanBody_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("clean");
        // Everything from the attribution line on is dropped, then the blank line before it goes
        // as trailing space.
        QTest::newRow("attribution cuts the history")
            << "Sounds good.\n\nOn Tue, Nov 3, 2026 at 3:10 PM Sam <sam@example.com> wrote:\nOld text\n"
            << "Sounds good.";
        // The count covers what stands between "On " and " wrote:". The limit keeps a long
        // sentence of the writer's own from being taken for an attribution.
        QTest::newRow("attribution with more than 80 characters kept")
            << "Yes.\nOn " + QString(81, QLatin1Char('x')) + " wrote:\nmore"
            << "Yes.\nOn " + QString(81, QLatin1Char('x')) + " wrote:\nmore";
        QTest::newRow("attribution with exactly 80 characters cuts")
            << "Yes.\nOn " + QString(80, QLatin1Char('x')) + " wrote:\nmore"
            << "Yes.";
        QTest::newRow("attribution with five characters kept") << "Yes.\nOn 12345 wrote:"
                                                               << "Yes.\nOn 12345 wrote:";
        QTest::newRow("attribution must end the line") << "On Monday the teacher wrote: see page 4"
                                                       << "On Monday the teacher wrote: see page 4";
        QTest::newRow("indented attribution still cuts") << "Ok\n   On Monday, Ana wrote:  \nold"
                                                         << "Ok";
        QTest::newRow("original message") << "Fine.\r\n-----Original Message-----\r\nFrom: x\r\n"
                                          << "Fine.";
        QTest::newRow("32 underscores") << "Fine.\n" + QString(32, QLatin1Char('_')) + "\nFrom: x"
                                        << "Fine.";
        QTest::newRow("31 underscores kept") << "Fine.\n" + QString(31, QLatin1Char('_')) + "\nFrom: x"
                                             << "Fine.\n" + QString(31, QLatin1Char('_')) + "\nFrom: x";
        // Quoted lines are removed one by one, so text after them stays, unlike after an
        // attribution. Blanks may precede the >.
        QTest::newRow("quoted lines anywhere") << "> first\nmine\n  > indented quote\nalso mine\n>last"
                                               << "mine\nalso mine";
        QTest::newRow("only quoted lines") << "> a\n>b\n> c"
                                           << "";
        QTest::newRow("three blank lines become one") << "one\n\n\n\ntwo"
                                                      << "one\n\ntwo";
        QTest::newRow("blank lines of spaces count as blank") << "one\n \t \n\u00a0\ntwo"
                                                              << "one\n\ntwo";
        QTest::newRow("no leading or trailing blank lines") << "\n\n  \nbody\n\n\n"
                                                            << "body";
        QTest::newRow("runs of white space squeezed") << "a  b\t\tc \u00a0 d"
                                                      << "a b c d";
        QTest::newRow("runs of other Unicode spaces squeezed") << "a\u2003\u3000b\u180e\u180ec"
                                                               << "a b c";
        // These marks lie in the same Unicode block as many of the spaces, so a range drawn too
        // wide would swallow them.
        QTest::newRow("dashes and quotes next to each other are no white space")
            << "a\u2019\u2014\u201cb \u2014 c"
            << "a\u2019\u2014\u201cb \u2014 c";
        // U+200B directly follows the spaces U+2000 to U+200A. It also isn't trimmed at the end,
        // and it protects the blank before it.
        QTest::newRow("zero-width spaces are no white space") << "a\u200b\u200bb \u200b"
                                                              << "a\u200b\u200bb \u200b";
        QTest::newRow("lines of Unicode blanks are blank") << "\u3000\u2002x\u2002\n\u205f\u202f\ny"
                                                           << "x\n\ny";
        QTest::newRow("CRLF like LF") << "a\r\n\r\n\r\nb"
                                      << "a\n\nb";
        QTest::newRow("empty") << ""
                               << "";
    }
    void cleanBody() {
        QFETCH(QString, body);
        QTEST(MIME::cleanBody(body), "clean");
    }

    // The two steps together as the reader applies them to an HTML-only message.
    void htmlThenClean() {
        // The stages depend on each other here: </p> puts the attribution on its own line and <br>
        // ends that line after "wrote:", as the cut requires. The blank left by <blockquote> is
        // just indentation. The line feed from the first </p> plus three in the source make three
        // blank lines, which shrink to one.
        const QString html =
            QStringLiteral("<p>Hi&nbsp;&nbsp; Sam,</p>\n\n\n<p>See you&hellip;</p>"
                           "<blockquote>On Mon, Nov 2, 2026, Ana wrote:<br>old</blockquote>");
        QCOMPARE(MIME::cleanBody(MIME::htmlToText(html)), QStringLiteral("Hi Sam,\n\nSee you\u2026"));
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. The moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstMimeBody)
#include "tst_mime_body.moc"
