// The screen tool's records and data file, its prompts, the list-line reader and the wall-clock rule,
// on a temporary data folder.
#include "Platform/Sandbox.h"
#include "ScreenKit/Capture/ScreenLook.h"
#include "ScreenKit/Core/AnswerLength.h"
#include "ScreenKit/Core/AppData.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/BrainError.h"
#include "ScreenKit/Core/Bullets.h"
#include "ScreenKit/Core/LookMode.h"
#include "ScreenKit/Core/Prompting.h"
#include "ScreenKit/Core/QuickAction.h"
#include "ScreenKit/Core/Storage.h"
#include "ScreenKit/Core/WallClock.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace ScreenKit;

namespace {

// Puts raw bytes where Storage looks for its data file, making the folder first because init()
// only names it. A failing QVERIFY here returns from this helper alone: the test is marked as
// failed, but the caller still runs on with whatever file is there.
void writeFile(const QByteArray &bytes) {
    QDir().mkpath(Storage::dir());
    QFile f(Storage::file());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A missing file and an empty one both come back as an empty array, so tests that care about
// existence ask QFile::exists or QDir::exists instead.
QByteArray readFile() {
    QFile f(Storage::file());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray goodTodos = "[{\"id\":\"6f9619ff-8b86-d011-b42d-00c04fc964ff\",\"title\":\"Read chapter 4\","
                             "\"done\":false,\"created\":\"2026-10-05T12:00:00Z\"}]";

// Builds a look whose only varying part is its lines. The name Notes matters too: screenText()
// expects it in the sentence before the screen text.
ScreenLook lookWith(const QStringList &lines) {
    return ScreenLook{QImage(), QStringLiteral("Notes"), QString(), std::nullopt, false, lines, {}};
}

} // namespace

// Each test function gets its own data folder below one temporary home, which QTemporaryDir
// removes when the object goes. Functions ending in _data supply the rows for the function of the
// same name.
class TstScreenRecords : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // Set again by init() before every test function and every data row, so it must not be kept
    // from one to the next.
    QString m_dataDir;

private slots:
    // Qt Test runs this once before any test, so the sandbox switch and the config folder are in
    // place before anything touches Storage or Assistant.
    void initTestCase() {
        Platform::Sandbox::setOn(true);
        qputenv("XDG_CONFIG_HOME", m_home.path().toLocal8Bit());
    }
    // Runs before every test function and every data row. The rising number gives each a path not
    // used before (data1, data2 and so on), so no file from an earlier row can be read by a later
    // one. The folder is named but not made: firstRunAndSavedForm() needs it to be absent, with
    // more than one level missing.
    void init() {
        static int n = 0;
        m_dataDir = m_home.path() + QStringLiteral("/data%1/nested/Glintara").arg(++n);
        qputenv("GT_DATA_DIR", m_dataDir.toLocal8Bit());
    }

    void choices() {
        QCOMPARE(allLookModes().size(), 3);
        QCOMPARE(toString(LookMode::window), QStringLiteral("window"));
        QCOMPARE(label(LookMode::window), QStringLiteral("The window I’m using"));
        QCOMPARE(label(LookMode::screen), QStringLiteral("My whole screen"));
        QCOMPARE(label(LookMode::off), QStringLiteral("Nothing, until I click “Look at my screen”"));
        // Reading a raw value is case-sensitive and gives an empty optional for text it doesn't
        // know, rather than falling back to a mode.
        QVERIFY(!lookModeFromString(QStringLiteral("Screen")));
        QVERIFY(lookModeFromString(QStringLiteral("off")) == LookMode::off);
        QVERIFY(allAnswerLengths() ==
                (QList<AnswerLength>{AnswerLength::short_, AnswerLength::normal, AnswerLength::detailed}));
        QCOMPARE(toString(AnswerLength::short_), QStringLiteral("short"));
        QCOMPARE(label(AnswerLength::short_), QStringLiteral("Short"));
        QCOMPARE(label(AnswerLength::detailed), QStringLiteral("Detailed"));
        QVERIFY(answerLengthFromString(QStringLiteral("detailed")) == AnswerLength::detailed);
        // The underscore belongs to the C++ name only, since short is a keyword. The raw text is
        // "short", and the enumerator's spelling must not read as a value.
        QVERIFY(!answerLengthFromString(QStringLiteral("short_")));
        QCOMPARE(instruction(AnswerLength::short_),
                 QStringLiteral("Keep answers very short: a few sentences or up to 5 bullets."));
        QCOMPARE(instruction(AnswerLength::detailed),
                 QStringLiteral("Give thorough, detailed answers, with examples when they help."));
    }

    // Each setting falls back on its own: a missing, null or wrong value costs that one field its
    // value and leaves the others alone. The expected text has its keys in alphabetical order
    // because QJsonObject keeps them sorted, so a new setting has to be placed by name in every
    // row.
    void settingsReadTolerantly_data() {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QByteArray>("expected"); // as written back
        // Empty bytes mean that the test leaves the "settings" key out of the file altogether.
        QTest::newRow("absent")
            << QByteArray()
            << QByteArray("{\"length\":\"normal\",\"look\":\"window\",\"shortcut\":\"optionSpace\","
                          "\"useClaude\":false,\"welcomed\":false}");
        QTest::newRow("only look, not a raw value, and length short")
            << QByteArray("{\"look\":\"everything\",\"length\":\"short\"}")
            << QByteArray("{\"length\":\"short\",\"look\":\"window\",\"shortcut\":\"optionSpace\","
                          "\"useClaude\":false,\"welcomed\":false}");
        // The string "yes" is not taken as true: useClaude goes to its default, false, while the
        // four other values, none of them a default, come through.
        QTest::newRow("useClaude a string keeps the others")
            << QByteArray("{\"useClaude\":\"yes\",\"welcomed\":true,\"shortcut\":\"off\",\"look\":\"off\","
                          "\"length\":\"detailed\"}")
            << QByteArray(
                   "{\"length\":\"detailed\",\"look\":\"off\",\"shortcut\":\"off\",\"useClaude\":false,"
                   "\"welcomed\":true}");
        QTest::newRow("null values") << QByteArray("{\"shortcut\":null,\"useClaude\":null}")
                                     << QByteArray("{\"length\":\"normal\",\"look\":\"window\",\"shortcut\":"
                                                   "\"optionSpace\",\"useClaude\":false,\"welcomed\":false}");
        // Here the settings value isn't an object at all, which gives all the defaults and still
        // doesn't count as an unreadable file.
        QTest::newRow("a number") << QByteArray("7")
                                  << QByteArray("{\"length\":\"normal\",\"look\":\"window\",\"shortcut\":"
                                                "\"optionSpace\",\"useClaude\":false,\"welcomed\":false}");
        QTest::newRow("case matters")
            << QByteArray("{\"shortcut\":\"OptionSpace\",\"look\":\"screen\"}")
            << QByteArray("{\"length\":\"normal\",\"look\":\"screen\",\"shortcut\":"
                          "\"optionSpace\",\"useClaude\":false,\"welcomed\":false}");
    }
    void settingsReadTolerantly() {
        QFETCH(QByteArray, settings);
        QFETCH(QByteArray, expected);
        const QByteArray file = settings.isEmpty()
                                    ? "{\"todos\":" + goodTodos + "}"
                                    : "{\"settings\":" + settings + ",\"todos\":" + goodTodos + "}";
        writeFile(file);
        const Storage::Loaded loaded = Storage::read();
        // Bad settings never raise the flag, unlike bad to-dos: a lost setting falls back to a
        // default, so the file needn't be set aside for it.
        QVERIFY(!loaded.unreadable);
        QCOMPARE(QJsonDocument(toJson(loaded.data.settings).toObject()).toJson(QJsonDocument::Compact),
                 expected);
        QCOMPARE(loaded.data.todos.size(), 1); // the to-dos still read in full
    }

    // Unlike settings, the list is all or nothing. One record that doesn't read empties the whole
    // list and sets the unreadable flag, so that a save can't quietly drop just that record.
    void todosReadAsAWhole_data() {
        QTest::addColumn<QByteArray>("todos");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("unreadable");
        const QByteArray ok =
            "{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"title\":\"A\",\"done\":true,"
            "\"created\":\"2026-10-05T12:00:00Z\"}";
        QTest::newRow("absent") << QByteArray() << 0 << false;
        // Null counts as an absent list, not as a damaged one, so the flag stays down.
        QTest::newRow("null") << QByteArray("null") << 0 << false;
        // Both records carry the same id and both are kept: reading doesn't check for duplicates.
        QTest::newRow("two good ones") << "[" + ok + "," + ok + "]" << 2 << false;
        QTest::newRow("optional keys null")
            << QByteArray(
                   "[{\"id\":\"6f9619ff-8b86-d011-b42d-00c04fc964ff\",\"title\":\"A\",\"done\":false,"
                   "\"created\":\"2026-10-05T12:00:00Z\",\"due\":null,\"remindAt\":null,\"from\":null}]")
            << 1 << false;
        // The first record is good, yet the count is 0, not 1.
        QTest::newRow("one without a title")
            << "[" + ok +
                   ",{\"id\":\"6f9619ff-8b86-d011-b42d-00c04fc964fe\",\"done\":false,"
                   "\"created\":\"2026-10-05T12:00:00Z\"}]"
            << 0 << true;
        QTest::newRow("done as a string")
            << QByteArray("[{\"id\":\"6f9619ff-8b86-d011-b42d-00c04fc964ff\",\"title\":\"A\",\"done\":\"no\","
                          "\"created\":\"2026-10-05T12:00:00Z\"}]")
            << 0 << true;
        QTest::newRow("date not ISO")
            << QByteArray("[{\"id\":\"6f9619ff-8b86-d011-b42d-00c04fc964ff\",\"title\":\"A\",\"done\":false,"
                          "\"created\":812345678}]")
            << 0 << true;
        // An offset is fine as long as the moment can be written in UTC: 07:00 at -05:00 is
        // 12:00Z.
        QTest::newRow("created with a zone offset")
            << QByteArray("[{\"id\":\"6f9619ff-8b86-d011-b42d-00c04fc964ff\",\"title\":\"A\",\"done\":false,"
                          "\"created\":\"2026-10-05T07:00:00-05:00\"}]")
            << 1 << false;
        // A date the next save could not write back as it was read.
        QTest::newRow("created with a fraction of a second")
            << QByteArray("[{\"id\":\"6f9619ff-8b86-d011-b42d-00c04fc964ff\",\"title\":\"A\",\"done\":false,"
                          "\"created\":\"2026-10-05T12:00:00.500Z\"}]")
            << 0 << true;
        // The text itself shows the year 1, but 00:30 at +01:00 is 23:30 UTC on the day before,
        // which falls outside the years that can be written with four digits. The range has to be
        // checked after the change to UTC.
        QTest::newRow("due before the year 1 in UTC")
            << "[" + ok +
                   ",{\"id\":\"6f9619ff-8b86-d011-b42d-00c04fc964fe\",\"title\":\"B\",\"done\":false,"
                   "\"created\":\"2026-10-05T12:00:00Z\",\"due\":\"0001-01-01T00:30:00+01:00\"}]"
            << 0 << true;
        // The same rule at the other end: 23:30 at -01:00 is 00:30 UTC on 1 January 10000, a year
        // of five digits. This row also shows that the optional dates are held to the rule.
        QTest::newRow("reminder after the year 9999 in UTC")
            << QByteArray("[{\"id\":\"6f9619ff-8b86-d011-b42d-00c04fc964ff\",\"title\":\"A\",\"done\":false,"
                          "\"created\":\"2026-10-05T12:00:00Z\",\"remindAt\":\"9999-12-31T23:30:00-01:00\"}]")
            << 0 << true;
        QTest::newRow("id not a UUID") << QByteArray("[{\"id\":\"todo-1\",\"title\":\"A\",\"done\":false,"
                                                     "\"created\":\"2026-10-05T12:00:00Z\"}]")
                                       << 0 << true;
        QTest::newRow("an object") << QByteArray("{}") << 0 << true;
    }
    void todosReadAsAWhole() {
        QFETCH(QByteArray, todos);
        QFETCH(int, count);
        QFETCH(bool, unreadable);
        // The unknown "extra" key must not make the file unreadable. It is only present in rows
        // that have a to-do list.
        writeFile(todos.isEmpty() ? QByteArray("{\"settings\":{\"welcomed\":true}}")
                                  : "{\"settings\":{\"welcomed\":true},\"todos\":" + todos + ",\"extra\":1}");
        const Storage::Loaded loaded = Storage::read();
        QCOMPARE(loaded.data.todos.size(), count);
        QCOMPARE(loaded.unreadable, unreadable);
        // The settings are read apart from the list, so they survive even the rows in which the
        // list is refused.
        QVERIFY(loaded.data.settings.welcomed);
    }

    // These files fail at the top level, so there are no settings to rescue either. "[]" is valid
    // JSON, but the top level has to be an object.
    void wholeFileUnreadable_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("{\"settings\": ");
        QTest::newRow("an array") << QByteArray("[]");
        QTest::newRow("a string") << QByteArray("\"data\"");
    }
    void wholeFileUnreadable() {
        QFETCH(QByteArray, bytes);
        writeFile(bytes);
        const Storage::Loaded loaded = Storage::read();
        QCOMPARE(loaded.data, AppData());
        QVERIFY(loaded.unreadable);
        QCOMPARE(readFile(), bytes); // reading never writes
    }

