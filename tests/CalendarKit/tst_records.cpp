/*
 * Checks how the app's saved data is read from JSON and written back, along with the guessing of a
 * homework kind from its title and the texts of the enums. One complete record serves as the
 * fixture: object() parses it, edited() changes a single member, and read() decodes the result, so
 * a row of refusals or tolerated differs from a good record in one place. Reading throws
 * DecodingError when a record is not acceptable. The other tests build values in code and check
 * their defaults and what is written for them. initTestCase pins the test clock for the whole run,
 * which homeworkDefaults relies on.
 */
#include "CalendarKit/Engine/AppData.h"
#include "CalendarKit/Engine/HomeworkKind.h"
#include "CalendarKit/Engine/MenuBarStyle.h"
#include "CalendarKit/Engine/OverlayCorner.h"

#include <QJsonDocument>
#include <QTest>

using namespace CalendarKit;
using Platform::DecodingError;

// Needed for the QTest column and QFETCH of this type. It has to stand outside the namespaces,
// with the type's full name.
Q_DECLARE_METATYPE(CalendarKit::HomeworkKind)

// Enums are compared through their raw texts so a failure names them.
template <class E> static QStringList rawTexts(const QList<E> &values) {
    QStringList out;
    for (E v : values)
        out << toString(v);
    return out;
}

namespace {

// A data record with every field present, the second homework item without its optional members.
const char *fullRecord = R"({
  "setup": {"firstDay": "2026-08-25", "lastDay": "2027-06-11", "schedules": [],
            "regularID": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
            "shortID": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"},
  "homework": [
    {"id": "5C3A39B8-7E0B-4C39-9A4E-1D2B3C4D5E6F", "title": "Worksheet", "className": "Biology",
     "due": "2026-11-20", "done": false, "added": 86400.25, "kind": "test", "externalID": ""},
    {"id": "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0", "title": "Lab report", "className": "",
     "due": "2026-11-21", "done": true, "added": 0}
  ],
  "settings": {"menuBar": "timeOnly", "showSeconds": true, "remind": false, "remindAt": 1200,
               "welcomed": true, "overlayOn": true, "overlayCornerSaved": "topLeft",
               "studyMinutesSaved": 120},
  "feed": {"lastSync": 788918400.5, "lastProblem": "The calendar link was refused.",
           "useForDays": false, "addAssignments": true, "daysOff": {"2026-12-01": "Snow day"},
           "shortDays": {}, "delays": {"2026-12-02": "2-hour delay"}, "ignored": ["2026-12-03"],
           "importedIDs": ["event-1"], "assignmentsSeen": 4}
})";

// A mistake in a fixture ends the whole run here. Otherwise the parser would hand back an empty
// object, and the refusal tests would pass for the wrong reason.
QJsonObject object(const char *json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) qFatal("bad fixture: %s", qPrintable(error.errorString()));
    return doc.object();
}

// Replaces (or, with an undefined value, removes) the member at a path such as "homework/0/kind".
QJsonValue edited(const QJsonValue &node, QStringList path, const QJsonValue &value) {
    // Each call takes one step off its own copy of the path, so the path must not be empty. For
    // "homework/0/kind" the calls go from the record to the array, then to item 0, where the
    // member is set. JSON values are copies, so every level puts the changed child back and
    // returns itself.
    const QString step = path.takeFirst();
    if (node.isArray()) {
        QJsonArray a = node.toArray();
        // Inside an array the step is an index that must exist. An undefined value removes members
        // of objects only; no row takes an element out of an array.
        const int i = step.toInt();
        a[i] = path.isEmpty() ? value : edited(a[i], path, value);
        return a;
    }
    QJsonObject o = node.toObject();
    if (path.isEmpty()) {
        // This is the end of the path. The rows' "gone" value arrives here and takes the member
        // out, which is a different case from a member that is present and null.
        if (value.isUndefined())
            o.remove(step);
        else
            o[step] = value;
    } else {
        o[step] = edited(o[step], path, value);
    }
    return o;
}

