/*
 * Checks that the name of a school class is turned into one expected symbol name. symbol_data()
 * fills a table of names and symbols, and Qt Test runs symbol() once per row, so a new case needs
 * only a new row. The rows are grouped by the matching rule they pin down: plain hits, the order
 * of entries, where in a word a match may start, letter case, and the default. Some names could
 * fit more than one symbol, so reordering the lookup's entries can break rows here.
 */
#include "CalendarKit/Engine/ClassIcon.h"

#include <QTest>

using namespace CalendarKit;

class TstClassIcon : public QObject {
    Q_OBJECT
private slots:
    void symbol_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        // plain matches
        QTest::newRow("AP Chemistry") << "AP Chemistry"
                                      << "flask";
        QTest::newRow("Biology") << "Biology"
                                 << "leaf";
        QTest::newRow("Study Hall") << "Study Hall"
                                    << "cup.and.saucer";
        QTest::newRow("Lunch") << "Lunch"
                               << "fork.knife";
        QTest::newRow("Advisory") << "Advisory"
                                  << "person.3";
        QTest::newRow("Geometry") << "Geometry"
                                  << "triangle";
        QTest::newRow("Spanish II") << "Spanish II"
                                    << "character.bubble";
        QTest::newRow("Band") << "Band"
                              << "music.note";
        QTest::newRow("PE") << "PE"
                            << "figure.run";
        QTest::newRow("Health") << "Health"
                                << "heart";
        QTest::newRow("Foods 1") << "Foods 1"
                                 << "frying.pan";
        // the first entry with a matching word wins
        QTest::newRow("Earth Science") << "Earth Science"
                                       << "globe.americas";
        // Expects testtube.2, while "AP Comp Sci A" further down gets laptopcomputer: the two
        // spellings are matched separately.
        QTest::newRow("Computer Science") << "Computer Science"
                                          << "testtube.2";
        QTest::newRow("Art History") << "Art History"
                                     << "building.columns";
        QTest::newRow("Precalculus") << "Precalculus"
                                     << "chart.xyaxis.line";
        // The art word decides here, so the result is the symbol of "Art 2" and not the frying pan
        // of "Foods 1".
        QTest::newRow("Culinary Arts") << "Culinary Arts"
                                       << "paintpalette";
        QTest::newRow("Biotechnology") << "Biotechnology"
                                       << "leaf";
        // short words must begin a word, long ones match anywhere
        QTest::newRow("Microbiology") << "Microbiology"
                                      << "graduationcap";
        // "art" sits inside both words but begins neither, so the palette must not come back.
        QTest::newRow("Smart Start") << "Smart Start"
                                     << "graduationcap";
        QTest::newRow("Personal Finance") << "Personal Finance"
                                          << "briefcase";
        // A short word need not be a whole word: "Pe" opens "Peer", so this name gets the same
        // symbol as "PE".
        QTest::newRow("Peer Tutoring") << "Peer Tutoring"
                                       << "figure.run";
        QTest::newRow("AP Biology") << "AP Biology"
                                    << "leaf";
        QTest::newRow("Art 2") << "Art 2"
                               << "paintpalette";
        // "lit " needs the word to end
        QTest::newRow("AP Lit") << "AP Lit"
                                << "book";
        // Opens with the same three letters as "Lit" but runs on, so it falls to the default. In
        // "AP Lit" the end of the name counts as the end of the word, though no blank follows.
        QTest::newRow("Literacy") << "Literacy"
                                  << "graduationcap";
        QTest::newRow("comp sci phrase") << "AP Comp Sci A"
                                         << "laptopcomputer";
        // case does not matter
        QTest::newRow("CHEM LAB") << "CHEM LAB"
                                  << "flask";
        QTest::newRow("chem lab") << "chem lab"
                                  << "flask";
        // defaults
        QTest::newRow("empty") << ""
                               << "graduationcap";
        QTest::newRow("Homeroom") << "Homeroom"
                                  << "graduationcap";
        QTest::newRow("only blanks") << "   "
                                     << "graduationcap";
    }
    void symbol() {
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        QCOMPARE(ClassIcon::symbol(name), symbol);
    }
};

QTEST_GUILESS_MAIN(TstClassIcon)
#include "tst_classicon.moc"
