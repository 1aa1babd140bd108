/*
 * Turns starting at login on and off by writing or deleting one autostart desktop entry, and reads
 * that file back to tell which it is. No copy of the state is kept, so a switch the session makes
 * in the file shows at the next query. While the sandbox is on, query and change leave the file
 * alone and share one atomic flag, which starts as off. Turning it on picks the program, quotes it
 * for the Exec key and replaces the whole file.
 */
#include "Platform/LoginItem.h"

#include "Platform/PrivateFile.h"
#include "Platform/Sandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <atomic>

namespace Platform::LoginItem {

namespace {

std::atomic<bool> sandboxOn{false};

const QString appId = QStringLiteral("com.halvenor.Halvenor");

QString defaultProgram() {
    // An AppImage runs from a new mount point each time; the image file itself is what to start.
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    // APPIMAGE counts only while it names an existing file; otherwise the running executable is
    // used, which needs the application object to exist.
    if (!appImage.isEmpty() && QFileInfo(appImage).isFile()) return appImage;
    return QCoreApplication::applicationFilePath();
}

// The [Desktop Entry] keys, for the two that switch an entry off.
QString entryValue(const QByteArray &file, const QByteArray &key) {
    bool inEntry = false;
    for (QByteArray line : file.split('\n')) {
        line = line.trimmed();
        // Group headers switch the matching on and off, so a Hidden key under, say, [Desktop
        // Action new] is not read.
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const qsizetype eq = line.indexOf('=');
        // The first match wins, and only the first = splits the line: Exec=a=b gives a=b.
        if (eq > 0 && line.left(eq).trimmed() == key) return QString::fromUtf8(line.mid(eq + 1).trimmed());
    }
    return {};
}

} // namespace

QString desktopFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + appId + QStringLiteral(".desktop");
}

bool isOn() {
    if (Sandbox::isOn()) return sandboxOn.load();
    QFile file(desktopFilePath());
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = file.readAll();
    if (!text.contains("[Desktop Entry]")) return false;
    // A missing key comes back empty, which equals neither word, so an entry without these keys
    // counts as on.
    if (entryValue(text, "Hidden").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return false;
    if (entryValue(text, "X-GNOME-Autostart-enabled").compare(QLatin1String("false"), Qt::CaseInsensitive) ==
        0)
        return false;
    return true;
}

QString execLine(const QString &program) {
    // Inside the double quotes ", `, $ and \ take a backslash; then the whole value is a desktop-entry
    // string, whose own escaping doubles every backslash again. A literal % is written %%.
    QString quoted;
    // Each character is mapped once, so added backslashes are not escaped again: a$b becomes
    // "a\\$b", and one backslash becomes four.
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            quoted += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('\\'))
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('%'))
            quoted += QStringLiteral("%%");
        else
            quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

std::optional<QString> set(bool on, const QString &program) {
    if (Sandbox::isOn()) {
        sandboxOn.store(on);
        return std::nullopt;
    }
    const QString path = desktopFilePath();
    if (!on) {
        QFileInfo info(path);
        // exists() follows links and is false for a dangling one, so isSymLink() is asked too.
        if (!info.exists() && !info.isSymLink()) return std::nullopt;
        QFile file(path);
        if (!file.remove()) return QStringLiteral("Couldn’t remove %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }

    const QString folder = QFileInfo(path).absolutePath();
    if (!PrivateFile::makeFolder(folder)) return QStringLiteral("Couldn’t create the folder %1").arg(folder);
    const QString target = program.isEmpty() ? defaultProgram() : program;
    // A line break would end the Exec line early and let the rest of the path become keys of its own.
    for (const QChar c : target)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("The path %1 can’t be started at login").arg(target);
    const QString exec = execLine(target);
    // Both values go in through one arg() call, so a %2 inside the path is left alone; chained
    // calls would put the icon name there.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Halvenor\n"
                                         "Comment=Bell schedules, mail and screen help for students\n"
                                         "Exec=%1\n"
                                         "Icon=%2\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n")
                              .arg(exec, appId);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Couldn’t write %1: %2").arg(path, file.errorString());
    // The result needs no check here: QSaveFile remembers a failed write and commit() then fails,
    // leaving an earlier entry untouched.
    file.write(entry.toUtf8());
    if (!file.commit()) return QStringLiteral("Couldn’t write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

} // namespace Platform::LoginItem