// Throws DecodingError when the record is refused, so callers must expect it or let the test fail.
AppData read(const QJsonValue &v) {
    return fromJson<AppData>(v);
}

// Moments are stored as seconds from this point, with fractions: 86400.25 in the fixture is one
// day and 250 milliseconds after it.
const QDateTime epoch2001(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

} // namespace

// QTest runs a test once per row of the function with the same name and "_data" at the end.
class TstRecords : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this once before the other tests, and the variable stays set for the whole
    // process.
    void initTestCase() {
        // A pinned test clock must not leak into the moment an item was made.
        qputenv("BQ_FAKE_NOW", "2001-01-01 00:00");
    }
    // The rows show where a word counts. It must start the text or follow a space, but may run on,
    // so "testing lab" is a test and "Contest entry" is not.
    void guess_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<HomeworkKind>("kind");
        const auto T = HomeworkKind::test, P = HomeworkKind::project, A = HomeworkKind::assignment;
        QTest::newRow("Unit 5 Test") << "Unit 5 Test" << T;
        QTest::newRow("Chapter quiz") << "Chapter quiz" << T;
        QTest::newRow("Final exam") << "Final exam" << T;
        QTest::newRow("midterm review") << "midterm review" << T;
        QTest::newRow("Test corrections") << "Test corrections" << T;
        QTest::newRow("testing lab") << "testing lab" << T;
        // "Final" counts here as the last word of the title. In "finals week" further down it
        // neither ends the text nor stands alone, and that is plain homework.
        QTest::newRow("AP Bio Final") << "AP Bio Final" << T;
        QTest::newRow("Unit assessment") << "Unit assessment" << T;
        QTest::newRow("Lab report") << "Lab report" << P;
        QTest::newRow("Research paper") << "Research paper" << P;
        QTest::newRow("History Presentation") << "History Presentation" << P;
        QTest::newRow("persuasive essay") << "persuasive essay" << P;
        QTest::newRow("Science project") << "Science project" << P;
        QTest::newRow("Worksheet") << "Worksheet" << A;
        QTest::newRow("Contest entry") << "Contest entry" << A;
        QTest::newRow("finals week") << "finals week" << A;
        QTest::newRow("Read ch. 4") << "Read ch. 4" << A;
        QTest::newRow("empty") << "" << A;
        // test words are tried first
        QTest::newRow("Essay test") << "Essay test" << T;
        // Shows that the order of trying decides, not just the words: "project" is in the text
        // too, yet the test word wins.
        QTest::newRow("Quiz: project ideas") << "Quiz: project ideas" << T;
        // a word after punctuation without a space does not start a word
        QTest::newRow("unit-test") << "unit-test" << A;
        // The bracket comes right before the word, so there is no space to start it.
        QTest::newRow("(quiz)") << "(quiz)" << A;
        // line breaks are kept, so a word after one is not preceded by a space
        QTest::newRow("line break") << "notes\ntest" << A;
        // The line break after "final" means that the text no longer ends with the word.
        QTest::newRow("final then newline") << "final\n" << A;
        // Letters outside ASCII before the word must not upset the comparison, which ignores case.
        QTest::newRow("upper-case non-ASCII") << QString::fromUtf8("ÜBUNG TEST") << T;
    }
    void guess() {
        QFETCH(QString, text);
        QFETCH(HomeworkKind, kind);
        // Compared as raw texts, so a failure prints the name of the kind and not a number.
        QCOMPARE(toString(guessHomeworkKind(text)), toString(kind));
    }

    // Pins the words shown to the user and the icon names, one by one.
    void enumTexts() {
        QCOMPARE(allHomeworkKinds().size(), 3);
        QCOMPARE(label(HomeworkKind::assignment), "Homework");
        QCOMPARE(label(HomeworkKind::test), "Test or quiz");
        QCOMPARE(label(HomeworkKind::project), "Project or essay");
        QCOMPARE(icon(HomeworkKind::assignment), "doc.text");
        QCOMPARE(icon(HomeworkKind::test), "checkmark.seal");
        QCOMPARE(icon(HomeworkKind::project), "hammer");
        QCOMPARE(label(MenuBarStyle::classAndTime), "Class and time left");
        QCOMPARE(label(MenuBarStyle::timeOnly), "Time left only");
        QCOMPARE(label(MenuBarStyle::iconOnly), "Just the icon");
        QCOMPARE(label(OverlayCorner::topLeft), "Top left");
        QCOMPARE(label(OverlayCorner::topRight), "Top right");
        QCOMPARE(label(OverlayCorner::bottomLeft), "Bottom left");
        QCOMPARE(label(OverlayCorner::bottomRight), "Bottom right");
        // These texts are what a saved record holds, and their order is fixed here as well.
        // Changing one would make existing records with the old text unreadable, as an unknown
        // text spoils the whole record.
        QCOMPARE(rawTexts(allHomeworkKinds()), QStringList({"assignment", "test", "project"}));
        QCOMPARE(rawTexts(allMenuBarStyles()), QStringList({"classAndTime", "timeOnly", "iconOnly"}));
        QCOMPARE(rawTexts(allOverlayCorners()),
                 QStringList({"topLeft", "topRight", "bottomLeft", "bottomRight"}));
    }

    // Raw texts read back only exactly.
    void rawValues() {
        // The loops run over the lists of all values, so a new value is covered once it is in its
        // list.
        for (HomeworkKind k : allHomeworkKinds())
            QVERIFY(homeworkKindFromString(toString(k)) == k);
        for (MenuBarStyle s : allMenuBarStyles())
            QVERIFY(menuBarStyleFromString(toString(s)) == s);
        for (OverlayCorner c : allOverlayCorners())
            QVERIFY(overlayCornerFromString(toString(c)) == c);
        // Near misses: other case, a word that only the title guess knows, a leading blank, the
        // label in place of the raw text, and nothing at all.
        for (const char *bad : {"Test", "quiz", " test", "Homework", ""})
            QVERIFY2(!homeworkKindFromString(QString::fromUtf8(bad)), bad);
        QVERIFY(!menuBarStyleFromString(u"classandtime"));
        QVERIFY(!overlayCornerFromString(u"center"));
        QVERIFY(!overlayCornerFromString(u"bottomright"));
    }

    void fullRecord() {
        // The two colons are needed, since inside this method the plain name means the method
        // itself and not the fixture.
        const QJsonObject json = object(::fullRecord);
        const AppData d = read(json);
        // Must come before the members are read, as the setup is optional and may be empty.
        QVERIFY(d.setup);
        // The fixture names no school, so this is the default filled in while reading.
        QCOMPARE(d.setup->schoolName, "My school");
        QCOMPARE(d.homework.size(), 2);
        const Homework &first = d.homework[0];
        QCOMPARE(first.id, QUuid("{5C3A39B8-7E0B-4C39-9A4E-1D2B3C4D5E6F}"));
        QCOMPARE(first.title, "Worksheet");
        QCOMPARE(first.className, "Biology");
        QCOMPARE(first.due, Day(QStringLiteral("2026-11-20")));
        // 86400.25 seconds become 86,400,250 milliseconds, so the fraction is kept.
        QCOMPARE(first.added, epoch2001.addMSecs(86400250));
        QVERIFY(first.kindSaved == HomeworkKind::test);
        QVERIFY(first.kind() == HomeworkKind::test); // the stored kind beats the title
        QVERIFY(first.fromSchoology());              // an empty external id still counts
        const Homework &second = d.homework[1];
        QVERIFY(second.done);
        QVERIFY(!second.kindSaved);
        // No kind is stored for this item, so it is worked out from the title "Lab report".
        QVERIFY(second.kind() == HomeworkKind::project);
        QVERIFY(!second.fromSchoology());
        QVERIFY(d.settings.menuBar == MenuBarStyle::timeOnly);
        QCOMPARE(d.settings.remindAt, 1200);
        QCOMPARE(d.settings.studyMinutes(), 120);
        QVERIFY(d.settings.overlayCorner() == OverlayCorner::topLeft);
        QVERIFY(d.feed);
        // 788918400.5 seconds are 9,131 days and half a second, which is just after the start of
        // 2026 in UTC.
        QCOMPARE(d.feed->lastSync, epoch2001.addMSecs(788918400500));
        QCOMPARE(d.feed->lastProblem, "The calendar link was refused.");
        QCOMPARE(d.feed->daysOff.value(Day(QStringLiteral("2026-12-01"))), "Snow day");
        QCOMPARE(d.feed->delays.value(Day(QStringLiteral("2026-12-02"))), "2-hour delay");
        QCOMPARE(d.feed->ignored, QList<Day>{Day(QStringLiteral("2026-12-03"))});
        QCOMPARE(d.feed->importedIDs, QStringList{"event-1"});
        QCOMPARE(d.feed->assignmentsSeen, 4);

        // Written back member for member: "kind" stays out of the item that had none, the
        // setup gains its defaulted members.
        QJsonObject written = toJson(d).toObject();
        // The fixture gives five of these members; the other fifteen are defaults that writing
        // adds. That is why the setup is taken out of both sides before they are compared.
        QCOMPARE(written.value("setup").toObject().size(), 20);
        written.remove("setup");
        QJsonObject expected = json;
        expected.remove("setup");
        QCOMPARE(written, expected);
        // Compares decoded values after a full round trip. This covers the setup too, which the
        // comparison of the JSON above leaves out.
        QCOMPARE(read(toJson(d)), d);
    }

    // Every one of these spoils the whole record.
    void refusals_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value");
        // An undefined value tells edited() to remove the member.
        const QJsonValue gone = QJsonValue(QJsonValue::Undefined);
        // A stored kind must match a raw text exactly. Words that the title guess accepts, other
        // case, labels and blanks are all refused, and there is no falling back to a guess.
        QTest::newRow("kind quiz") << "homework/0/kind" << QJsonValue("quiz");
        QTest::newRow("kind Test") << "homework/0/kind" << QJsonValue("Test");
        QTest::newRow("kind Homework") << "homework/0/kind" << QJsonValue("Homework");
        QTest::newRow("kind with blank") << "homework/0/kind" << QJsonValue(" test");
        // Moments are accepted as numbers only, so a date written as text is refused even in a
        // standard form.
        QTest::newRow("added as text") << "homework/1/added" << QJsonValue("2001-01-02T00:00:00Z");
        QTest::newRow("added missing") << "homework/1/added" << gone;
        QTest::newRow("id not a UUID") << "homework/0/id" << QJsonValue("5C3A39B8");
        QTest::newRow("due not text") << "homework/0/due" << QJsonValue(20261120);
        QTest::newRow("title missing") << "homework/1/title" << gone;
        QTest::newRow("done null") << "homework/0/done" << QJsonValue(QJsonValue::Null);
        QTest::newRow("externalID not text") << "homework/0/externalID" << QJsonValue(7);
        QTest::newRow("item not an object") << "homework/1" << QJsonValue("Lab report");
        QTest::newRow("menuBar lower-case") << "settings/menuBar" << QJsonValue("classandtime");
        QTest::newRow("corner center") << "settings/overlayCornerSaved" << QJsonValue("center");
        QTest::newRow("welcomed missing") << "settings/welcomed" << gone;
        QTest::newRow("menuBar missing") << "settings/menuBar" << gone;
        // Whole-number members do not round: 1080.5 is refused, not read as 1080.
        QTest::newRow("remindAt fraction") << "settings/remindAt" << QJsonValue(1080.5);
        QTest::newRow("overlayOn text") << "settings/overlayOn" << QJsonValue("yes");
        QTest::newRow("studyMinutes fraction") << "settings/studyMinutesSaved" << QJsonValue(90.5);
        QTest::newRow("feed ignored missing") << "feed/ignored" << gone;
        QTest::newRow("feed ignored number") << "feed/ignored" << QJsonValue(QJsonArray{5});
        QTest::newRow("feed lastSync text") << "feed/lastSync" << QJsonValue("yesterday");
        // Days off are an object keyed by day, so even an empty array is the wrong shape.
        QTest::newRow("feed daysOff array") << "feed/daysOff" << QJsonValue(QJsonArray{});
        // The path reaches a single entry of the map, so one bad value inside it is enough to
        // spoil the record.
        QTest::newRow("feed delay not text") << "feed/delays/2026-12-02" << QJsonValue(2);
        QTest::newRow("feed seen fraction") << "feed/assignmentsSeen" << QJsonValue(1.5);
        QTest::newRow("feed useForDays null") << "feed/useForDays" << QJsonValue(QJsonValue::Null);
        QTest::newRow("homework missing") << "homework" << gone;
        // Homework must be there as an array. Null does not stand for an empty list, unlike the
        // null setup and feed that tolerated_data allows.
        QTest::newRow("homework null") << "homework" << QJsonValue(QJsonValue::Null);
        QTest::newRow("homework object") << "homework" << QJsonValue(QJsonObject{});
        QTest::newRow("settings missing") << "settings" << gone;
        // The setup may be left out as a whole, but one that is present must have its required
        // members.
        QTest::newRow("setup without regularID") << "setup/regularID" << gone;
        QTest::newRow("setup not an object") << "setup" << QJsonValue("Tarrowby");
        QTest::newRow("feed not an object") << "feed" << QJsonValue(true);
    }
    void refusals() {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        // Steps are split at slashes, so a key with a slash in it cannot be reached. The unedited
        // record is known to be readable from the fullRecord test, so a throw comes from this one
        // change.
        const QJsonValue json = edited(object(::fullRecord), path.split('/'), value);
        QVERIFY_THROWS_EXCEPTION(DecodingError, read(json));
    }

    // Optional members may be missing or null; unknown members are ignored at every level.
    void tolerated_data() {
        // The counterpart of the refusals: the same kind of single change, but the record must
        // still be read.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value");
        const QJsonValue gone = QJsonValue(QJsonValue::Undefined);
        const QJsonValue null = QJsonValue(QJsonValue::Null);
        QTest::newRow("setup missing") << "setup" << gone;
        QTest::newRow("setup null") << "setup" << null;
        QTest::newRow("feed missing") << "feed" << gone;
        QTest::newRow("feed null") << "feed" << null;
        QTest::newRow("kind null") << "homework/0/kind" << null;
        QTest::newRow("externalID null") << "homework/0/externalID" << null;
        QTest::newRow("overlayOn null") << "settings/overlayOn" << null;
        QTest::newRow("corner missing") << "settings/overlayCornerSaved" << gone;
        QTest::newRow("study minutes null") << "settings/studyMinutesSaved" << null;
        QTest::newRow("lastSync missing") << "feed/lastSync" << gone;
        QTest::newRow("lastProblem null") << "feed/lastProblem" << null;
        // Members the app does not know, one at each level. The test requires the result to equal
        // the record without them.
        QTest::newRow("extra at top") << "newer" << QJsonValue(1);
        QTest::newRow("extra in item") << "homework/0/priority" << QJsonValue("high");
        QTest::newRow("extra in settings") << "settings/theme" << QJsonValue("dark");
        QTest::newRow("extra in feed") << "feed/etag" << QJsonValue("abc");
        // Ids are written in capitals but read in either case.
        QTest::newRow("lower-case id")
            << "homework/0/id" << QJsonValue("5c3a39b8-7e0b-4c39-9a4e-1d2b3c4d5e6f");
        QTest::newRow("negative seen") << "feed/assignmentsSeen" << QJsonValue(-3);
        // A day keeps whatever text it is given, with no check that it is a date.
        QTest::newRow("day not a date") << "homework/0/due" << QJsonValue("someday");
    }
    void tolerated() {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        const QJsonValue json = edited(object(::fullRecord), path.split('/'), value);
        // Declared before the try block because the checks after it use the result.
        AppData d;
        try {
            d = read(json);
        } catch (const DecodingError &e) {
            // Reports the decoder's own message and leaves the test, so the checks below never see
            // a record that was not read.
            QFAIL(e.what());
        }
        const QJsonObject full = object(::fullRecord);
        // From here on the path picks the checks that fit the row, so a missing and a null member
        // share theirs. For rows that match none of them, such as the negative count, being read
        // at all is the check.
        if (path == "setup") QVERIFY(!d.setup);
        if (path == "feed") QVERIFY(!d.feed);
        if (path == "homework/0/kind") {
            QVERIFY(!d.homework[0].kindSaved);
            // With the stored "test" gone, the kind falls back to the one guessed from the title.
            QVERIFY(d.homework[0].kind() == HomeworkKind::assignment); // "Worksheet"
        }
        if (path == "homework/0/externalID") QVERIFY(!d.homework[0].fromSchoology());
        // The fixture has the overlay on, so false here shows that null counts as not set and the
        // default applies.
        if (path == "settings/overlayOn") QVERIFY(!d.settings.overlayOn && !d.settings.overlay());
        if (path == "feed/lastSync") QVERIFY(!d.feed->lastSync);
        if (path == "feed/lastProblem") QVERIFY(!d.feed->lastProblem);
        // An unknown member must leave no trace in the decoded value.
        if (path.contains("newer") || path.contains("priority") || path.contains("theme") ||
            path.contains("etag"))
            QCOMPARE(d, read(full));
        if (path == "homework/0/id") QCOMPARE(d.homework[0].id, read(full).homework[0].id);
        if (path == "homework/0/due") QCOMPARE(d.homework[0].due.key, "someday");
    }

    // Follows one item through both states: without a stored kind it changes with the title, and
    // after setKind it stays as set.
    void homeworkKindFollowsTitle() {
        Homework h{.title = "Worksheet", .due = Day(QStringLiteral("2026-11-20"))};
        QVERIFY(h.kind() == HomeworkKind::assignment);
        QVERIFY(!toJson(h).toObject().contains("kind"));
        h.title = "Unit 5 Test";
        QVERIFY(h.kind() == HomeworkKind::test); // worked out anew, never stored
        QVERIFY(!h.kindSaved);
        // The title still says "Unit 5 Test", so the answer below can come only from the stored
        // kind.
        h.setKind(HomeworkKind::assignment);
        QVERIFY(h.kindSaved == HomeworkKind::assignment);
        QVERIFY(h.kind() == HomeworkKind::assignment);
        // The member is called kindSaved in the code but "kind" in the JSON, and it is written
        // only once it has been set.
        QCOMPARE(toJson(h).toObject().value("kind"), QJsonValue("assignment"));
        QVERIFY(!toJson(h).toObject().contains("kindSaved"));
    }

    void homeworkDefaults() {
        // Taken before the items are made, as the lower bound for their time of creation.
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const Homework a{.title = "Read ch. 4", .due = Day(QStringLiteral("2026-11-20"))};
        const Homework b{.title = "Read ch. 4", .due = Day(QStringLiteral("2026-11-20"))};
        QVERIFY(!a.id.isNull());
        // Two items with the same title and day still get their own ids.
        QVERIFY(a.id != b.id);
        QCOMPARE(a.className, "");
        QVERIFY(!a.done);
        QVERIFY(!a.kindSaved && !a.externalID);
        // The real clock even while the test clock is pinned to 2001.
        QVERIFY(a.added >= before.addMSecs(-1) && a.added <= QDateTime::currentDateTimeUtc());
        const QJsonObject json = toJson(a).toObject();
        // QJsonObject lists its keys in alphabetical order, so the list here must be sorted as
        // well. The unset kind and external id are left out, not written as null.
        QCOMPARE(json.keys(), QStringList({"added", "className", "done", "due", "id", "title"}));
        // The id is written in capitals and without braces, which is not how QUuid prints it by
        // itself.
        QCOMPARE(json.value("id").toString(), a.id.toString(QUuid::WithoutBraces).toUpper());
        // The creation time is part of what is compared, so it must come through the conversion to
        // seconds unchanged.
        QCOMPARE(fromJson<Homework>(json), a);
    }

    // Quarters and halves of a second are exact in a double, so the expected numbers bring in no
    // rounding of their own. The last row lies before 2001 and must come out negative.
    void dates_data() {
        QTest::addColumn<qint64>("msecs");
        QTest::addColumn<double>("seconds");
        QTest::newRow("epoch") << qint64(0) << 0.0;
        QTest::newRow("a day") << qint64(86400000) << 86400.0;
        QTest::newRow("a quarter second more") << qint64(86400250) << 86400.25;
        QTest::newRow("before 2001") << qint64(-86400500) << -86400.5;
    }
    void dates() {
        QFETCH(qint64, msecs);
        QFETCH(double, seconds);
        Homework h{
            .title = "x", .due = Day(QStringLiteral("2026-11-20")), .added = epoch2001.addMSecs(msecs)};
        // Writing and reading are checked apart, each against the row's own number. A round trip
        // alone would not notice the same mistake made in both directions.
        const QJsonValue added = toJson(h).toObject().value("added");
        QVERIFY(added.isDouble());
        QCOMPARE(added.toDouble(), seconds);
        QJsonObject json = toJson(h).toObject();
        json["added"] = seconds;
        QCOMPARE(fromJson<Homework>(json).added, epoch2001.addMSecs(msecs));
        // The feed's last sync uses the same form, so it is held to the same numbers.
        FeedState f;
        f.lastSync = epoch2001.addMSecs(msecs);
        QCOMPARE(toJson(f).toObject().value("lastSync").toDouble(), seconds);
        QCOMPARE(fromJson<FeedState>(toJson(f)), f);
    }

    void settingsDefaults() {
        // These five are the required members. The three that are left out have defaults: overlay
        // off, bottom right and 90 minutes.
        const QJsonObject five = object(
            R"({"menuBar": "classAndTime", "showSeconds": false, "remind": true, "remindAt": 1080, "welcomed": false})");
        const Settings s = fromJson<Settings>(five);
        QVERIFY(!s.overlay());
        QVERIFY(s.overlayCorner() == OverlayCorner::bottomRight);
        QCOMPARE(s.studyMinutes(), 90);
        QCOMPARE(s, Settings());
        // The defaults are not written out, so reading and writing such a record leaves it as it
        // was.
        QCOMPARE(toJson(s).toObject(), five);

        // Writing a derived value stores it even when it equals the default.
        Settings changed = s;
        // The overlay was off already, yet the settings now differ, because a value that was set
        // is not the same as one that was never set.
        changed.setOverlay(false);
        QVERIFY(changed != s);
        QCOMPARE(toJson(changed).toObject().value("overlayOn"), QJsonValue(false));
        changed.setOverlayCorner(OverlayCorner::bottomRight);
        changed.setStudyMinutes(90);
        const QJsonObject eight = toJson(changed).toObject();
        // Five required members and the three now stored, although each of the three equals its
        // default.
        QCOMPARE(eight.size(), 8);
        QCOMPARE(eight.value("overlayCornerSaved"), QJsonValue("bottomRight"));
        QCOMPARE(eight.value("studyMinutesSaved"), QJsonValue(90));
        QCOMPARE(fromJson<Settings>(eight), changed);
    }

    // Homework and settings are written even when nothing is in them, since a record without
    // either is refused. Setup and feed are simply left out.
    void emptyRecord() {
        const QJsonObject json = toJson(AppData()).toObject();
        QCOMPARE(json.keys(), QStringList({"homework", "settings"}));
        QCOMPARE(json.value("homework"), QJsonValue(QJsonArray()));
        QCOMPARE(read(json), AppData());
        QVERIFY(!read(json).setup && !read(json).feed);
    }

    void feedDefaults() {
        const FeedState f;
        QVERIFY(f.useForDays && f.addAssignments);
        QCOMPARE(f.assignmentsSeen, 0);
        const QJsonObject json = toJson(f).toObject();
        // Eight members, sorted by name. The last sync and last problem are missing because they
        // have no value yet.
        QCOMPARE(json.keys(), QStringList({"addAssignments", "assignmentsSeen", "daysOff", "delays",
                                           "ignored", "importedIDs", "shortDays", "useForDays"}));
        QCOMPARE(fromJson<FeedState>(json), f);
    }
};

// Needs no display, as it runs with a QCoreApplication.
QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
