// Composing the reply message: header lines, the Base64 body, identifiers and the date, and
// that nothing taken from a received message can add a header line. Runs in a time zone whose
// offset is negative and not whole hours (see mime.cmake).
#include "EmailKit/Transport/MIME.h"

#include <QRegularExpression>
#include <QTest>

using namespace EmailKit;

// Lets headers_data() put a whole message in a column, since QTest carries columns as QVariant.
Q_DECLARE_METATYPE(EmailKit::MailMessage)

namespace {

// A folded header would show up here as an extra entry, because the split knows nothing of
// continuation lines.
struct Composed {
    QStringList headers; // the header lines, in order
    QByteArray body;     // the bytes after the blank line
};

// Cuts at the first blank line: in "A: 1\r\nB: 2\r\n\r\nxy" the gap is at 10 and the body starts
// at 14. Without a blank line both parts stay empty. Headers are split at CR LF pairs, so a lone
// CR or LF stays inside its line, where headers() looks for it.
Composed cut(const QByteArray &bytes) {
    const qsizetype gap = bytes.indexOf("\r\n\r\n");
    if (gap < 0) return {};
    return {QString::fromUtf8(bytes.left(gap)).split(QStringLiteral("\r\n")), bytes.mid(gap + 4)};
}

// The lines with the two that change on every call (Date, Message-ID) left out.
QStringList stableLines(const QStringList &lines) {
    // Keeps the order of the other lines, so the comparison in headers() checks their sequence as
    // well as their text.
    QStringList out;
    for (const QString &l : lines)
        if (!l.startsWith(QLatin1String("Date: ")) && !l.startsWith(QLatin1String("Message-ID: "))) out << l;
    return out;
}

// The identifier and address are the same for each call; just the display name varies, and it may
// be empty.
Account account(const QString &name) {
    return Account{QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}")), Provider::gmail,
                   QStringLiteral("sam@example.com"), name};
}

// Builds the message being answered. The one reply address fills both fromAddress and replyTo, and
// the identifiers are taken as given, including empty or broken ones.
MailMessage received(const QString &fromName, const QString &replyTo, const QString &subject,
                     const QString &messageID, const QString &references) {
    MailMessage m;
    // Called with an empty name just to get the identifier that the replying account has too.
    m.accountID = account({}).id;
    m.uid = 9;
    m.fromName = fromName;
    m.fromAddress = replyTo;
    m.replyTo = replyTo;
    m.subject = subject;
    m.messageID = messageID;
    m.references = references;
    m.date = QDateTime::currentDateTimeUtc();
    return m;
}

// These stand after Message-ID and before the thread lines, in this order, and don't depend on the
// message.
const QStringList fixedLines = {QStringLiteral("MIME-Version: 1.0"),
                                QStringLiteral("Content-Type: text/plain; charset=utf-8"),
                                QStringLiteral("Content-Transfer-Encoding: base64")};

} // namespace

