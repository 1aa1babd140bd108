#pragma once
// Shared by the Setup tab tests: answers the next confirmation alert as a person would (clicking
// one of its buttons) and remembers what it said; reads a share code with Python's zlib.
#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

namespace Setup2Fixture {

struct Alert {
    QString message;
    QString informative;
    QStringList buttons; // in the order added
    QString defaultButton;
    bool seen = false;
};

// Clicks the button titled `answer` on the next application-modal message box.
inline void answerNextAlert(Alert *seen, const QString &answer) {
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, seen, answer] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return;
        poll->stop();
        poll->deleteLater();
        seen->seen = true;
        seen->message = box->text();
        seen->informative = box->informativeText();
        for (QAbstractButton *b : box->buttons())
            seen->buttons.append(b->text());
        if (box->defaultButton()) seen->defaultButton = box->defaultButton()->text();
        for (QAbstractButton *b : box->buttons())
            if (b->text() == answer) {
                b->click();
                return;
            }
        box->reject();
    });
    poll->start();
}

// Runs a short Python program with the text on its standard input; its standard output.
inline QByteArray python(const QString &program, const QByteArray &input) {
    QProcess p;
    p.start("/usr/bin/python3", {"-c", program});
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        qWarning() << p.readAllStandardError();
        return {};
    }
    return p.readAllStandardOutput();
}

// The set-up inside a share code, decoded by another program: standard Base64 of a raw DEFLATE
// stream after the prefix.
inline QJsonObject decodedByPython(const QString &code) {
    const QByteArray json = python("import sys, zlib, base64\n"
                                   "t = sys.stdin.read()\n"
                                   "assert t.startswith('BELLQUILL1:')\n"
                                   "raw = base64.b64decode(t[len('BELLQUILL1:'):], validate=True)\n"
                                   "sys.stdout.buffer.write(zlib.decompress(raw, -15))\n",
                                   code.toUtf8());
    return QJsonDocument::fromJson(json).object();
}

} // namespace Setup2Fixture
