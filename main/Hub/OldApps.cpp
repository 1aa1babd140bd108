#include "main/Hub/OldApps.h"

#include "Platform/Defaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <csignal>
#include <sys/types.h>

namespace Halvenor::OldApps {

namespace {

struct Former {
    QString identifier;
    QString threshold;
};

const QList<Former> formers = {
    {QStringLiteral("com.halvenor.inkwren"), QStringLiteral("1.2.4")},
    {QStringLiteral("com.halvenor.glintara"), QStringLiteral("1.1.3")},
};

QJsonObject manifestFor(const QString &executable) {
    const QFileInfo exe(executable);
    QDir bin = exe.absoluteDir();
    if (bin.dirName() != QLatin1String("bin") || !bin.cdUp()) return {};
    QFile file(bin.filePath(QStringLiteral("manifest.json")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

std::function<bool()> ask = [] {
    QMessageBox box;
    box.setText(message);
    box.setInformativeText(informative);
    QPushButton *quit = box.addButton(QStringLiteral("Quit the Separate Apps"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    box.setDefaultButton(quit);
    box.exec();
    return box.clickedButton() == quit;
};

std::function<void(qint64)> requestQuit = [](qint64 pid) { ::kill(static_cast<pid_t>(pid), SIGTERM); };

bool isNewer(const QString &a, const QString &b) {
    const QStringList pa = a.split(QLatin1Char('.')), pb = b.split(QLatin1Char('.'));
    for (int i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        const int x = pa.value(i).toInt(), y = pb.value(i).toInt();
        if (x != y) return x > y;
    }
    return false;
}

QList<Found> find(const QString &procRoot) {
    QList<Found> out;
    const QDir proc(procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric) continue;
        const QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        if (exe.isEmpty()) continue;
        const QJsonObject manifest = manifestFor(exe);
        const QString identifier = manifest.value(QStringLiteral("identifier")).toString();
        for (const Former &former : formers) {
            if (identifier != former.identifier) continue;
            const QJsonValue v = manifest.value(QStringLiteral("version"));
            const QString version = v.isString() ? v.toString() : QStringLiteral("0");
            if (isNewer(former.threshold, version)) out.append({pid, identifier, version});
        }
    }
    return out;
}

bool offer(const QString &procRoot) {
    const QList<Found> found = find(procRoot);
    if (found.isEmpty()) return false;
    if (Platform::Defaults::boolValue(askedKey).value_or(false)) return false;
    Platform::Defaults::setValue(askedKey, true);
    if (!ask()) return true;
    for (const Found &f : found)
        requestQuit(f.pid);
    return true;
}

} // namespace Halvenor::OldApps
