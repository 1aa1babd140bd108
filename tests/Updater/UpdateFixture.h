#pragma once
// Pieces the updater tests share: an HTTPS server on loopback that trusts only a CA made for the
// run, a release key made with openssl, release folders and their zips, and a picture of a folder
// tree to prove that nothing in it changed.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

namespace UpdateFixture {

// Runs a command to its end; its standard output, or a failed test through the flag.
inline QByteArray run(const QString &program, const QStringList &args, bool *ok = nullptr,
                      const QString &cwd = {}) {
    QProcess p;
    if (!cwd.isEmpty()) p.setWorkingDirectory(cwd);
    p.start(program, args);
    const bool done = p.waitForFinished(120000);
    if (ok) *ok = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!done || p.exitCode() != 0)
        qWarning("%s %s: %s", qPrintable(program), qPrintable(args.join(' ')),
                 p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

// One request per connection, HTTP/1.1 by hand.
class ReleaseServer : public QObject {
public:
    struct Route {
        int status = 200;
        QByteArray body;
    };

    explicit ReleaseServer(const QString &certDir) {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate::fromPath(certDir + "/server.crt").value(0));
        QFile key(certDir + "/server.key");
        key.open(QIODevice::ReadOnly);
        conf.setPrivateKey(QSslKey(key.readAll(), QSsl::Rsa));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(conf);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (m_server.hasPendingConnections())
                accept(static_cast<QSslSocket *>(m_server.nextPendingConnection()));
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    bool listening() const { return m_server.isListening(); }
    QString url(const QString &path) const {
        return QStringLiteral("https://localhost:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void route(const QByteArray &path, Route r) { m_routes.insert(path, std::move(r)); }
    void routeFile(const QByteArray &path, const QString &file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) qFatal("can't read %s", qPrintable(file));
        route(path, {200, f.readAll()});
    }
    int count(const QByteArray &path) const { return m_seen.count(path); }
    QList<QByteArray> headersOf(const QByteArray &path) const { return m_headers.value(path); }

private:
    void accept(QSslSocket *socket) {
        QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QIODevice::readyRead, this, [this, socket] {
            QByteArray &buffer = m_buffers[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            m_buffers.remove(socket);
            const QByteArray path = lines.value(0).split(' ').value(1);
            m_seen << path;
            m_headers[path] = lines;
            const Route r = m_routes.value(path, Route{404, "Not found"});
            socket->write(
                "HTTP/1.1 " + QByteArray::number(r.status) +
                " Test\r\nContent-Type: application/octet-stream\r\nConnection: close\r\nContent-Length: " +
                QByteArray::number(r.body.size()) + "\r\n\r\n" + r.body);
            socket->disconnectFromHost();
        });
    }

    QSslServer m_server;
    QHash<QByteArray, Route> m_routes;
    QHash<QSslSocket *, QByteArray> m_buffers;
    QList<QByteArray> m_seen;
    QHash<QByteArray, QList<QByteArray>> m_headers;
};

// A test CA with a server certificate for localhost, made fresh for the run.
struct TestCerts {
    QTemporaryDir dir;
    QList<QSslCertificate> ca;
    bool make() {
        bool ok = false;
        run(QStringLiteral(HVN_SERVERS "/https-make-certs.sh"), {dir.path()}, &ok);
        ca = QSslCertificate::fromPath(dir.filePath("ca.crt"));
        return ok && ca.size() == 1;
    }
};

// An Ed25519 release key made by openssl, and signatures made with it.
struct TestKey {
    QTemporaryDir dir;
    QByteArray publicKey; // raw 32 bytes
    bool make() {
        bool ok = false;
        run(QStringLiteral(HVN_SERVERS "/update-release.sh"), {QStringLiteral("keygen"), dir.path()}, &ok);
        QFile pub(dir.filePath("release.pub"));
        if (!ok || !pub.open(QIODevice::ReadOnly)) return false;
        publicKey = QByteArray::fromBase64(pub.readAll().trimmed());
        return publicKey.size() == 32;
    }
    QString keyFile() const { return dir.filePath("release.key"); }
    QString sign(const QString &archive) const {
        return QString::fromLatin1(run(QStringLiteral(HVN_SERVERS "/update-release.sh"),
                                       {QStringLiteral("sign"), keyFile(), archive})
                                       .trimmed());
    }
};

inline QString sha256(const QString &file) {
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return QString::fromLatin1(h.result().toHex());
}

// A small stand-in bundle: manifest.json and a bin/halvenor that, when started, writes its
// environment beside the bundle (relaunched-<version>.env), so a test sees the relaunch.
inline bool makeBundle(const QString &folder, const QString &version,
                       const QString &identifier = QStringLiteral("com.halvenor.Halvenor"),
                       const QString &fixed = {}, const QString &added = {}) {
    QDir().mkpath(folder + "/bin");
    QFile m(folder + "/manifest.json");
    if (!m.open(QIODevice::WriteOnly)) return false;
    QJsonObject o{{"name", "Halvenor"}, {"version", version}, {"identifier", identifier}};
    if (!fixed.isEmpty()) o.insert("fixed", fixed);
    if (!added.isEmpty()) o.insert("added", added);
    m.write(QJsonDocument(o).toJson());
    m.close();
    QFile exe(folder + "/bin/halvenor");
    if (!exe.open(QIODevice::WriteOnly)) return false;
    // Written aside and renamed, so a test that sees the file sees all of it.
    const QByteArray out = "\"$(dirname \"$0\")/../../../relaunched-" + version.toUtf8() + ".env";
    exe.write("#!/bin/sh\nenv > " + out + ".part\" && mv " + out + ".part\" " + out + "\"\n");
    exe.close();
    return exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

// zip -r of `folder` as the archive's one top-level folder (links kept as links).
inline bool zipFolder(const QString &folder, const QString &out) {
    bool ok = false;
    const QFileInfo info(folder);
    QFile::remove(out);
    run(QStringLiteral("zip"), {QStringLiteral("-qry"), out, info.fileName()}, &ok, info.absolutePath());
    return ok;
}

// Every entry below `root` with its kind, mode, size and content digest.
inline QMap<QString, QString> picture(const QString &root) {
    QMap<QString, QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        QString d = fi.isSymLink() ? "link:" + fi.symLinkTarget() : fi.isDir() ? "dir" : "file";
        d += QStringLiteral(" %1 %2").arg(int(fi.permissions()), 0, 16).arg(fi.isDir() ? 0 : fi.size());
        if (fi.isFile() && !fi.isSymLink()) d += ' ' + sha256(fi.filePath());
        out.insert(QDir(root).relativeFilePath(fi.filePath()), d);
    }
    return out;
}

// hvn-update-*.zip files left in the temporary folder or the private download folder.
inline QStringList leftArchives() {
    QStringList left;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    for (const QString &dir : {QDir::tempPath(), runtime + QStringLiteral("/halvenor-updates")})
        left += QDir(dir).entryList({QStringLiteral("hvn-update-*.zip")}, QDir::Files | QDir::Hidden);
    return left;
}

// How the install script may swap a stand-in bundle: with the real one-step swap, with a swap the
// file system refuses (exit 3, so the script renames twice), or with no swap program at all.
enum class Swap { exchange, refused, none };
inline bool addSwap(const QString &bundle, Swap swap) {
    const QString at = bundle + QStringLiteral("/libexec/halvenor-exchange");
    QFile::remove(at);
    if (swap == Swap::none) return true;
    QDir().mkpath(bundle + QStringLiteral("/libexec"));
    if (swap == Swap::exchange) return QFile::copy(QStringLiteral(HVN_EXCHANGE), at);
    QFile f(at);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write("#!/bin/sh\necho \"halvenor-exchange: Invalid argument\" >&2\nexit 3\n");
    f.close();
    return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace UpdateFixture
