#pragma once
// What an Updater is made with. The program uses the defaults; tests hand in a key of their own,
// their test CA, a bundle folder and a launcher that records instead of starting. Nothing read at
// run time (no setting, no environment variable) reaches these.
#include "main/Updater/UpdateLimits.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace Halvenor {

struct UpdaterSetup {
    // Raw 32-byte Ed25519 public key releases must be signed with; empty: the built-in key.
    QByteArray publicKey;
    // Trusted for the feed and archive downloads besides the system's roots.
    QList<QSslCertificate> caCertificates;
    // The installed bundle folder; nullopt: found from the running executable.
    std::optional<QString> bundle;
    // Starts a detached process and tells whether it started; empty: QProcess::startDetached.
    std::function<bool(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)>
        launch;
    // What the feed, the download and the unpack may take; tests give small ones.
    UpdateLimits limits;
};

} // namespace Halvenor
