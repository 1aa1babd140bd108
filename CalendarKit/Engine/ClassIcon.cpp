/*
 * Picks a symbol name for a class by looking for known word fragments in its lower-cased name.
 * symbol() walks the list from table() in order and the first fragment found decides the answer.
 * The spaces symbol() puts around the name and the one entry() puts before short words rely on
 * each other and must change together.
 */
#include "CalendarKit/Engine/ClassIcon.h"

#include <QList>
#include <QStringList>

namespace CalendarKit::ClassIcon {

namespace {

struct Entry {
    // Any one of these is enough for a match; they must be lower case, since symbol() lowers only
    // the name.
    QStringList needles;
    QString symbol;
};

// Words of three letters or fewer must begin a word of the name ("bio" should not match
// "Microbiology"), so they get a leading space; longer ones match anywhere.
Entry entry(std::initializer_list<const char *> words, const char *symbol) {
    Entry e;
    for (const char *w : words) {
        const QString word = QString::fromUtf8(w);
        // An empty word would become a lone space, which every padded name contains, and so match
        // every class.
        e.needles << (word.size() <= 3 ? QLatin1Char(' ') + word : word);
    }
    e.symbol = QString::fromUtf8(symbol);
    return e;
}

// Built on the first call and kept for the whole run, so the reference stays valid. "Business Law"
// meets "law" before "business" and so gets the scalemass.
const QList<Entry> &table() {
    // First matching entry wins, so the order matters ("earth science" is a globe, not a test tube).
    static const QList<Entry> t = {
        entry({"lunch"}, "fork.knife"),
        entry({"advisory", "warrior"}, "person.3"),
        entry({"free", "study hall", "study"}, "cup.and.saucer"),
        entry({"chem"}, "flask"),
        entry({"bio", "anatomy", "ecology", "environmental", "marine"}, "leaf"),
        entry({"physics"}, "atom"),
        entry({"astronomy", "earth", "geology"}, "globe.americas"),
        entry({"forensic", "science"}, "testtube.2"),
        entry({"calc", "statistics", "stats"}, "chart.xyaxis.line"),
        entry({"geometry"}, "triangle"),
        entry({"algebra", "math", "trig", "precalc"}, "function"),
        entry({"english", "literature", "lit ", "reading"}, "book"),
        entry({"writing", "journalism", "composition", "poetry"}, "pencil.line"),
        entry({"history", "apush"}, "building.columns"),
        entry({"government", "civics", "law"}, "scalemass"),
        entry({"economics", "business", "finance", "accounting", "marketing"}, "briefcase"),
        entry({"psych", "sociology"}, "brain"),
        entry({"spanish", "french", "latin", "mandarin", "chinese", "italian", "german", "japanese",
               "language"},
              "character.bubble"),
        entry({"art", "drawing", "painting", "ceramics", "sculpture"}, "paintpalette"),
        entry({"photo"}, "camera"),
        entry({"design", "cad", "architecture"}, "pencil.and.ruler"),
        entry({"music", "band", "orchestra", "chorus", "choir", "jazz"}, "music.note"),
        entry({"theater", "theatre", "drama", "acting"}, "theatermasks"),
        entry({"computer", "programming", "coding", "comp sci"}, "laptopcomputer"),
        entry({"engineering", "robotics", "tech"}, "gearshape.2"),
        entry({"pe", "gym", "fitness", "physical education"}, "figure.run"),
        entry({"health", "wellness"}, "heart"),
        entry({"culinary", "foods", "baking"}, "frying.pan"),
    };
    return t;
}

} // namespace

QString symbol(const QString &className) {
    // The leading space lets a short word match at the start of the name, the trailing one lets
    // "lit " match at its end: "AP Lit" becomes " ap lit " and gets the book.
    const QString padded = QLatin1Char(' ') + className.toLower() + QLatin1Char(' ');
    for (const Entry &e : table())
        for (const QString &needle : e.needles)
            if (padded.contains(needle)) return e.symbol;
    return QStringLiteral("graduationcap");
}

} // namespace CalendarKit::ClassIcon
