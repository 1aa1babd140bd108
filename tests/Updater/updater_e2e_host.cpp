// The updater of an installed copy, as the app runs it, with the test's release key and CA:
//   updater_e2e_host <bundle folder> <CA file> <public key, Base64>
// Started with HVN_UPDATE_TEST, it runs the self-test: check, download, verify, and the real
// install script, which waits for this process to end before it swaps the bundle.
#include "Platform/Sandbox.h"
#include "main/Updater/Updater.h"

#include <QApplication>
#include <QSslCertificate>
#include <cstdio>

int main(int argc, char *argv[]) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Platform::Sandbox::enableForTestModes();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc != 4) {
        std::fputs("usage: updater_e2e_host BUNDLE CA KEY\n", stderr);
        return 2;
    }
    Halvenor::Updater::manualOnly = true;
    Halvenor::UpdaterSetup setup;
    setup.bundle = QString::fromLocal8Bit(argv[1]);
    setup.caCertificates = QSslCertificate::fromPath(QString::fromLocal8Bit(argv[2]));
    setup.publicKey = QByteArray::fromBase64(QByteArray(argv[3]));
    Halvenor::Updater updater(setup);
    updater.start(QStringLiteral("halvenor-2"));
    return app.exec();
}
