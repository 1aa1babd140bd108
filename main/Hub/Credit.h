#pragma once
// Someone else's work in the app, named with its licence in the legal text. all() is the one table
// of them: a library the program links (or loads) gets a row, and so does each set of files the app
// ships (typeface, symbols); the hub model test compares the table with the built program and its
// resources, so a library added to the build without a row here, or a row left for a library no
// longer linked, fails it.
#include <QList>
#include <QString>
#include <QStringList>

namespace Halvenor {

struct Credit {
    enum class Kind { library, asset };

    Kind kind = Kind::library;
    QString name;    // as the legal text names it
    QString licence; // the licence's usual name
    // Libraries: how the linker names them (the start of each shared object's name, "libQt6").
    QStringList sharedObjects;
    // Libraries opened at run time by another one (not among the program's own links).
    bool loadedAtRunTime = false;
    // Assets: what the app uses it as, and whose work it is ("the typeface", "Rasmus Andersson").
    QString usedAs;
    QString author;
    // Assets: the licence text shipped among the app's resources.
    QString licenceFile;

    static const QList<Credit> &all();
    // "Qt (LGPL 3), QCoro (MIT), …": the libraries in table order.
    static QString libraryList();
    // "the typeface Inter by Rasmus Andersson under the SIL Open Font License 1.1 (see
    // Inter-LICENSE.txt in the app) and …": the shipped assets in table order.
    static QString assetList();
};

} // namespace Halvenor
