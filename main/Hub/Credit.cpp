/*
 * Keeps one fixed table of the libraries and assets the app uses and turns it into two phrases for
 * the legal text. Small builders fill the fields that suit a row's kind, and the table is built
 * from them on first use. libraryList() and assetList() walk that same table and pick rows by
 * kind, so the order of the rows is the order of the text. Hub::legalText() sets both phrases into
 * its sentences.
 */
#include "main/Hub/Credit.h"

#include <QFileInfo>

namespace Halvenor {

namespace {

// The kind is left at the struct's default, library, so a change of that default would drop these
// rows from libraryList().
Credit library(const QString &name, const QString &licence, const QStringList &sharedObjects,
               bool loadedAtRunTime = false) {
    Credit c;
    c.name = name;
    c.licence = licence;
    c.sharedObjects = sharedObjects;
    c.loadedAtRunTime = loadedAtRunTime;
    return c;
}

Credit asset(const QString &usedAs, const QString &name, const QString &author, const QString &licence,
             const QString &licenceFile) {
    Credit c;
    c.kind = Credit::Kind::asset;
    c.usedAs = usedAs;
    c.name = name;
    c.author = author;
    c.licence = licence;
    c.licenceFile = licenceFile;
    return c;
}

// No items give an empty string, one gives itself, two give "A and B", three give "A, B and C".
// The early return also keeps last() from being called on an empty list.
QString joined(const QStringList &items) {
    if (items.size() < 2) return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference. The
// names are prefixes: the closing dot in "libz." keeps it from matching a longer name such as
// "libzstd.so".
const QList<Credit> &Credit::all() {
    // A library the build links gets a row here, with its licence.
    static const QList<Credit> table{
        library(QStringLiteral("Qt"), QStringLiteral("LGPL 3"), {QStringLiteral("libQt6")}),
        library(QStringLiteral("QCoro"), QStringLiteral("MIT"), {QStringLiteral("libQCoro6")}),
        library(QStringLiteral("QtKeychain"), QStringLiteral("BSD"), {QStringLiteral("libqt6keychain")}),
        library(QStringLiteral("libsecret"), QStringLiteral("LGPL 2.1"), {QStringLiteral("libsecret-1")},
                true),
        library(QStringLiteral("ICU"), QStringLiteral("Unicode License"), {QStringLiteral("libicu")}),
        library(QStringLiteral("zlib"), QStringLiteral("zlib License"), {QStringLiteral("libz.")}),
        library(QStringLiteral("xcb and Xlib"), QStringLiteral("MIT"),
                {QStringLiteral("libxcb"), QStringLiteral("libX11."), QStringLiteral("libXss.")}),
        library(QStringLiteral("OpenSSL"), QStringLiteral("Apache 2.0"),
                {QStringLiteral("libcrypto."), QStringLiteral("libssl.")}),
        library(QStringLiteral("libarchive"), QStringLiteral("BSD"), {QStringLiteral("libarchive.")}),
        library(QStringLiteral("Tesseract"), QStringLiteral("Apache 2.0"), {QStringLiteral("libtesseract")}),
        library(QStringLiteral("libphonenumber"), QStringLiteral("Apache 2.0"),
                {QStringLiteral("libphonenumber")}),
        asset(QStringLiteral("the typeface"), QStringLiteral("Inter"), QStringLiteral("Rasmus Andersson"),
              QStringLiteral("SIL Open Font License 1.1"), QStringLiteral(":/hvn/fonts/Inter-LICENSE.txt")),
        asset(QStringLiteral("the symbols of"), QStringLiteral("Tabler Icons"), QStringLiteral("Paweł Kuna"),
              QStringLiteral("MIT License"), QStringLiteral(":/hvn/symbols/LICENSE-tabler-icons.txt")),
    };
    return table;
}

QString Credit::libraryList() {
    QStringList items;
    for (const Credit &c : all())
        if (c.kind == Kind::library) items << c.name + QStringLiteral(" (") + c.licence + QLatin1Char(')');
    return items.join(QStringLiteral(", "));
}

QString Credit::assetList() {
    QStringList items;
    // fileName() cuts the resource path down to what a reader can look for:
    // ":/hvn/fonts/Inter-LICENSE.txt" becomes "Inter-LICENSE.txt".
    for (const Credit &c : all())
        if (c.kind == Kind::asset)
            items << c.usedAs + QLatin1Char(' ') + c.name + QStringLiteral(" by ") + c.author +
                         QStringLiteral(" under the ") + c.licence + QStringLiteral(" (see ") +
                         QFileInfo(c.licenceFile).fileName() + QStringLiteral(" in the app)");
    return joined(items);
}

} // namespace Halvenor