class TstReply : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the expected header lines in order, without Date and Message-ID, which differ
    // from call to call.
    void headers_data() {
        QTest::addColumn<QString>("accountName");
        QTest::addColumn<MailMessage>("message");
        QTest::addColumn<QStringList>("lines");

        // References is the received message's own list followed by its Message-ID: r0 came
        // before, m1 is the message being answered. In-Reply-To names m1 alone.
        const QStringList threadLines = {QStringLiteral("In-Reply-To: <m1@example.net>"),
                                         QStringLiteral("References: <r0@example.net> <m1@example.net>")};
        // Joins the lines in the order the reply must have: From, To, Subject, the fixed lines,
        // then the thread lines, which may be an empty list.
        const auto expect = [&](const QString &from, const QString &to, const QString &subject,
                                const QStringList &thread) {
            return QStringList{QStringLiteral("From: ") + from, QStringLiteral("To: ") + to,
                               QStringLiteral("Subject: ") + subject} +
                   fixedLines + thread;
        };

        QTest::newRow("names on both sides")
            << "Sam Student"
            << received("Maya Lindqvist", "maya@example.net", "Lab report", "<m1@example.net>",
                        "<r0@example.net>")
            << expect("Sam Student <sam@example.com>", "Maya Lindqvist <maya@example.net>", "Re: Lab report",
                      threadLines);
        // With no name the address stands bare, without angle brackets.
        QTest::newRow("account without a display name")
            << "" << received("Maya", "maya@example.net", "Lab", "<m1@example.net>", "<r0@example.net>")
            << expect("sam@example.com", "Maya <maya@example.net>", "Re: Lab", threadLines);
        // "Zoë Ng" is 7 bytes in UTF-8, hence 12 Base64 characters with two of padding. The
        // address stays outside the encoded word, where a mail server can read it.
        QTest::newRow("accented display name is one encoded word")
            << "Zo\u00eb Ng"
            << received("Maya", "maya@example.net", "Lab", "<m1@example.net>", "<r0@example.net>")
            << expect("=?utf-8?B?Wm/DqyBOZw==?= <sam@example.com>", "Maya <maya@example.net>", "Re: Lab",
                      threadLines);
        // The name equals the address here, and repeating it in front of the angle brackets would
        // say nothing new.
        QTest::newRow("sender without a name gets the bare address")
            << "Sam"
            << received("jordan@example.com", "jordan@example.com", "Hi", "<m1@example.net>",
                        "<r0@example.net>")
            << expect("Sam <sam@example.com>", "jordan@example.com", "Re: Hi", threadLines);
        QTest::newRow("reply-to elsewhere keeps the sender's name")
            << "Sam"
            << received("Coach Ferris", "desk@example.org", "Hi", "<m1@example.net>", "<r0@example.net>")
            << expect("Sam <sam@example.com>", "Coach Ferris <desk@example.org>", "Re: Hi", threadLines);
        QTest::newRow("non-ASCII sender name")
            << "Sam" << received("田中", "tanaka@example.jp", "Hi", "<m1@example.net>", "<r0@example.net>")
            << expect("Sam <sam@example.com>", "=?utf-8?B?55Sw5Lit?= <tanaka@example.jp>", "Re: Hi",
                      threadLines);
        // The prefix is recognised in any case and without a blank after the colon, so "RE:Lab"
        // stays exactly as it came.
        QTest::newRow("re: in any case kept")
            << "Sam" << received("A", "a@example.com", "RE:Lab", "<m1@example.net>", "<r0@example.net>")
            << expect("Sam <sam@example.com>", "A <a@example.com>", "RE:Lab", threadLines);
        QTest::newRow("another prefix gets Re: in front")
            << "Sam" << received("A", "a@example.com", "Fwd: Notes", "<m1@example.net>", "<r0@example.net>")
            << expect("Sam <sam@example.com>", "A <a@example.com>", "Re: Fwd: Notes", threadLines);
        QTest::newRow("placeholder subject")
            << "Sam" << received("A", "a@example.com", "(no subject)", "<m1@example.net>", "<r0@example.net>")
            << expect("Sam <sam@example.com>", "A <a@example.com>", "Re: (no subject)", threadLines);
        // "Re: " goes in front before the encoding, so it ends up inside the word: "Re: Café" is 9
        // bytes and makes 12 Base64 characters without padding.
        QTest::newRow("non-ASCII subject encoded whole")
            << "Sam" << received("A", "a@example.com", "Caf\u00e9", "<m1@example.net>", "<r0@example.net>")
            << expect("Sam <sam@example.com>", "A <a@example.com>", "=?utf-8?B?UmU6IENhZsOp?=", threadLines);
        // References alone isn't enough: without a Message-ID to answer, both thread lines are
        // left out, even though the message has r0.
        QTest::newRow("no Message-ID: no thread headers")
            << "Sam" << received("A", "a@example.com", "x", "", "<r0@example.net>")
            << expect("Sam <sam@example.com>", "A <a@example.com>", "Re: x", {});
        // With no earlier references the list starts with the answered message, so both lines
        // carry the same identifier.
        QTest::newRow("Message-ID without references")
            << "Sam" << received("A", "a@example.com", "x", "<m1@example.net>", "")
            << expect("Sam <sam@example.com>", "A <a@example.com>", "Re: x",
                      {"In-Reply-To: <m1@example.net>", "References: <m1@example.net>"});

        // Outside text carrying line breaks or NUL stays on its own header line.
        QTest::newRow("line break in the sender's name")
            << "Sam" << received("Eve\r\nBcc: victim@example.org", "eve@example.org", "x", "", "")
            << expect("Sam <sam@example.com>", "\"Eve Bcc: victim@example.org\" <eve@example.org>", "Re: x",
                      {});
        // The LF becomes a blank, so "Bcc:" is plain subject text and not a header of its own.
        QTest::newRow("line break in the subject")
            << "Sam" << received("Eve", "eve@example.org", "Hi\nBcc: victim@example.org", "", "")
            << expect("Sam <sam@example.com>", "Eve <eve@example.org>", "Re: Hi Bcc: victim@example.org", {});
        // The line break is replaced before encoding: the word decodes to "Re: Zoë Bcc: x".
        // Encoding the break instead would hand it to a receiver that decodes the subject.
        QTest::newRow("line break and accent in the subject")
            << "Sam" << received("Eve", "eve@example.org", "Zo\u00eb\r\nBcc: x", "", "")
            << expect("Sam <sam@example.com>", "Eve <eve@example.org>",
                      "=?utf-8?B?UmU6IFpvw6sgQmNjOiB4?=", {});
        // In an address the break is removed with no blank in its place, unlike in names and
        // subjects, so the two pieces run together inside the angle brackets.
        QTest::newRow("line break in the reply address")
            << "Sam" << received("Eve", "eve@example.org\r\nBcc: victim@example.org", "x", "", "")
            << expect("Sam <sam@example.com>", "Eve <eve@example.orgBcc: victim@example.org>", "Re: x", {});
        // Identifiers lose their breaks the same way. "\n<r0@x>\r" becomes "<r0@x>", and one blank
        // then joins it to the Message-ID in References.
        QTest::newRow("line breaks in the identifiers")
            << "Sam"
            << received("Eve", "eve@example.org", "x", "<m1@example.net>\r\nBcc: v@example.org", "\n<r0@x>\r")
            << expect("Sam <sam@example.com>", "Eve <eve@example.org>", "Re: x",
                      {"In-Reply-To: <m1@example.net>Bcc: v@example.org",
                       "References: <r0@x> <m1@example.net>Bcc: v@example.org"});
        // The explicit lengths, 5 and 4 bytes, carry the NUL into the string; without them the
        // text would end there. The NUL leaves no blank behind, so "Sam", NUL, "!" gives "Sam!".
        QTest::newRow("NUL dropped") << QString::fromUtf8("Sam\0!", 5)
                                     << received(QString::fromUtf8("E\0ve", 4), "eve@example.org", "x", "",
                                                 "")
                                     << expect("Sam! <sam@example.com>", "Eve <eve@example.org>", "Re: x",
                                               {});
        // The account's own name goes through the same steps: the CR LF becomes one blank, and the
        // colon and @ in the result then call for quotes.
        QTest::newRow("line break in our own name")
            << "Sam\r\nBcc: x@example.org" << received("Eve", "eve@example.org", "x", "", "")
            << expect("\"Sam Bcc: x@example.org\" <sam@example.com>", "Eve <eve@example.org>", "Re: x", {});

        // A name with a comma or another special must stay one mailbox for every server.
        QTest::newRow("comma in the sender's name is quoted")
            << "Sam" << received("Rivera, Ana", "ana@example.com", "x", "", "")
            << expect("Sam <sam@example.com>", "\"Rivera, Ana\" <ana@example.com>", "Re: x", {});
        QTest::newRow("quotes and backslashes escaped inside the quotes")
            << "Sam" << received("Ana \"Ace\" \\ Rivera", "ana@example.com", "x", "", "")
            << expect("Sam <sam@example.com>", "\"Ana \\\"Ace\\\" \\\\ Rivera\" <ana@example.com>", "Re: x",
                      {});
        // Left bare, <help> could be read as the address, and a semicolon has its own meaning in
        // address lists.
        QTest::newRow("angle brackets and semicolon quoted")
            << "Sam" << received("Desk <help>; office", "desk@example.com", "x", "", "")
            << expect("Sam <sam@example.com>", "\"Desk <help>; office\" <desk@example.com>", "Re: x", {});
        QTest::newRow("dot and apostrophe need no quotes")
            << "Sam" << received("J. O'Neil", "jo@example.com", "x", "", "")
            << expect("Sam <sam@example.com>", "J. O'Neil <jo@example.com>", "Re: x", {});
        // Encoding takes the place of quoting: the comma vanishes into the Base64 text, and an
        // encoded word inside quotes would not be decoded.
        QTest::newRow("non-ASCII name with a comma stays one encoded word")
            << "Sam" << received("Müller, Jörg", "jm@example.de", "x", "", "")
            << expect("Sam <sam@example.com>", "=?utf-8?B?TcO8bGxlciwgSsO2cmc=?= <jm@example.de>", "Re: x",
                      {});
        QTest::newRow("our own name with a comma")
            << "Student, Sam" << received("A", "a@example.com", "x", "", "")
            << expect("\"Student, Sam\" <sam@example.com>", "A <a@example.com>", "Re: x", {});
    }
    // Checks the count first, then the two changing lines by position, then the rest in order.
    void headers() {
        QFETCH(QString, accountName);
        QFETCH(MailMessage, message);
        QFETCH(QStringList, lines);
        const Composed c = cut(MIME::reply(account(accountName), message, QStringLiteral("Thanks!")));
        // The two extra lines are Date and Message-ID. The macro returns on a mismatch, so the
        // fixed positions below are reached with a list that is long enough.
        QCOMPARE(c.headers.size(), lines.size() + 2);
        // Date and Message-ID follow From, To and Subject. stableLines() drops both, so their
        // places have to be checked here.
        QVERIFY(c.headers.at(3).startsWith(QLatin1String("Date: ")));
        QVERIFY(c.headers.at(4).startsWith(QLatin1String("Message-ID: ")));
        QCOMPARE(stableLines(c.headers), lines);
        // cut() has already used up the proper CR LF pairs, so a CR or LF found here is a stray
        // one inside a header. This covers Date and Message-ID too.
        for (const QString &l : c.headers)
            QVERIFY2(!l.contains(QLatin1Char('\r')) && !l.contains(QLatin1Char('\n')) &&
                         !l.contains(QChar(0)),
                     qPrintable(l));
    }

    // The texts come with LF or CR LF line ends, and both must reach the receiver as CR LF,
    // without doubling a CR that was already there. No line end is added after the last line of
    // the text.
    void body_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("wire"); // the body as the receiver decodes it
        QTest::newRow("LF line ends")
            << "Hi Maya,\nsure.\n\nSam" << QByteArray("Hi Maya,\r\nsure.\r\n\r\nSam");
        QTest::newRow("CRLF line ends")
            << "Hi Maya,\r\nsure.\r\n\r\nSam" << QByteArray("Hi Maya,\r\nsure.\r\n\r\nSam");
        QTest::newRow("UTF-8") << "Merci, \u00e0 demain \u2014 田中"
                               << QString("Merci, \u00e0 demain \u2014 田中").toUtf8();
        // 500 bytes make 668 Base64 characters: eight full lines of 76 and a last one of 60. This
        // is the row that tests the wrapping.
        QTest::newRow("long text") << QString(500, QLatin1Char('y')) << QByteArray(500, 'y');
        // An empty text still gives a body of one CR LF, which leaves a single empty line after
        // the chop below.
        QTest::newRow("empty") << "" << QByteArray();
    }
    void body() {
        QFETCH(QString, text);
        QFETCH(QByteArray, wire);
        const QByteArray bytes =
            MIME::reply(account(QStringLiteral("Sam")), received("A", "a@example.com", "x", "", ""), text);
        QVERIFY(bytes.endsWith("\r\n"));
        const Composed c = cut(bytes);
        QVERIFY(c.body.endsWith("\r\n"));
        // The final CR LF goes first, or the split would add an empty last line. Splitting at LF
        // then leaves a CR on each line but the last.
        const QList<QByteArray> lines = c.body.chopped(2).split('\n');
        QByteArray joined;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            // Each line before the last must be exactly 76 characters, the most MIME allows for
            // Base64, and must end in CR LF; the last may be shorter.
            if (i + 1 < lines.size()) {
                QVERIFY2(line.endsWith('\r'), line);
                line.chop(1);
                QCOMPARE(line.size(), 76);
            } else {
                QVERIFY(line.size() <= 76);
            }
            joined += line;
        }
        // By default the decoder skips characters that aren't Base64. With this option a stray one
        // makes the comparison fail instead.
        QCOMPARE(QByteArray::fromBase64(joined, QByteArray::AbortOnBase64DecodingErrors), wire);
        // The lines must be one continuous encoding cut into pieces. Encoding piece by piece could
        // put padding in the middle.
        QCOMPARE(joined, wire.toBase64());
    }

    // The same message and text are composed twice, so a difference in Message-ID comes from the
    // composing and not from the input.
    void identifiersAndDate() {
        const MailMessage m = received("A", "a@example.com", "x", "", "");
        // The header holds whole seconds, so a reply made at 12:00:05.8 says 12:00:05, earlier
        // than the clock just before the call. The second taken off here makes room for that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const Composed one = cut(MIME::reply(account(QStringLiteral("Sam")), m, QStringLiteral("1")));
        const Composed two = cut(MIME::reply(account(QStringLiteral("Sam")), m, QStringLiteral("1")));
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);

        // An upper-case UUID without braces, then the domain, which the build passes in as a
        // string literal.
        static const QRegularExpression id(QStringLiteral(
            "^Message-ID: <[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}@" HVN_MAIL_DOMAIN
            ">$"));
        QVERIFY2(id.match(one.headers.at(4)).hasMatch(), qPrintable(one.headers.at(4)));
        QVERIFY2(id.match(two.headers.at(4)).hasMatch(), qPrintable(two.headers.at(4)));
        QVERIFY(one.headers.at(4) != two.headers.at(4));

        // Names of days and months must be English whatever the locale, and the day has two
        // digits. The third group captures the offset.
        static const QRegularExpression form(QStringLiteral(
            "^Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
            "\\d{4} \\d\\d:\\d\\d:\\d\\d ([+-]\\d{4})$"));
        const QRegularExpressionMatch match = form.match(one.headers.at(3));
        QVERIFY2(match.hasMatch(), qPrintable(one.headers.at(3)));
        const int offset = before.offsetFromUtc();
        // A zone east of UTC or with whole hours would hide mistakes in the sign or the minutes,
        // so the test refuses to run there.
        QVERIFY2(offset % 3600 != 0 && offset < 0, "run this test with TZ=America/St_Johns");
        // The sign is set apart and the digits come from the absolute value. For -12600 seconds
        // that is 3 hours and 1800 / 60 = 30 minutes, so "-0330"; -9000 gives "-0230".
        const QString zone = QStringLiteral("%1%2%3")
                                 .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                                 .arg(std::abs(offset) / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(std::abs(offset) % 3600 / 60, 2, 10, QLatin1Char('0'));
        QCOMPARE(match.captured(3), zone);
        // Skips the six characters of "Date: ". The comparison below is between instants, so a
        // wrong offset would also push the result out of the window.
        const std::optional<QDateTime> sent = MIME::date(one.headers.at(3).mid(6));
        QVERIFY(sent.has_value());
        QVERIFY(*sent >= before && *sent <= after);
    }

    // What the receiving side reads back out of our reply.
    void readsBack() {
        // Composes a reply and parses it with MIME::message(), so the two sides must agree on
        // encoded words, Base64 and line ends.
        const MailMessage m = received("Maya Lindqvist", "maya@example.net", "Lab report", "<m1@example.net>",
                                       "<r0@example.net>");
        const QByteArray bytes = MIME::reply(account(QStringLiteral("Zo\u00eb Ng")), m,
                                             QStringLiteral("Sure \u2014 graphs are mine.\n\nZo\u00eb"));
        const MailMessage back = MIME::message(bytes, m.accountID, 1);
        QCOMPARE(back.fromName, QStringLiteral("Zo\u00eb Ng"));
        QCOMPARE(back.fromAddress, QStringLiteral("sam@example.com"));
        QCOMPARE(back.subject, QStringLiteral("Re: Lab report"));
        // The text went in with LF, travels with CR LF and comes back with LF.
        QCOMPARE(back.body, QStringLiteral("Sure \u2014 graphs are mine.\n\nZo\u00eb"));
        QCOMPARE(back.references, QStringLiteral("<r0@example.net> <m1@example.net>"));
        QVERIFY(back.messageID.endsWith(QLatin1String("@" HVN_MAIL_DOMAIN ">")));
        // None of the headers the reply writes may make the parser take it for bulk mail.
        QVERIFY(!back.isBulk);
    }

    // ASCII passes through unchanged apart from line breaks and NUL; other text becomes one
    // encoded word.
    void encodeHeader_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("ASCII unchanged") << "Re: Lab report"
                                         << "Re: Lab report";
        QTest::newRow("long ASCII not folded")
            << QString(300, QLatin1Char('a')) << QString(300, QLatin1Char('a'));
        // 60 characters are 120 bytes and 160 Base64 characters. With the 10 in front and 2
        // behind, the word is 172 long and is still not split.
        QTest::newRow("one word however long")
            << QString(60, QChar(0x00e9))
            << "=?utf-8?B?" + QString::fromLatin1(QString(60, QChar(0x00e9)).toUtf8().toBase64()) + "?=";
        // The pair counts as one break and gives one blank, not two; a CR or LF on its own, as in
        // the next row, gives one each.
        QTest::newRow("CRLF becomes one blank") << "a\r\nb"
                                                << "a b";
        QTest::newRow("lone CR and LF become blanks") << "a\rb\nc"
                                                      << "a b c";
        // The length of 3 keeps the NUL in the input. It is dropped without a blank, so the
        // neighbours join.
        QTest::newRow("NUL dropped") << QString::fromUtf8("a\0b", 3) << "ab";
        QTest::newRow("empty") << ""
                               << "";
    }
    void encodeHeader() {
        QFETCH(QString, text);
        QTEST(MIME::encodeHeader(text), "encoded");
    }
};

// Like the class itself, this needs no display. The moc file below is included because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstReply)
#include "tst_reply.moc"
