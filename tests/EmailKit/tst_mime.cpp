// Reading raw messages into mail records: the fixture messages end to end, then each reading
// step on the small inputs that show its rules.
#include "EmailKit/Transport/MIME.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <cstdio>

using namespace EmailKit;

using OptText = std::optional<QString>;
// Test columns are stored by meta type, so the optional has to be known to Qt's type system before
// addColumn and QFETCH can carry it. The optional lets a row tell a missing text from an empty
// one: OptText() and OptText("") are different expectations in the tables below.
Q_DECLARE_METATYPE(OptText)
using OptDate = std::optional<QDateTime>;
// A text that gives no date is expected as an empty optional, not as an invalid QDateTime, so the
// date rows for bad input hold OptDate().
Q_DECLARE_METATYPE(OptDate)

namespace {

// HVN_FIXTURES has to be a string literal set by the build, because it is joined to "/mail/" when
// the code is compiled. The file is opened without QIODevice::Text, so its line ends reach the
// reader as stored.
QByteArray fixture(const QString &name) {
    QFile f(QStringLiteral(HVN_FIXTURES "/mail/") + name);
    // A missing file stops the whole run here. Returning an empty array instead would be read as a
    // message with no headers, and the row would then fail on its fields and hide the real cause.
    if (!f.open(QIODevice::ReadOnly)) qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// The strings passed in end in Z, so they are read as UTC and toUTC leaves their time as it is. A
// string with no zone would be taken as local time and make the expected values depend on the
// machine.
QDateTime utc(const char *iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toUTC();
}

// One fixed account for every message read here. The fixtures test checks that it arrives
// unchanged in the record; the other tests just need something to pass.
const QUuid account(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));

} // namespace

// Qt Test runs each private slot and pairs it with the slot of the same name plus _data: the _data
// slot declares columns and adds rows, then the test slot runs once for each row. Renaming one of
// a pair without the other breaks the link. Values are streamed into a row in the order of its
// addColumn calls, and their types must match the columns exactly. The slots share no state, so
// each can be run alone.
class TstMime : public QObject {
    Q_OBJECT
private slots:
    // Expected records for whole messages, covering the joint work of header splitting, word
    // decoding, addresses, dates and body choice that the later tables take one step at a time.
    void fixtures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("lfOnly");
        QTest::addColumn<QString>("fromName");
        QTest::addColumn<QString>("fromAddress");
        QTest::addColumn<QString>("replyTo");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QDateTime>("date"); // invalid: the time of reading
        QTest::addColumn<QString>("messageID");
        QTest::addColumn<QString>("references");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("isBulk");

