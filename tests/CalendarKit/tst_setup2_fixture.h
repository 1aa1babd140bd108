#pragma once
// Shared by the Setup tab tests: answers the next confirmation alert as a person would (clicking
// one of its buttons) and remembers what it said.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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

} // namespace Setup2Fixture
