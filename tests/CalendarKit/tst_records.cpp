#include "CalendarKit/Engine/HomeworkKind.h"
#include "CalendarKit/Engine/MenuBarStyle.h"
#include "CalendarKit/Engine/OverlayCorner.h"

#include <QTest>

using namespace CalendarKit;

Q_DECLARE_METATYPE(CalendarKit::HomeworkKind)

// Enums are compared through their raw texts so a failure names them.
template <class E> static QStringList rawTexts(const QList<E> &values) {
    QStringList out;
    for (E v : values)
        out << toString(v);
    return out;
}

class TstRecords : public QObject {
    Q_OBJECT
private slots:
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
        QTest::newRow("Quiz: project ideas") << "Quiz: project ideas" << T;
        // a word after punctuation without a space does not start a word
        QTest::newRow("unit-test") << "unit-test" << A;
        QTest::newRow("(quiz)") << "(quiz)" << A;
        // line breaks are kept, so a word after one is not preceded by a space
        QTest::newRow("line break") << "notes\ntest" << A;
        QTest::newRow("final then newline") << "final\n" << A;
        QTest::newRow("upper-case non-ASCII") << QString::fromUtf8("ÜBUNG TEST") << T;
    }
    void guess() {
        QFETCH(QString, text);
        QFETCH(HomeworkKind, kind);
        QCOMPARE(toString(guessHomeworkKind(text)), toString(kind));
    }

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
        QCOMPARE(rawTexts(allHomeworkKinds()), QStringList({"assignment", "test", "project"}));
        QCOMPARE(rawTexts(allMenuBarStyles()), QStringList({"classAndTime", "timeOnly", "iconOnly"}));
        QCOMPARE(rawTexts(allOverlayCorners()),
                 QStringList({"topLeft", "topRight", "bottomLeft", "bottomRight"}));
    }

    // Raw texts read back only exactly.
    void rawValues() {
        for (HomeworkKind k : allHomeworkKinds())
            QVERIFY(homeworkKindFromString(toString(k)) == k);
        for (MenuBarStyle s : allMenuBarStyles())
            QVERIFY(menuBarStyleFromString(toString(s)) == s);
        for (OverlayCorner c : allOverlayCorners())
            QVERIFY(overlayCornerFromString(toString(c)) == c);
        for (const char *bad : {"Test", "quiz", " test", "Homework", ""})
            QVERIFY2(!homeworkKindFromString(QString::fromUtf8(bad)), bad);
        QVERIFY(!menuBarStyleFromString(u"classandtime"));
        QVERIFY(!overlayCornerFromString(u"center"));
        QVERIFY(!overlayCornerFromString(u"bottomright"));
    }
};

QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