    // Walks the whole round trip: a load with no folder, a save that makes it, a look at the bytes
    // written, then a load that must give the same data back.
    void firstRunAndSavedForm() {
        QVERIFY(!QDir(m_dataDir).exists());
        QCOMPARE(Storage::load(), AppData());
        QVERIFY(!QDir(m_dataDir).exists()); // the load itself writes nothing

        AppData data;
        Todo a;
        a.id = QUuid(QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
        a.title = QStringLiteral("Email Ms. Ortiz");
        // The 640 milliseconds are there to show what saving does with a fraction of a second.
        a.created = QDateTime(QDate(2026, 10, 5), QTime(12, 0, 7, 640), Qt::UTC);
        a.due = QDateTime(QDate(2026, 10, 9), QTime(15, 0), Qt::UTC);
        Todo b = a;
        b.id = QUuid::createUuid();
        b.remindAt = QDateTime(QDate(2026, 10, 8), QTime(8, 0), Qt::UTC);
        b.from = QStringLiteral("Mail");
        // With due cleared here and remindAt and from set only on b, the two records have
        // different optional keys, so both the written and the left-out case of each is seen.
        b.due.reset();
        data.todos = {a, b};
        data.settings.length = AnswerLength::short_;
        Storage::save(data); // creates the missing folders
        const QByteArray bytes = readFile();
        QVERIFY(bytes.contains("\n    \"settings\": {")); // pretty-printed
        QVERIFY(bytes.indexOf("\"settings\"") < bytes.indexOf("\"todos\""));
        // The id was given in lower case; the file holds it in upper case and without braces.
        QVERIFY(bytes.contains("\"id\": \"6F9619FF-8B86-D011-B42D-00C04FC964FF\""));
        // 12:00:07.640 is cut to 12:00:07, not rounded up to 12:00:08.
        QVERIFY(bytes.contains("\"created\": \"2026-10-05T12:00:07Z\""));
        // An unset optional leaves its key out instead of writing null, although null would be
        // read back as unset.
        QVERIFY(!bytes.contains("null"));
        const QJsonObject first =
            QJsonDocument::fromJson(bytes).object().value("todos").toArray().at(0).toObject();
        QCOMPARE(QStringList(first.keys()), (QStringList{"created", "done", "due", "id", "title"}));
        const QJsonObject second =
            QJsonDocument::fromJson(bytes).object().value("todos").toArray().at(1).toObject();
        QCOMPARE(QStringList(second.keys()),
                 (QStringList{"created", "done", "from", "id", "remindAt", "title"}));

        // Back in: equal but for the fraction of a second, which the file doesn't keep.
        AppData back = Storage::load();
        QCOMPARE(back.todos.at(0).created, QDateTime(QDate(2026, 10, 5), QTime(12, 0, 7), Qt::UTC));
        // b was copied from a, so both share one created time. Putting the full value back removes
        // the one expected difference, and the comparison below then covers every other field.
        for (Todo &t : back.todos)
            t.created = a.created;
        QCOMPARE(back, data);
    }

    void equality() {
        Todo a;
        a.title = QStringLiteral("Read");
        Todo b = a;
        QCOMPARE(a, b);
        b.from = QStringLiteral("Safari");
        QVERIFY(!(a == b));
        // Clearing from first makes due the only difference left, so each optional field is shown
        // to count by itself.
        b.from.reset();
        b.due = QDateTime::currentDateTimeUtc();
        QVERIFY(!(a == b));
    }

    // The assistant reads the file when it is made and then works from memory. Deleting the file
    // afterwards turns its mere existence into proof of a write.
    void assistantSavesOnlyChanges() {
        writeFile("{\"settings\":{\"welcomed\":true},\"todos\":" + goodTodos + "}");
        Assistant assistant;
        QVERIFY(assistant.data().settings.welcomed);
        QCOMPARE(assistant.data().todos.size(), 1);
        QFile::remove(Storage::file());
        QSignalSpy changed(&assistant, &Assistant::dataChanged);
        assistant.setData(assistant.data()); // equal: nothing written
        QVERIFY(!QFile::exists(Storage::file()));
        QCOMPARE(changed.size(), 0);
        Settings s = assistant.data().settings;
        s.useClaude = true;
        assistant.setSettings(s);
        QCOMPARE(changed.size(), 1);
        // The file was deleted above, so both values checked here come from the assistant's
        // memory: a change to the settings writes the to-dos out again as well.
        QCOMPARE(Storage::load().settings.useClaude, true);
        QCOMPARE(Storage::load().todos.size(), 1);
    }

    // A to-do list that doesn't read is not lost: the first save sets the file aside.
    void unreadableFileIsSetAsideBeforeTheFirstSave() {
        // The missing id spoils the list but not the settings, so the assistant starts with no
        // to-dos and with welcomed still true.
        const QByteArray broken = "{\"settings\":{\"welcomed\":true},\"todos\":[{\"title\":\"no id\"}]}";
        writeFile(broken);
        Assistant assistant;
        QVERIFY(assistant.data().todos.isEmpty());
        QVERIFY(assistant.data().settings.welcomed);
        QCOMPARE(readFile(), broken); // nothing happens until something is saved
        assistant.addTodo(QStringLiteral("New one"));
        // The end of the name varies, so the file is found by pattern.
        const QStringList aside = QDir(m_dataDir).entryList({QStringLiteral("data.json.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QFile kept(m_dataDir + QLatin1Char('/') + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), broken);
        // The new file starts from the empty list in memory: it holds only the added to-do, and
        // the old text lives on in the file set aside.
        QCOMPARE(Storage::load().todos.size(), 1);
        assistant.addTodo(QStringLiteral("Second"));
        // Still one: the second save replaces a file the assistant wrote itself, so there is
        // nothing more to set aside.
        QCOMPARE(QDir(m_dataDir).entryList({QStringLiteral("data.json.unreadable-*")}).size(), 1);
    }

    // The counterpart of the test above: a list that reads is extended in place, giving 1 + 1 = 2
    // to-dos and no extra file.
    void readableFileIsNotSetAside() {
        writeFile("{\"todos\":" + goodTodos + "}");
        Assistant assistant;
        assistant.addTodo(QStringLiteral("New one"));
        QCOMPARE(QDir(m_dataDir).entryList({QStringLiteral("data.json.unreadable-*")}).size(), 0);
        QCOMPARE(Storage::load().todos.size(), 2);
    }

    void systemPrompt_data() {
        QTest::addColumn<AnswerLength>("length");
        for (const AnswerLength l : allAnswerLengths())
            QTest::newRow(qPrintable(toString(l))) << l;
    }
    void systemPrompt() {
        QFETCH(AnswerLength, length);
        // The zone travels with the value, so the prompt has to show 3:07 PM wherever the test
        // runs.
        const QDateTime at(QDate(2026, 10, 6), QTime(15, 7), QTimeZone("America/New_York"));
        const QString prompt = Prompting::system(length, at);
        // The apostrophes are built from QChar(0x27) to pin down the straight character; the
        // labels elsewhere use the curly one, and the two don't compare equal.
        const QString expected =
            QStringLiteral(
                "You are Glintara, a friendly and helpful personal assistant built into the user") +
            QChar(0x27) +
            QStringLiteral(
                "s computer. Many users are students.\nToday is Tuesday, October 6, 2026 at 3:07 PM.\n"
                "Sometimes the user shares what is on their screen. Use it to answer questions about "
                "it. If a question isn") +
            QChar(0x27) + QStringLiteral("t about the screen, just answer it.\n") + instruction(length) +
            QStringLiteral(" Use simple Markdown: **bold**, bullet lists and numbered steps.");
        // Only the start, the end and the to-do rule are compared, so text between them can change
        // without touching this test.
        QVERIFY2(prompt.startsWith(expected), qPrintable(prompt));
        QVERIFY(prompt.endsWith(QStringLiteral("Never make up what is on the screen. If you can") +
                                QChar(0x27) + QStringLiteral("t tell, say so.")));
        QVERIFY(prompt.contains(
            QStringLiteral("\nWhen asked for to-dos, reply with a bullet list: one short task "
                           "per bullet, starting with a verb, with the due date in parentheses "
                           "when you know it.\n")));
    }

    void promptDateFollowsLocaleAndZone() {
        const QDateTime at(QDate(2026, 1, 2), QTime(0, 5), QTimeZone("America/New_York"));
        // Five past midnight is the edge of the 12-hour clock: the hour reads 12 with AM, not 0.
        QCOMPARE(Prompting::promptDate(at), QStringLiteral("Friday, January 2, 2026 at 12:05 AM"));
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        const QString german = Prompting::promptDate(at);
        // The default locale is shared by the whole process. It is put back before the check
        // because a failing QVERIFY2 returns at once and would leave later tests in German.
        QLocale::setDefault(QLocale::c());
        // The names of the day and month follow the locale, while the order and the word "at" stay
        // fixed. The comparison stops before the AM or PM mark, which is left open.
        QVERIFY2(german.startsWith(QStringLiteral("Freitag, Januar 2, 2026 at 12:05")), qPrintable(german));
    }

    void screenText_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("inside");
        // The line break counts towards the limit: 5 + 1 + 2 = 8, so nothing is cut.
        QTest::newRow("exactly the limit") << QStringList{"abcde", "fg"} << 8 << "abcde\nfg";
        // At 9 characters the text is cut to 8, in the middle of a line if need be, and the notice
        // follows on a line of its own without counting towards the limit.
        QTest::newRow("one over") << QStringList{"abcde", "fgh"} << 8 << "abcde\nfg\n[…more text not shown]";
        QTest::newRow("no lines") << QStringList{} << 5000 << "(No words were found on the screen.)";
        // A line of blanks is still a line. Only an empty list brings up the sentence about no
        // words.
        QTest::newRow("blanks stay") << QStringList{"   "} << 5000 << "   ";
        // The limit counts characters as a reader sees them. Each e with its combining accent is
        // one, and so is the family emoji, though it is made of several code points; that makes 3,
        // and only the x is cut. Counting QChars would split them.
        QTest::newRow("whole characters")
            << QStringList{QStringLiteral("e\u0301e\u0301👩‍👩‍👧x")} << 3
            << QStringLiteral("e\u0301e\u0301👩‍👩‍👧\n[…more text not shown]");
    }
    void screenText() {
        QFETCH(QStringList, lines);
        QFETCH(int, limit);
        QFETCH(QString, inside);
        QCOMPARE(Prompting::screenText(lookWith(lines), limit),
                 QStringLiteral("Here is the text on my screen, from a window in Notes. It was read from a "
                                "picture, so it may be out of order or have small mistakes.\n<screen>\n") +
                     inside + QStringLiteral("\n</screen>\n\n"));
    }

    void brainErrorShowsItsMessage() {
        const BrainError e(QStringLiteral("Claude is busy (too many requests). Try again in a minute."));
        QCOMPARE(e.description(),
                 QStringLiteral("Claude is busy (too many requests). Try again in a minute."));
    }

    void quickActions() {
        const QList<QuickAction> &all = QuickAction::all();
        QStringList ids;
        for (const QuickAction &a : all)
            ids << a.id;
        // The order is part of the check, and the lookups by position below depend on it.
        QCOMPARE(ids, (QStringList{"summary", "explain", "next", "todos", "reply", "quiz"}));
        QCOMPARE(all.at(3).title, QStringLiteral("Make to-dos"));
        QCOMPARE(all.at(2).title, QStringLiteral("What’s next?"));
        QCOMPARE(all.at(5).prompt,
                 QStringLiteral("Make 3 practice questions about what’s on my screen to help me "
                                "study. Put the answers at the end."));
    }

    void bullets_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("three dashes, a number and a heading")
            << "## Your tasks\n- Read chapter 4\n- Email Ms. Ortiz (Friday)\n\n- Study\n1. Hand in the essay"
            << QStringList{"Read chapter 4", "Email Ms. Ortiz (Friday)", "Study", "Hand in the essay"};
        // The layers come off in turn: the number marker, then the box, then the bold marks inside
        // the text.
        QTest::newRow("number, ticked box and bold marks")
            << "2) [x] **Finish** the __lab__ report" << QStringList{"Finish the lab report"};
        // A marker needs a blank after it. Without that rule, emphasis such as *Bold* and a number
        // such as 1.5 would turn into to-dos.
        QTest::newRow("no blank after the marker") << "-Read\n*Bold*\n1.5 litres" << QStringList{};
        // Removing one kind of mark can bring the other together: taking __ out of *__* leaves **,
        // and taking ** out of _**_ leaves __. No single pass in a fixed order handles both, so
        // removal has to go on until no mark is left. The third line ends up empty and gives no
        // item.
        QTest::newRow("marks that meet once others are gone")
            << "- a *__* b\n- c _**_ d\n- ___**___" << QStringList{"a  b", "c  d"};
        QTest::newRow("only bold marks") << "- ****\n- __ __" << QStringList{};
        // Indentation doesn't matter and nesting is flattened. A box is dropped only at the start
        // of an item, so the later [x] stays as text.
        QTest::newRow("stars, bullets, nested and an empty box")
            << "* One\n\t• Two\n    - [ ] Three\n- [] Four [x] stays"
            << QStringList{"One", "Two", "Three", "Four [x] stays"};
        QTest::newRow("paragraph") << "Nothing to do today." << QStringList{};
        // An item is cut to 200 characters without any sign that it was longer.
        QTest::newRow("250 characters")
            << "- " + QString(250, QLatin1Char('w')) << QStringList{QString(200, QLatin1Char('w'))};
        QTest::newRow("CR LF lines") << "- One\r\n- Two\r\n" << QStringList{"One", "Two"};
    }
    void bullets() {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        QCOMPARE(Bullets::parse(text), items);
    }

    // New York: 02:30 on 8 March 2026 is skipped, 01:30 on 1 November 2026 happens twice.
    void wallClock_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("utc");
        QTest::newRow("ordinary") << QDate(2026, 6, 1) << QTime(8, 0) << "2026-06-01T12:00:00Z";
        // Clocks go from 02:00 straight to 03:00, which is 07:00 UTC. The result is that first
        // existing moment, not 03:30, so it equals the "just after the gap" row.
        QTest::newRow("skipped: the next existing time")
            << QDate(2026, 3, 8) << QTime(2, 30) << "2026-03-08T07:00:00Z";
        // The first 01:30 is still on summer time, four hours behind UTC, hence 05:30. The second
        // would be 06:30.
        QTest::newRow("twice: the first") << QDate(2026, 11, 1) << QTime(1, 30) << "2026-11-01T05:30:00Z";
        QTest::newRow("just after the gap") << QDate(2026, 3, 8) << QTime(3, 0) << "2026-03-08T07:00:00Z";
    }
    void wallClock() {
        QFETCH(QDate, day);
        QFETCH(QTime, time);
        QFETCH(QString, utc);
        // The call is given a day and a time but no zone, so the expected values hold only while
        // New York is the zone in effect.
        const std::optional<QDateTime> at = WallClock::at(day, time);
        QVERIFY(at.has_value());
        QCOMPARE(at->toUTC().toString(Qt::ISODate), utc);
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstScreenRecords)
#include "tst_screen_records.moc"