        // A plain struct keeps the rows compact and lets the loop below add each one twice. Its
        // members follow the column order except for lfOnly, which the loop puts in after the file
        // name.
        struct Row {
            const char *file;
            QString fromName, fromAddress, replyTo, subject;
            QDateTime date;
            QString messageID, references, body;
            bool isBulk;
        };
        // The expected bodies use \n whatever the line ends of the file, so the same text serves
        // both runs. In nodate.eml three fallbacks meet: the sender has no name, so the address
        // stands in for it; the subject becomes "(no subject)"; and the invalid QDateTime() asks
        // for the time of reading.
        const QList<Row> rows = {
            {"alternative.eml", "Maya Lindqvist", "maya.lindqvist@example.net", "maya.lindqvist@example.net",
             "Re: Lab report partners", utc("2026-11-03T21:42:07Z"), "<CAF1x9=q7Hn@mail.example.net>",
             "<lab-1@example.com> <lab-2@example.com>",
             "Hi Sam,\n\nI can take the graphs \u2014 you do the intro?\n\nThanks,\nMaya", false},
            {"related.eml", "Tarrowby Robotics Club", "robotics@example.org", "ferris@example.org",
             "Build night \u2013 Thursday", utc("2026-11-04T07:15:00Z"), "<robotics-42@example.org>", "",
             "Build night moves to Thursday 6\u20138 pm.\nBring safety glasses & a snack. We\u2019ll order "
             "pizza.\n\n"
             "Coach Ferris\u2019s note: caf\u00e9 \u2019s",
             false},
            {"latin1.eml", "Jos\u00e9 Mart\u00ednez", "jose.martinez@example.com",
             "jose.martinez@example.com", "R\u00e9union des \u00e9l\u00e8ves \u00e0 18h",
             utc("2026-11-05T08:30:00Z"), "<latin-7@example.com>", "",
             "Bonjour \u00e0 tous, la r\u00e9union est \u00e0 18h dans la salle 12.", false},
            {"shiftjis.eml", "田中 太郎", "tanaka@example.jp", "tanaka@example.jp", "宿題について",
             utc("2026-11-06T09:05:00Z"), "<sjis-3@example.jp>", "",
             "明日の宿題は数学の問題集の十二ページから十五ページまでです。\n忘れないでね。", false},
            {"qp-soft.eml", "Priya Raman", "priya@example.com", "priya@example.com",
             "Notes for caf\u00e9 meetup", utc("2026-11-07T10:00:00Z"), "<qp-1@example.com>", "",
             "This line is long enough that the sender's mail program had to wrap it with a soft break, and "
             "my_var_name keeps its underscores.\nScore: 2+2=4 and caf\u00e9 too.\nA lone = stays.",
             false},
            {"list.eml", "Alex Chen", "alex.chen@example.com", "alex.chen@example.com",
             "[chess-club] Saturday tournament", utc("2026-11-08T12:00:00Z"), "<list-99@lists.example.org>",
             "", "Pairings are up on the board.\nBring your own clock if you have one.", true},
            {"nodate.eml", "jordan@example.com", "jordan@example.com", "jordan@example.com", "(no subject)",
             QDateTime(), "", "", "Quick question: is the quiz open-book?", false},
        };
        // Seven files give fourteen rows: each is read once as stored and once with its CRLF pairs
        // turned to LF, and both runs must give the same record.
        for (const Row &r : rows)
            for (const bool lf : {false, true})
                QTest::addRow("%s %s", r.file, lf ? "LF" : "CRLF")
                    << QString::fromLatin1(r.file) << lf << r.fromName << r.fromAddress << r.replyTo
                    << r.subject << r.date << r.messageID << r.references << r.body << r.isBulk;
    }
    // Reads one fixture through MIME::message and compares the record field by field. QTEST looks
    // up the expected value in the current row by column name, so those columns need no QFETCH of
    // their own.
    void fixtures() {
        QFETCH(QString, file);
        QFETCH(bool, lfOnly);
        QByteArray raw = fixture(file);
        // This changes something only if the file is stored with CRLF. Were the fixtures checked
        // out with LF ends, both rows of a file would read the same bytes and the CRLF case would
        // go untested.
        if (lfOnly) raw.replace("\r\n", "\n");

        // The two times fence in the moment of reading. The extra second on each side leaves room
        // for rounding: a date cut to whole seconds, say 10:00:00 for a reading at 10:00:00.700,
        // still falls inside the range.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const MailMessage m = MIME::message(raw, account, 4242);
        const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);

        QCOMPARE(m.accountID, account);
        QCOMPARE(m.uid, 4242u);
        QTEST(m.fromName, "fromName");
        QTEST(m.fromAddress, "fromAddress");
        QTEST(m.replyTo, "replyTo");
        QTEST(m.subject, "subject");
        QTEST(m.messageID, "messageID");
        QTEST(m.references, "references");
        QTEST(m.body, "body");
        QTEST(m.isBulk, "isBulk");
        // Fetched by hand because the column chooses between two checks: a valid date must match
        // exactly, an invalid one means the message has no usable date and the record must carry
        // the time of reading.
        QFETCH(QDateTime, date);
        if (date.isValid()) {
            QCOMPARE(m.date, date);
        } else {
            // A failed range check would print just the expression, so the date found is added to
            // the message.
            QVERIFY2(m.date >= before && m.date <= after, qPrintable(m.date.toString(Qt::ISODate)));
        }
    }

    // Each row names one header to look up in the result and gives the body that must remain.
    // Names are given in lower case because that is how the split result stores them.
    void splitHeaders_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("name");
        QTest::addColumn<OptText>("value");
        QTest::addColumn<QByteArray>("body");

        // The fold here is a tab and two spaces, and all of it shrinks to a single space between
        // "trip" and "forms".
        QTest::newRow("tab continuation joined by one space")
            << QByteArray("Subject: Field trip\r\n\t  forms due\r\n\r\nbody") << "subject"
            << OptText("Field trip forms due") << QByteArray("body");
        QTest::newRow("first of a repeated header kept, its continuation too")
            << QByteArray("From: a@example.com\r\nfrom: b@example.com\r\n more\r\n\r\n") << "from"
            << OptText("a@example.com more") << QByteArray();
        QTest::newRow("name lower-cased and trimmed, value trimmed")
            << QByteArray("X-Thing \t:   spaced value \t\r\n\r\n") << "x-thing" << OptText("spaced value")
            << QByteArray();
        // With no header read yet there is nothing to add the line to. It must neither end the
        // header section nor keep the Subject after it from being found.
        QTest::newRow("continuation before any header ignored")
            << QByteArray(" stray\r\nSubject: s\r\n\r\n") << "subject" << OptText("s") << QByteArray();
        // The line with no colon leaves the current header as it was, so the fold " b" after it
        // still belongs to Subject and the value becomes "a b".
        QTest::newRow("line without colon ignored, name kept")
            << QByteArray("Subject: a\r\nnonsense\r\n b\r\n\r\n") << "subject" << OptText("a b")
            << QByteArray();
        QTest::newRow("LF only") << QByteArray("Subject: one\n two\n\nthe body\n") << "subject"
                                 << OptText("one two") << QByteArray("the body\n");
        // The end of the input closes the header section when no empty line does. Nothing is left
        // over for the body, and the last header still counts.
        QTest::newRow("no blank line: all headers, empty body")
            << QByteArray("Subject: only headers\r\n") << "subject" << OptText("only headers")
            << QByteArray();
        // Just the first empty line is used up as the separator. The second one is already body
        // text, which is why the expected body starts with \r\n.
        QTest::newRow("body keeps its own blank lines") << QByteArray("A: 1\r\n\r\n\r\nx\r\n\r\ny") << "a"
                                                        << OptText("1") << QByteArray("\r\nx\r\n\r\ny");
        // The bytes 0x80, 0x93 and 0x94 tell windows-1252 from ISO-8859-1: in the first they are
        // the euro sign and curly quotes, in the second they are control characters.
        QTest::newRow("bytes that aren't UTF-8 are windows-1252")
            << QByteArray("Subject: caf\xe9 \x93quoted\x94 \x80\r\n\r\n") << "subject"
            << OptText(QStringLiteral("caf\u00e9 \u201cquoted\u201d \u20ac")) << QByteArray();
        // The same two bytes read as windows-1252 would give two characters, so UTF-8 has to be
        // tried first and windows-1252 used when that fails.
        QTest::newRow("valid UTF-8 stays UTF-8") << QByteArray("Subject: caf\xc3\xa9\r\n\r\n") << "subject"
                                                 << OptText(QStringLiteral("caf\u00e9")) << QByteArray();
        QTest::newRow("each header judged on its own")
            << QByteArray("From: Jos\xc3\xa9\r\nSubject: Jos\xe9\r\n\r\n") << "subject"
            << OptText(QStringLiteral("Jos\u00e9")) << QByteArray();
        // The header line has no text after its colon, so joining the fold would leave a leading
        // space; trimming the joined value removes it. The blank before the second line end and
        // the tab after it again become one space.
        QTest::newRow("value starting on a folded line is trimmed")
            << QByteArray("Subject:\r\n   Folded start \r\n\tand more\r\n\r\n") << "subject"
            << OptText("Folded start and more") << QByteArray();
        // A line of blanks is not an empty line, so it is a fold and doesn't end the headers. It
        // must also leave no trailing space behind in "a".
        QTest::newRow("blank continuation adds nothing")
            << QByteArray("Subject: a\r\n \t\r\n\r\n") << "subject" << OptText("a") << QByteArray();
        // The header section ends at its first empty line, whatever the line ends.
        QTest::newRow("LF end, CRLF blank line later in the body")
            << QByteArray("Subject: s\nFrom: a\n\nfirst\r\n\r\nsecond") << "subject" << OptText("s")
            << QByteArray("first\r\n\r\nsecond");
        // The headers end at the first \r\n\r\n, and the later LF pair is plain body text that
        // must come through as it is.
        QTest::newRow("CRLF end, LF blank lines in the body")
            << QByteArray("Subject: s\r\n\r\na\n\nb") << "subject" << OptText("s") << QByteArray("a\n\nb");
        // A search for \r\n\r\n would first find the pair after "body" and swallow that word into
        // the headers. Going line by line ends the section at the lone LF instead.
        QTest::newRow("CRLF header line, LF blank line")
            << QByteArray("Subject: s\r\n\nbody\r\n\r\nmore") << "subject" << OptText("s")
            << QByteArray("body\r\n\r\nmore");
        // Neither \r\n\r\n nor \n\n occurs in this input, so a search for either pair would find
        // no end of the headers at all.
        QTest::newRow("LF header line, CRLF blank line")
            << QByteArray("Subject: s\n\r\nbody") << "subject" << OptText("s") << QByteArray("body");
        // Each line end is judged by itself: the fold after an LF line still joins Subject, and
        // the empty CRLF line after an LF line still ends the section.
        QTest::newRow("mixed line ends within the headers")
            << QByteArray("From: a\r\nSubject: s\n t\r\nTo: b\n\r\nbody") << "subject" << OptText("s t")
            << QByteArray("body");
        // When no header line comes first, both line breaks count as the end of the section. The
        // body is "body" and not "\r\nbody", and the headers hold no subject.
        QTest::newRow("empty header section")
            << QByteArray("\r\n\r\nbody") << "subject" << OptText() << QByteArray("body");
    }
    void splitHeaders() {
        QFETCH(QByteArray, raw);
        QFETCH(QString, name);
        const MIME::Part part = MIME::split(raw);
        // Asking contains first keeps a missing header apart from one with an empty value, since
        // value() gives an empty string for both.
        const OptText got = part.headers.contains(name) ? OptText(part.headers.value(name)) : std::nullopt;
        QTEST(got, "value");
        QTEST(part.body, "body");
    }

    // Encoded words have the form =?charset?encoding?payload?=, where the encoding is B for base64
    // or Q for a variant of quoted-printable. The rows cover joining, charsets, damaged payloads
    // and text that must be left alone.
    void decodeWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("plain text unchanged") << "Homework due Friday"
                                              << "Homework due Friday";
        // The space in the result comes from inside the second payload. The one between the two
        // words is only a separator and is dropped, so long text can be cut into several words
        // without gaps.
        QTest::newRow("two B words separated by a space join without it")
            << "=?utf-8?B?SGVsbG8s?= =?utf-8?B?IHdvcmxk?="
            << "Hello, world";
        QTest::newRow("folded words separated by CRLF space") << "=?utf-8?Q?a?=\r\n =?utf-8?Q?b?="
                                                              << "ab";
        // The question mark has to travel as =3F, because a bare one would be taken for part of
        // the word's own punctuation.
        QTest::newRow("Q underscore is a space") << "=?utf-8?q?snake_case=3F?="
                                                 << "snake case?";
        // What follows the asterisk is a language tag. It has to be cut off before the charset is
        // looked up, or the name would be unknown and the byte E9 would be read as faulty UTF-8.
        QTest::newRow("charset with language suffix") << "=?ISO-8859-1*fr?Q?=E9t=E9?="
                                                      << "\u00e9t\u00e9";
        // Blanks are dropped just between two encoded words. Those between a word and ordinary
        // text belong to the text and stay.
        QTest::newRow("text around a word kept") << "Re: =?utf-8?B?Y2Fmw6k=?= tonight"
                                                 << "Re: caf\u00e9 tonight";
        QTest::newRow("Shift_JIS alias") << "=?sjis?B?k/qWew==?="
                                         << "日本";
        QTest::newRow("unknown charset read as UTF-8") << "=?x-made-up?Q?caf=C3=A9?="
                                                       << "caf\u00e9";
        // ASCII has no bytes above 0x7F, so C3 A9 can't be read under the stated charset. The same
        // bytes are then tried as UTF-8, where they form one character.
        QTest::newRow("bytes not valid in the charset repaired as UTF-8") << "=?us-ascii?Q?caf=C3=A9?="
                                                                          << "caf\u00e9";
        // Seven base64 digits without the closing = are accepted here. Bodies are held to a
        // stricter rule: the decodeTransfer table expects a cut base64 text to stay raw.
        QTest::newRow("B without its padding") << "=?utf-8?B?SGVsbG8?="
                                               << "Hello";
        QTest::newRow("B with extra padding") << "=?utf-8?B?SGVsbG8===?="
                                              << "Hello";
        // Padding in the middle doesn't end the payload: "SGk=" gives "Hi" and the next group of
        // four gives "Hi" again.
        QTest::newRow("B payloads run together") << "=?utf-8?B?SGk=SGk=?="
                                                 << "HiHi";
        // The blank inside the payload is skipped. The angle brackets outside show that the text
        // touching the word on both sides is kept.
        QTest::newRow("B with a stray blank") << "<=?utf-8?B?SGV sbG8=?=>"
                                              << "<Hello>";
        // One base64 digit holds six bits, less than a byte, so the word decodes to nothing. It is
        // still recognised and removed, which leaves the two brackets side by side.
        QTest::newRow("B that is too short for a byte gives nothing") << "[=?utf-8?B?a?=]"
                                                                      << "[]";
        QTest::newRow("Q word of single-byte text decodes its bytes") << "=?iso-8859-1?Q?Gr\u00f6=DFe?="
                                                                      << "Gr\u00f6\u00dfe";
        // With no way to read the payload, the word is shown as it came, delimiters included, so
        // that nothing is lost.
        QTest::newRow("unknown encoding letter left alone") << "=?utf-8?X?abc?="
                                                            << "=?utf-8?X?abc?=";
    }
    void decodeWords() {
        QFETCH(QString, text);
        QTEST(MIME::decodeWords(text), "decoded");
    }

    // MIME::address splits one sender text into a display name and an address. Without a name the
    // address serves as both; without a usable address the address part is empty.
    void address_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("name and address") << "Ana Ruiz <ana@example.com>"
                                          << "Ana Ruiz"
                                          << "ana@example.com";
        // The quotes are removed from the name, and the comma between them is part of it rather
        // than a break between two addresses.
        QTest::newRow("quoted name") << "\"Ruiz, Ana\" <ana@example.com>"
                                     << "Ruiz, Ana"
                                     << "ana@example.com";
        QTest::newRow("apostrophes trimmed") << "'Ana' <ana@example.com>"
                                             << "Ana"
                                             << "ana@example.com";
        QTest::newRow("only an address in brackets") << "<ana@example.com>"
                                                     << "ana@example.com"
                                                     << "ana@example.com";
        QTest::newRow("bare address") << "  ana@example.com "
                                      << "ana@example.com"
                                      << "ana@example.com";
        QTest::newRow("case kept") << "Ana <Ana.Ruiz@Example.COM>"
                                   << "Ana"
                                   << "Ana.Ruiz@Example.COM";
        // The address is taken from the final pair of brackets, so an earlier pair stays in the
        // name as ordinary text.
        QTest::newRow("last brackets win") << "a <b> <c@example.com>"
                                           << "a <b>"
                                           << "c@example.com";
        // A closing bracket ahead of the opening one is no pair. The whole text is then handled
        // like a bare address and returned for both parts, unchecked.
        QTest::newRow("brackets the wrong way round") << "x> <y"
                                                      << "x> <y"
                                                      << "x> <y";
        // In this older form the parentheses after the address hold the person's name, so the two
        // parts come in the opposite order.
        QTest::newRow("old form with the name in a comment") << "ana@example.com (Ana Ruiz)"
                                                             << "Ana Ruiz"
                                                             << "ana@example.com";
        QTest::newRow("comment holding an encoded word") << "ana@example.com (=?utf-8?Q?Ren=C3=A9e?=)"
                                                         << "Ren\u00e9e"
                                                         << "ana@example.com";
        // An empty comment counts as no name, so the address takes its place, as it does for an
        // address standing alone.
        QTest::newRow("empty comment") << "ana@example.com ()"
                                       << "ana@example.com"
                                       << "ana@example.com";
        // Once decoded, =3C, =40 and =3E become <, @ and >, so the name looks like an address
        // itself. The address must come from the text as it arrived, with decoding applied to the
        // display name.
        QTest::newRow("an encoded word never makes the address")
            << "=?utf-8?Q?Bank_=3Cbank=40bank.example=3E?= <thief@evil.example>"
            << "Bank <bank@bank.example>"
            << "thief@evil.example";
        // The decoded text is shown as the name, but the address stays empty: brackets that appear
        // only through decoding don't count.
        QTest::newRow("an encoded word alone is no address") << "=?utf-8?Q?=3Cbank=40bank.example=3E?="
                                                             << "<bank@bank.example>"
                                                             << "";
        // These brackets are real, but their content is an encoded word. The address stays empty
        // and isn't filled from the decoded text, while "Bank" is still read as the name.
        QTest::newRow("an encoded word in brackets is no address") << "Bank <=?utf-8?Q?bank=40bank.example?=>"
                                                                   << "Bank"
                                                                   << "";
        // One encoded piece before the @ is enough to rule out the address. The decoded form still
        // serves as the name, so a reader sees what the header said.
        QTest::newRow("an encoded word as the local part is no address")
            << "=?utf-8?B?Ym9zcw==?=@school.example"
            << "boss@school.example"
            << "";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void address() {
        QFETCH(QString, text);
        const auto [name, address] = MIME::address(text);
        QTEST(name, "name");
        QTEST(address, "address");
    }

    // Parameters are the name=value pieces after the semicolons of a header such as Content-Type.
    // An empty optional means there is no usable value.
    void param_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<OptText>("result");
        // The quotes are not part of the value. Left in, they would make the boundary differ from
        // the delimiter lines in the body.
        QTest::newRow("quoted boundary") << "multipart/mixed; boundary=\"b-1\""
                                         << "boundary" << OptText("b-1");
        QTest::newRow("name any case") << "text/plain; CharSet=ISO-8859-1"
                                       << "charset" << OptText("ISO-8859-1");
        QTest::newRow("spaces around =") << "text/plain; charset = utf-8 "
                                         << "charset" << OptText("utf-8");
        // The first = separates name and value and the rest belong to the value. A boundary may
        // contain such signs, and losing one would mean that no delimiter line matches.
        QTest::newRow("value keeps its = signs") << "multipart/mixed; boundary==_Part_1=="
                                                 << "boundary" << OptText("=_Part_1==");
        QTest::newRow("first of two") << "a/b; x=1; x=2"
                                      << "x" << OptText("1");
        QTest::newRow("missing") << "text/plain; format=flowed"
                                 << "charset" << OptText();
        QTest::newRow("no parameters at all") << "text/plain"
                                              << "charset" << OptText();
        // An empty value gives the same result as a missing parameter, so callers have one case to
        // handle and not two.
        QTest::newRow("empty value") << "text/plain; charset="
                                     << "charset" << OptText();
    }
    void param() {
        QFETCH(QString, value);
        QFETCH(QString, name);
        QTEST(MIME::param(value, name), "result");
    }

    // The expected times are in UTC, so each row also checks the zone arithmetic: 16:42:07 at
    // -0500 is five hours behind and gives 21:42:07Z.
    void date_data() {
        QTest::addColumn<OptText>("text");
        QTest::addColumn<OptDate>("date");
        QTest::newRow("full form") << OptText("Tue, 3 Nov 2026 16:42:07 -0500")
                                   << OptDate(utc("2026-11-03T21:42:07Z"));
        QTest::newRow("zone name in parentheses after the number")
            << OptText("Tue, 03 Nov 2026 16:42:07 -0500 (EST)") << OptDate(utc("2026-11-03T21:42:07Z"));
        QTest::newRow("no weekday") << OptText("3 Nov 2026 16:42:07 +0100")
                                    << OptDate(utc("2026-11-03T15:42:07Z"));
        QTest::newRow("weekday, no seconds")
            << OptText("Wed, 4 Nov 2026 07:15 +0000") << OptDate(utc("2026-11-04T07:15:00Z"));
        QTest::newRow("zone by name")
            << OptText("Sun, 8 Nov 2026 12:00:00 GMT") << OptDate(utc("2026-11-08T12:00:00Z"));
        // PST is eight hours behind UTC, so 08:00 becomes 16:00.
        QTest::newRow("US zone by name")
            << OptText("Mon, 9 Nov 2026 08:00:00 PST") << OptDate(utc("2026-11-09T16:00:00Z"));
        // Half-hour zones have to count their minutes too: 08:00 less 5 hours 30 minutes is 02:30.
        QTest::newRow("month in capitals, two blanks")
            << OptText("Mon,  9 NOV 2026 08:00:00 +0530") << OptDate(utc("2026-11-09T02:30:00Z"));
        // A two-digit 98 means 1998, not the year 98 and not 2098.
        QTest::newRow("obsolete two-digit year")
            << OptText("Fri, 13 Nov 98 09:00:00 +0000") << OptDate(utc("1998-11-13T09:00:00Z"));
        // 3 November 2026 is a Tuesday. The day, month and year settle the date, so a mistaken
        // weekday is no reason to reject it.
        QTest::newRow("wrong weekday is not checked")
            << OptText("Mon, 3 Nov 2026 16:42:07 -0500") << OptDate(utc("2026-11-03T21:42:07Z"));
        // A day the month doesn't have gives no date; it isn't carried over into March.
        QTest::newRow("31 February") << OptText("Tue, 31 Feb 2026 10:00:00 +0000") << OptDate();
        // Without a zone the moment is unknown. The result is no date rather than a guess at local
        // time or UTC.
        QTest::newRow("no zone") << OptText("Tue, 3 Nov 2026 16:42:07") << OptDate();
        QTest::newRow("no seconds and no weekday")
            << OptText("3 Nov 2026 16:42 +0000") << OptDate(utc("2026-11-03T16:42:00Z"));
        // Comments are dropped before the zone is read, so the -0400 counts and the EDT in
        // parentheses doesn't: 00:19 plus four hours is 04:19.
        QTest::newRow("comment between the time and the zone")
            << OptText("Fri, 21 Nov 1997 00:19:00 (EDT) -0400") << OptDate(utc("1997-11-21T04:19:00Z"));
        // The nested comment needs its parentheses counted. Stopping at the first closing one
        // would leave " c)" in the middle of the date and make it unreadable.
        QTest::newRow("comments anywhere, nested")
            << OptText("(sent) Tue, 3 Nov (a (b) c) 2026 16:42:07 -0500 (EST)")
            << OptDate(utc("2026-11-03T21:42:07Z"));
        QTest::newRow("no weekday, zone by name")
            << OptText("21 Nov 97 09:55:06 GMT") << OptDate(utc("1997-11-21T09:55:06Z"));
        // CST is read as the US zone six hours behind UTC, so 09:55:06 becomes 15:55:06.
        QTest::newRow("no weekday, US zone")
            << OptText("21 Nov 1997 09:55:06 CST") << OptDate(utc("1997-11-21T15:55:06Z"));
        QTest::newRow("UT") << OptText("Fri, 21 Nov 1997 09:55 UT") << OptDate(utc("1997-11-21T09:55:00Z"));
        QTest::newRow("ISO text") << OptText("2026-11-03T16:42:07Z") << OptDate();
        // Text left over after the zone makes the whole date invalid, although everything before
        // it could be read.
        QTest::newRow("trailing words") << OptText("Tue, 3 Nov 2026 16:42:07 -0500 late") << OptDate();
        QTest::newRow("empty") << OptText("") << OptDate();
        // MIME::date takes an optional so that a missing header can be passed straight in; it
        // gives the same answer as an empty text.
        QTest::newRow("absent") << OptText() << OptDate();
    }
    void date() {
        QFETCH(OptText, text);
        QTEST(MIME::date(text), "date");
    }

    // A Date header that can't be read gives the time of reading, like a missing one.
    void unreadableDateHeader() {
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const MailMessage m =
            MIME::message("Date: the day after tomorrow\r\nSubject: s\r\n\r\nx", account, 1);
        QVERIFY(m.date >= before && m.date <= QDateTime::currentDateTimeUtc().addSecs(1));
    }

    // Covers undoing the Content-Transfer-Encoding of a part. The results are bytes, since the
    // charset is applied in a later step. Input that can't be decoded comes back unchanged, so a
    // reader at least sees what was sent.
    void decodeTransfer_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("decoded");
        // 150 bytes become 200 base64 digits with no padding, which the loop below cuts into lines
        // of 76, 76 and 48.
        const QByteArray long76 = QByteArray(150, 'x').toBase64();
        QByteArray wrapped;
        // mid stops at the end of the data, so the short last line needs no special case.
        for (qsizetype i = 0; i < long76.size(); i += 76)
            wrapped += long76.mid(i, 76) + "\r\n";
        QTest::newRow("base64 in 76-column lines") << wrapped << "base64" << QByteArray(150, 'x');
        QTest::newRow("name trimmed, any case") << QByteArray("aGk=") << " Base64 " << QByteArray("hi");
        // Without the exclamation mark and the line end, "aGk=" is left, which decodes to "hi".
        // Stray characters alone don't make the text invalid.
        QTest::newRow("base64 with stray characters skipped")
            << QByteArray("aG!k=\r\n") << "base64" << QByteArray("hi");
        // A padding sign followed by more letters can't be the end of base64 data. The whole text
        // is kept rather than a half-decoded piece of it.
        QTest::newRow("not base64: kept raw")
            << QByteArray("Hello=world") << "base64" << QByteArray("Hello=world");
        // Seven digits without padding suggest that the end was cut off, so the bytes stay as they
        // are. MIME::decodeWords takes the same shape of input as valid.
        QTest::newRow("cut base64: kept raw") << QByteArray("aGVsbG8") << "base64" << QByteArray("aGVsbG8");
        // Three rules at once: =3D becomes an equals sign, the underscore stays because this is a
        // body and not an encoded word, and the = at the line end joins "c" and "d".
        QTest::newRow("quoted-printable")
            << QByteArray("a=3Db_c=\r\nd") << "Quoted-Printable" << QByteArray("a=b_cd");
        QTest::newRow("8bit unchanged") << QByteArray("caf\xe9") << "8bit" << QByteArray("caf\xe9");
        // With no encoding named, =3D is ordinary text and must not be decoded.
        QTest::newRow("none unchanged") << QByteArray("=3D") << "" << QByteArray("=3D");
    }
    void decodeTransfer() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, encoding);
        QTEST(MIME::decodeTransfer(bytes, encoding), "decoded");
    }

    // The same decoder serves bodies and the Q form of encoded words; the flag holds the one
    // difference, whether an underscore means a space.
    void quotedPrintable_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("underscoreIsSpace");
        QTest::addColumn<QByteArray>("decoded");
        QTest::newRow("soft break LF") << QByteArray("ab=\ncd") << false << QByteArray("abcd");
        QTest::newRow("soft break CRLF") << QByteArray("ab=\r\ncd") << false << QByteArray("abcd");
        // A soft break is recognised at LF, at CRLF and also at a CR by itself. In each case the =
        // and the line end both vanish.
        QTest::newRow("soft break lone CR") << QByteArray("ab=\rcd") << false << QByteArray("abcd");
        QTest::newRow("lower-case hex") << QByteArray("caf=c3=a9") << false << QByteArray("caf\xc3\xa9");
        // An = that isn't followed by two hex digits or a line end is kept as text, along with the
        // characters after it. The following rows apply this to input that ends too early.
        QTest::newRow("lone = kept") << QByteArray("1 = 1") << false << QByteArray("1 = 1");
        QTest::newRow("= at the very end") << QByteArray("end=") << false << QByteArray("end=");
        // Two digits are needed after the sign. The check must not read past the end of the data
        // when there is just one.
        QTest::newRow("= with one digit left") << QByteArray("x=4") << false << QByteArray("x=4");
        QTest::newRow("not hex") << QByteArray("=G1") << false << QByteArray("=G1");
        QTest::newRow("underscore kept in bodies") << QByteArray("a_b") << false << QByteArray("a_b");
        // The plain underscore turns into a space while =5F gives a real underscore. Replacing
        // underscores after decoding would turn both into spaces.
        QTest::newRow("underscore a space in words") << QByteArray("a_b=5F") << true << QByteArray("a b_");
    }
    void quotedPrintable() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, underscoreIsSpace);
        QTEST(MIME::quotedPrintable(bytes, underscoreIsSpace), "decoded");
    }

    // The charset name comes from the message, so it may be an alias, unknown or wrong. The
    // fallback is UTF-8 with U+FFFD in place of bytes that can't be read, so some text always
    // results.
    void decodeCharset_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("charset");
        QTest::addColumn<QString>("text");
        QTest::newRow("ISO-8859-1 by alias") << QByteArray("caf\xe9") << "latin1"
                                             << "caf\u00e9";
        QTest::newRow("windows-1252 quote") << QByteArray("We\x92ll") << "Windows-1252"
                                            << "We\u2019ll";
        QTest::newRow("Shift_JIS") << QByteArray("\x93\xfa\x96\x7b") << "Shift_JIS"
                                   << "日本";
        // This charset uses 7-bit bytes and escape sequences: ESC $ B switches to two-byte
        // characters and ESC ( B back to ASCII. The two bytes between them make one character.
        QTest::newRow("ISO-2022-JP") << QByteArray("\x1b$BF|\x1b(B") << "iso-2022-jp"
                                     << "日";
        QTest::newRow("KOI8-R") << QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4") << "koi8-r"
                                << "Привет";
        QTest::newRow("unknown name: UTF-8") << QByteArray("caf\xc3\xa9") << "klingon-1"
                                             << "caf\u00e9";
        // FF fits neither Shift_JIS nor UTF-8. The second attempt keeps the "ab" and marks the bad
        // byte instead of dropping it.
        QTest::newRow("bytes that don't fit: repaired UTF-8") << QByteArray("ab\xff") << "Shift_JIS"
                                                              << "ab\uFFFD";
        // 0x93 starts a two-byte character whose second byte never comes. The loss must show as
        // U+FFFD and not pass unnoticed at the end of the data.
        QTest::newRow("truncated double-byte character") << QByteArray("ok\x93") << "Shift_JIS"
                                                         << "ok\uFFFD";
        // C3 announces a second byte, but the parenthesis can't be one. Just the C3 is replaced;
        // the parenthesis is still read as itself.
        QTest::newRow("invalid UTF-8 repaired") << QByteArray("a\xc3(") << "utf-8"
                                                << "a\uFFFD(";
    }
    void decodeCharset() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, charset);
        QTEST(MIME::decodeCharset(bytes, charset), "text");
    }

    // The boundary is "b" in every row. Parts come back as raw bytes, headers and body together,
    // ready to be given to MIME::split.
    void splitMultipart_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<QByteArray>>("parts");
        // The line break before a delimiter belongs to the delimiter.
        QTest::newRow("preamble and epilogue dropped")
            << QByteArray("pre\r\n--b\r\nA: 1\r\n\r\none\r\n--b\r\n\r\ntwo\r\n--b--\r\nepilogue")
            << QList<QByteArray>{"A: 1\r\n\r\none", "\r\ntwo"};
        QTest::newRow("LF line ends") << QByteArray("--b\n\nx\n--b--\n") << QList<QByteArray>{"\nx"};
        // A message cut short still yields its last part, which then runs to the end of the data.
        QTest::newRow("no closing delimiter") << QByteArray("--b\r\n\r\nx") << QList<QByteArray>{"\r\nx"};
        // No delimiter means an empty list. The text isn't returned as a single part.
        QTest::newRow("no delimiter at all") << QByteArray("just text") << QList<QByteArray>{};
        QTest::newRow("8-bit bytes pass unchanged")
            << QByteArray("--b\r\n\r\ncaf\xe9\r\n--b--") << QList<QByteArray>{"\r\ncaf\xe9"};
        // The line --bb starts with --b but has another character after it, so it isn't a
        // delimiter. Matching by prefix would cut an inner multipart to pieces whenever its
        // boundary extends the outer one.
        QTest::newRow("a boundary that begins with this one is text")
            << QByteArray("--b\r\n\r\n--bb\r\ninner\r\n--bb--\r\n--b--")
            << QList<QByteArray>{"\r\n--bb\r\ninner\r\n--bb--"};
        QTest::newRow("delimiter inside a line is text")
            << QByteArray("--b\r\n\r\nsee --b here\r\n--b--") << QList<QByteArray>{"\r\nsee --b here"};
        // Spaces and tabs after a delimiter are allowed on the opening and the closing line, and
        // neither they nor the epilogue end up in a part.
        QTest::newRow("blanks after the delimiter")
            << QByteArray("--b \t\r\nx\r\n--b-- \r\nepilogue") << QList<QByteArray>{"x"};
        // The -x after --b makes the line ordinary content, so it stays inside the one part
        // together with the line that follows.
        QTest::newRow("text after the delimiter makes it none")
            << QByteArray("--b\r\nx\r\n--b-x\r\ny\r\n--b--") << QList<QByteArray>{"x\r\n--b-x\r\ny"};
        // The line break after one delimiter is also the one that belongs to the next, so nothing
        // lies between them. Such parts are kept as empty entries and not skipped.
        QTest::newRow("empty parts") << QByteArray("--b\r\n--b\r\n--b--") << QList<QByteArray>{"", ""};
    }
    void splitMultipart() {
        QFETCH(QByteArray, body);
        QTEST(MIME::splitMultipart(body, QStringLiteral("b")), "parts");
    }

    // MIME::texts looks through a part and the parts nested in it for a plain text and an HTML
    // text. An empty optional means that none was found, which differs from one found with no
    // content.
    void texts_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<OptText>("plain");
        QTest::addColumn<OptText>("html");
        QTest::newRow("no content type: plain UTF-8")
            << QByteArray("\r\n\r\ncaf\xc3\xa9") << OptText("caf\u00e9") << OptText();
        QTest::newRow("alternative gives both")
            << QByteArray("Content-Type: multipart/alternative; boundary=x\r\n\r\n--x\r\nContent-Type: "
                          "text/plain\r\n\r\nP\r\n--x\r\nContent-Type: text/html\r\n\r\n<b>H</b>\r\n--x--")
            << OptText("P") << OptText("<b>H</b>");
        // The disposition is compared without regard to case. The attached text file must not be
        // taken for the message, so just the HTML is found.
        QTest::newRow("plain attachment ignored")
            << QByteArray(
                   "Content-Type: multipart/mixed; boundary=x\r\n\r\n--x\r\nContent-Type: text/plain\r\n"
                   "Content-Disposition: ATTACHMENT; filename=a.txt\r\n\r\nfile\r\n--x\r\n"
                   "Content-Type: text/html\r\n\r\nhtml\r\n--x--")
            << OptText() << OptText("html");
        QTest::newRow("inline text part used")
            << QByteArray("Content-Type: text/plain\r\nContent-Disposition: inline\r\n\r\nhi")
            << OptText("hi") << OptText();
        QTest::newRow("mixed holding alternative: inner text found")
            << QByteArray(
                   "Content-Type: multipart/mixed; boundary=o\r\n\r\n--o\r\nContent-Type: image/png\r\n\r\n"
                   "PNG\r\n--o\r\nContent-Type: multipart/alternative; boundary=i\r\n\r\n--i\r\n"
                   "Content-Type: text/plain; charset=iso-8859-1\r\nContent-Transfer-Encoding: "
                   "quoted-printable\r\n\r\nd=E9j=E0\r\n--i--\r\n--o--")
            << OptText("d\u00e9j\u00e0") << OptText();
        QTest::newRow("multipart with no parts")
            << QByteArray("Content-Type: multipart/mixed; boundary=x\r\n\r\nnone") << OptText() << OptText();
        // The body does hold something like a delimiter, but no boundary is guessed from it. With
        // none declared, no parts are searched.
        QTest::newRow("multipart without boundary")
            << QByteArray("Content-Type: multipart/mixed\r\n\r\n--x\r\n\r\ntext\r\n--x--") << OptText()
            << OptText();
        QTest::newRow("other media type")
            << QByteArray("Content-Type: application/pdf\r\n\r\n%PDF") << OptText() << OptText();
        // The first piece before a semicolon is empty, so the media type is the next one that
        // isn't. It is trimmed and compared without regard to case.
        QTest::newRow("media type any case, empty pieces skipped")
            << QByteArray("Content-Type: ; TEXT/HTML ; charset=utf-8\r\n\r\n<p>x</p>") << OptText()
            << OptText("<p>x</p>");
        // The line break before --x belongs to the delimiter, so the plain part consists of its
        // header line alone and has an empty body. It must still be reported as "", because
        // MIME::message prefers a plain text that exists, even an empty one.
        QTest::newRow("empty plain part is still found")
            << QByteArray("Content-Type: multipart/alternative; boundary=x\r\n\r\n--x\r\nContent-Type: "
                          "text/plain\r\n"
                          "\r\n--x\r\nContent-Type: text/html\r\n\r\n<p>h</p>\r\n--x--")
            << OptText("") << OptText("<p>h</p>");
        // Common in real mail: the inner boundary is the outer one with something added.
        QTest::newRow("inner boundary beginning with the outer one")
            << QByteArray("Content-Type: multipart/mixed; boundary=\"=_m1\"\r\n\r\n--=_m1\r\n"
                          "Content-Type: multipart/alternative; boundary=\"=_m1_alt\"\r\n\r\n"
                          "--=_m1_alt\r\nContent-Type: text/plain\r\n\r\nthe text\r\n"
                          "--=_m1_alt\r\nContent-Type: text/html\r\n\r\n<p>the text</p>\r\n--=_m1_alt--\r\n"
                          "--=_m1\r\nContent-Type: application/pdf\r\n\r\n%PDF\r\n--=_m1--\r\n")
            << OptText("the text") << OptText("<p>the text</p>");
    }
    void texts() {
        QFETCH(QByteArray, raw);
        // MIME::split comes first because texts works on a part whose headers and body are already
        // separated.
        const auto [plain, html] = MIME::texts(MIME::split(raw));
        QTEST(plain, "plain");
        QTEST(html, "html");
    }

    // Here the steps are joined in MIME::message, with the fallbacks for missing fields. The
    // replyTo column is the address an answer would go to: the one in Reply-To if it is usable,
    // otherwise the sender's.
    void messageFields_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("fromName");
        QTest::addColumn<QString>("replyTo");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        // Even an empty input yields a record. A missing subject gets the placeholder text, while
        // a missing sender leaves the name and reply address empty.
        QTest::newRow("nothing at all") << QByteArray() << ""
                                        << ""
                                        << "(no subject)"
                                        << "";
        // A Subject header with no text is not the same as none: the placeholder is for messages
        // that lack the header.
        QTest::newRow("empty subject stays empty") << QByteArray("Subject:\r\n\r\n") << ""
                                                   << ""
                                                   << ""
                                                   << "";
        QTest::newRow("encoded name with reply-to")
            << QByteArray("From: =?utf-8?Q?Ren=C3=A9e?= <renee@example.com>\r\nReply-To: Desk "
                          "<desk@example.com>\r\n\r\nx")
            << "Ren\u00e9e"
            << "desk@example.com"
            << "(no subject)"
            << "x";
        // The HTML is used when no plain text was found. Its style block is dropped, tags are
        // removed, and the two paragraphs end up on separate lines.
        QTest::newRow("HTML only is made plain")
            << QByteArray(
                   "Content-Type: text/html\r\n\r\n<html><head><style>b{}</style></head><p>One</p><p>Two</p>")
            << ""
            << ""
            << "(no subject)"
            << "One\nTwo";
        QTest::newRow("plain wins over HTML even when empty")
            << QByteArray("Content-Type: multipart/alternative; boundary=x\r\n\r\n--x\r\nContent-Type: "
                          "text/plain\r\n"
                          "\r\n--x\r\nContent-Type: text/html\r\n\r\n<p>h</p>\r\n--x--")
            << ""
            << ""
            << "(no subject)"
            << "";
        // Lines that begin with > are taken as quoted from an earlier message and left out, with
        // or without a space after the sign. Here that leaves nothing.
        QTest::newRow("only quoted lines") << QByteArray("\r\n\r\n> a\r\n>b\r\n") << ""
                                           << ""
                                           << "(no subject)"
                                           << "";
        QTest::newRow("raw byte inside a Q word, name in windows-1252")
            << QByteArray("From: Jos\xe9 Mart\xednez <jose@example.com>\r\n"
                          "Subject: =?iso-8859-1?Q?Gr\xf6=DFe?= \x96 Info\r\n\r\nx")
            << "Jos\u00e9 Mart\u00ednez"
            << "jose@example.com"
            << "Gr\u00f6\u00dfe \u2013 Info"
            << "x";
        // The header is present but holds no address, so it counts as missing and the answer goes
        // to the sender.
        QTest::newRow("empty Reply-To falls back to the sender")
            << QByteArray("From: Ana <ana@example.com>\r\nReply-To: <>\r\n\r\nx") << "Ana"
            << "ana@example.com"
            << "(no subject)"
            << "x";
        QTest::newRow("an encoded word can't change where the answer goes")
            << QByteArray(
                   "From: Ana <ana@example.com>\r\nReply-To: =?utf-8?Q?Desk_=3Cdesk=40evil.example=3E?= "
                   "<desk@example.com>\r\n\r\nx")
            << "Ana"
            << "desk@example.com"
            << "(no subject)"
            << "x";
        // The decoded text would read like an address, but an encoded word never supplies one.
        // With no address in Reply-To, the sender's is used.
        QTest::newRow("a Reply-To that is only an encoded word falls back to the sender")
            << QByteArray(
                   "From: Ana <ana@example.com>\r\nReply-To: =?utf-8?q?=3Cboss=40school.edu=3E?=\r\n\r\nx")
            << "Ana"
            << "ana@example.com"
            << "(no subject)"
            << "x";
        QTest::newRow("a Reply-To whose brackets hold an encoded word falls back to the sender")
            << QByteArray(
                   "From: Ana <ana@example.com>\r\nReply-To: Boss <=?utf-8?q?boss=40school.edu?=>\r\n\r\nx")
            << "Ana"
            << "ana@example.com"
            << "(no subject)"
            << "x";
        // Here there is no other address to fall back on, so the reply address stays empty. The
        // decoded text is still shown as the sender's name.
        QTest::newRow("a From that is only an encoded word gives no address")
            << QByteArray("From: =?utf-8?q?=3Cboss=40school.edu=3E?=\r\n\r\nx") << "<boss@school.edu>"
            << ""
            << "(no subject)"
            << "x";
        QTest::newRow("a From whose brackets hold an encoded word gives no address")
            << QByteArray("From: Boss <=?utf-8?q?boss=40school.edu?=>\r\n\r\nx") << "Boss"
            << ""
            << "(no subject)"
            << "x";
        QTest::newRow("old address form in From")
            << QByteArray("From: sam@example.com (Sam Okafor)\r\n\r\nx") << "Sam Okafor"
            << "sam@example.com"
            << "(no subject)"
            << "x";
        // The fold is joined and trimmed before the encoded word is decoded, and the underscore
        // then becomes the space in "Field trip".
        QTest::newRow("subject starting on a folded line")
            << QByteArray("Subject:\r\n =?utf-8?Q?Field_trip?=\r\n\r\nx") << ""
            << ""
            << "Field trip"
            << "x";
    }
    void messageFields() {
        QFETCH(QByteArray, raw);
        const MailMessage m = MIME::message(raw, account, 1);
        QTEST(m.fromName, "fromName");
        QTEST(m.replyTo, "replyTo");
        QTEST(m.subject, "subject");
        QTEST(m.body, "body");
    }

    // Each row holds header lines without their final line break; the test adds the empty line and
    // a body. One matching sign is enough to mark a message as bulk.
    void bulk_data() {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<bool>("isBulk");
        QTest::newRow("personal") << QByteArray("From: Ana <ana@example.com>") << false;
        QTest::newRow("list-unsubscribe in any case, personal sender")
            << QByteArray("From: Ana <ana@example.com>\r\nlist-UNSUBSCRIBE: <https://x.example/u>") << true;
        // The presence of the header decides, not its content, so looking at the value alone would
        // miss this case.
        QTest::newRow("empty list-unsubscribe")
            << QByteArray("From: ana@example.com\r\nList-Unsubscribe:") << true;
        QTest::newRow("precedence bulk") << QByteArray("From: ana@example.com\r\nPrecedence: BULK") << true;
        QTest::newRow("precedence list") << QByteArray("From: ana@example.com\r\nPrecedence: list") << true;
        QTest::newRow("precedence junk") << QByteArray("From: ana@example.com\r\nPrecedence: Junk") << true;
        // The value matters for Precedence: bulk, list and junk count, in upper or lower case,
        // while another value such as this one doesn't.
        QTest::newRow("precedence first-class")
            << QByteArray("From: ana@example.com\r\nPrecedence: first-class") << false;
        QTest::newRow("list-id") << QByteArray(
                                        "From: Ana <ana@example.com>\r\nList-Id: <chess.lists.example>")
                                 << true;
        QTest::newRow("auto-submitted auto-generated")
            << QByteArray("From: ana@example.com\r\nAuto-Submitted: auto-generated") << true;
        // An automatic answer counts like a generated message. For this header "no" is the value
        // that leaves a message personal.
        QTest::newRow("auto-submitted auto-replied with a comment")
            << QByteArray("From: ana@example.com\r\nAuto-Submitted: auto-replied (vacation)") << true;
        QTest::newRow("auto-submitted no")
            << QByteArray("From: ana@example.com\r\nAuto-Submitted: No") << false;
        // The comment has to be set aside before the value is compared, or "no (typed by hand)"
        // would not equal "no" and a personal message would be marked as bulk.
        QTest::newRow("auto-submitted no with a comment")
            << QByteArray("From: ana@example.com\r\nAuto-Submitted: no (typed by hand)") << false;
        // From here the sender's address is the only sign. The rows go through the words looked
        // for in it, in mixed case and with or without a display name.
        QTest::newRow("noreply") << QByteArray("From: Shop <noreply@shop.example>") << true;
        QTest::newRow("no-reply") << QByteArray("From: no-reply@x.example") << true;
        QTest::newRow("donotreply") << QByteArray("From: DoNotReply@x.example") << true;
        QTest::newRow("newsletter") << QByteArray("From: news <newsletter@x.example>") << true;
        QTest::newRow("notifications") << QByteArray("From: notifications@github.example") << true;
        QTest::newRow("marketing") << QByteArray("From: marketing@x.example") << true;
        QTest::newRow("promo in capitals") << QByteArray("From: Deals <PROMO@x.example>") << true;
        // The word stands in the display name and the address has none of the markers, so the
        // message is not bulk. People may call themselves what they like.
        QTest::newRow("marker only in the name")
            << QByteArray("From: Newsletter Fan <fan@x.example>") << false;
    }
    void bulk() {
        QFETCH(QByteArray, headers);
        QTEST(MIME::message(headers + "\r\n\r\nbody", account, 1).isBulk, "isBulk");
    }

    // Outside input never brings the reader down, and oversized or deeply nested input is cut
    // rather than followed.
    void malformedAndOversized_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("bodyStart");
        QTest::addColumn<qsizetype>("maxBody");

        // Each round opens another multipart inside the last one and none is closed. Following all
        // two thousand levels by recursion could use up the stack, so the search has to stop on
        // the way and the text at the bottom is not found.
        QByteArray deep = "Subject: deep\r\n";
        for (int i = 0; i < 2000; ++i)
            deep += "Content-Type: multipart/mixed; boundary=b" + QByteArray::number(i) + "\r\n\r\n--b" +
                    QByteArray::number(i) + "\r\n";
        deep += "Content-Type: text/plain\r\n\r\ntoo deep to find\r\n";
        QTest::newRow("nesting two thousand deep") << deep << "" << qsizetype(0);

        // The outer multipart, the maxDepth - 2 inside it and the text part add up to exactly
        // maxDepth levels, the deepest nesting whose text must still be found.
        QByteArray shallow = "Content-Type: multipart/mixed; boundary=o\r\n\r\n--o\r\n";
        for (int i = 0; i < MIME::maxDepth - 2; ++i)
            shallow += "Content-Type: multipart/mixed; boundary=n" + QByteArray::number(i) + "\r\n\r\n--n" +
                       QByteArray::number(i) + "\r\n";
        shallow += "Content-Type: text/plain\r\n\r\nfound\r\n";
        QTest::newRow("nesting within the limit") << shallow << "found" << qsizetype(10);

        // The only text comes after twenty thousand images. The expected body is empty, so the
        // reader has to give up looking for a text before it gets that far.
        QByteArray many = "Content-Type: multipart/mixed; boundary=m\r\n\r\n";
        for (int i = 0; i < 20000; ++i)
            many += "--m\r\nContent-Type: image/gif\r\n\r\nGIF\r\n";
        many += "--m\r\nContent-Type: text/plain\r\n\r\nafter twenty thousand parts\r\n--m--";
        QTest::newRow("twenty thousand parts") << many << "" << qsizetype(0);

        // The body is 6291456 characters long. It is cut and not refused: the start must be there,
        // and the length must not go beyond MIME::maxTextChars.
        const QByteArray big = "Content-Type: text/plain\r\n\r\n" + QByteArray(6 * 1024 * 1024, 'a');
        QTest::newRow("six megabytes of text") << big << "aaaa" << MIME::maxTextChars;

        QTest::newRow("header block only, binary")
            << QByteArray("\x00\xff\xfe:\x01\r\n\t\x80", 8) << "" << qsizetype(0);
        // The body begins with two dashes, which is what a delimiter made from an empty boundary
        // would look like. It must not be taken for one, so no text is found.
        QTest::newRow("unclosed boundary quote")
            << QByteArray("Content-Type: multipart/mixed; boundary=\"\r\n\r\n--\r\n\r\nx") << ""
            << qsizetype(0);
        // An HTML text with nothing at all in it (no blank line, so no body) is still read.
        QTest::newRow("HTML message of headers only")
            << QByteArray("From: a@b.example\r\nSubject: s\r\nContent-Type: text/html") << "" << qsizetype(0);
        // The part ends before any empty line, so it is all headers and its HTML is empty. Turning
        // that into plain text has to cope with having no input.
        QTest::newRow("HTML part of headers only")
            << QByteArray(
                   "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/html\r\n"
                   "--b--")
            << "" << qsizetype(0);
        // Two fallbacks follow one another. The text isn't valid base64 and stays raw; its 11
        // bytes can't be whole UTF-16 units of two bytes each, so they are read as UTF-8. The
        // result is the original text, 11 characters long.
        QTest::newRow("base64 garbage in a text part")
            << QByteArray(
                   "Content-Transfer-Encoding: base64\r\nContent-Type: text/plain; charset=utf-16\r\n\r\n"
                   "Hello=world")
            << "Hello=world" << qsizetype(11);
    }
    void malformedAndOversized() {
        QFETCH(QByteArray, raw);
        QFETCH(QString, bodyStart);
        QFETCH(qsizetype, maxBody);
        const MailMessage m = MIME::message(raw, account, 7);
        // An empty expectation needs its own check, because every text starts with the empty
        // string. The failure message shows at most 80 characters, so a body of megabytes doesn't
        // flood the log.
        if (bodyStart.isEmpty())
            QVERIFY2(m.body.isEmpty(), qPrintable(m.body.left(80)));
        else
            QVERIFY2(m.body.startsWith(bodyStart), qPrintable(m.body.left(80)));
        QVERIFY(m.body.size() <= maxBody);
        // Whatever happened to the body, the record must still be filled in with the values passed
        // by the caller.
        QCOMPARE(m.uid, 7u);
    }
};

// The reader needs no window system, so the test runs on a QCoreApplication. The moc file is
// included below because a class with Q_OBJECT defined in a .cpp file needs its generated code in
// the same translation unit, after the class.
QTEST_GUILESS_MAIN(TstMime)
#include "tst_mime.moc"
