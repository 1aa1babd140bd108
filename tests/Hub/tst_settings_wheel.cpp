// The mail and screen tools' settings forms take the wheel over a picker only while it has the
// focus: wheel notches sent to each picker without it leave every choice as it was.
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/SettingsView/SettingsView.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "servers/Deadline.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>

namespace {

using Make = std::function<QWidget *(QObject *owner)>;

void wheel(QWidget *w, int notches) {
    const QPointF at = QRectF(w->rect()).center();
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

QString valueOf(const QWidget *w) {
    if (auto *c = qobject_cast<const QComboBox *>(w)) return QString::number(c->currentIndex());
    if (auto *s = qobject_cast<const QAbstractSpinBox *>(w)) return s->text();
    return {};
}

} // namespace

class TstSettingsWheel : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void pickersIgnoreTheWheelWithoutFocus_data() {
        QTest::addColumn<Make>("make");
        QTest::newRow("mail settings") << Make([this](QObject *owner) -> QWidget * {
            auto *room = new EmailKit::Mailroom(EmailKit::DataFile(m_dir.filePath("mail")), owner);
            return new EmailKit::SettingsView(*room);
        });
        QTest::newRow("screen settings") << Make([](QObject *owner) -> QWidget * {
            return new ScreenKit::SettingsView(new ScreenKit::Assistant(owner));
        });
    }
    void pickersIgnoreTheWheelWithoutFocus() {
        QFETCH(Make, make);
        QObject owner;
        std::unique_ptr<QWidget> view(make(&owner));
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get(), HvnTest::deadlineMs()));
        QList<QWidget *> pickers;
        for (QComboBox *c : view->findChildren<QComboBox *>())
            pickers << c;
        for (QAbstractSpinBox *s : view->findChildren<QAbstractSpinBox *>())
            pickers << s;
        QVERIFY(!pickers.isEmpty());
        // The form opens with its first picker focused; a click on the page's background clears it.
        if (QWidget *focused = QApplication::focusWidget()) focused->clearFocus();
        for (QWidget *picker : pickers) {
            QVERIFY(!picker->hasFocus());
            const QString before = valueOf(picker);
            // Down, then up: at least one moves a picker that takes the wheel, wherever it stands.
            wheel(picker, -1);
            QCOMPARE(valueOf(picker), before);
            wheel(picker, 1);
            QCOMPARE(valueOf(picker), before);
        }
    }
};

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    TstSettingsWheel test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings_wheel.moc"
