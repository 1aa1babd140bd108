#pragma once
// The test CA and the server certificate it signs (https-make-certs.sh), which FakeHttpServer's
// HTTPS side and the other loopback servers present.
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QString>

// Makes them in `dir` and gives the CA certificates to trust; none when making them failed.
inline QList<QSslCertificate> makeTestCertificates(const QString &dir) {
    QProcess make;
    make.start(QStringLiteral(HVN_SERVERS "/https-make-certs.sh"), {dir});
    if (!make.waitForFinished(60000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0)
        return {};
    return QSslCertificate::fromPath(dir + QStringLiteral("/ca.crt"));
}
