// Escape and Ctrl+W, each with one owner and seen once by every receiver: a window closes on Escape
// once none of its widgets took it, its own class answering first; a window that answers the keys
// itself (hides rather than closes) is left to do so; a sheet or an alert goes on either key the
// way Escape takes it out.
#include "ThemeKit/Access/WindowKeys.h"
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"
#include "servers/Deadline.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// How often each receiver got a key press of `key`, counted by the application's last filter.
class Deliveries : public QObject {
public:
    // Qt calls the filter installed last first, and application filters before those of the
    // receiver. Built just before the key is sent, this one counts a press even when a later
    // filter or the widget consumes it.
    explicit Deliveries(int key)
        : m_key(key) {
        qApp->installEventFilter(this);
    }
    // The keys are plain pointers, read by the tests while the window or dialog still exists.
    QMap<QObject *, int> seen;
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Widgets only: the QWindow gets the same press before it is passed to a widget, and would
        // add an entry of its own. The type is tested before the cast, which is valid only for key
        // events.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QKeyEvent *>(event)->key() == m_key)
            ++seen[watched];
        // Counts without consuming, so the press goes on as it would without the filter.
        return false;
    }

private:
    int m_key;
};

// A window whose class may take Escape, or that hides on Escape and Ctrl+W by a filter of its own.
class Window : public QWidget {
public:
    enum class Kind { plain, takesEscape, ownKeys };
    explicit Window(Kind kind)
        : m_kind(kind) {
        auto *col = new QVBoxLayout(this);
        field = new QLineEdit(this);
        col->addWidget(field);
        if (kind == Kind::ownKeys) {
            ThemeKit::WindowKeys::keepOwnKeys(this);
            // The window filters its own events, so eventFilter sees a key before keyPressEvent
            // does.
            installEventFilter(this);
        }
    }
    // Holds the focus, so a key starts here and reaches the window only if the field leaves it
    // unhandled.
    QLineEdit *field;
    int closes = 0;
    int hides = 0;
    int ownEscapes = 0;

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == this && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The keys bound to QKeySequence::Close differ between platforms, so Ctrl+W is also
            // tested by itself.
            if (key->key() == Qt::Key_Escape || key->matches(QKeySequence::Close) ||
                (key->key() == Qt::Key_W && key->modifiers() == Qt::ControlModifier)) {
                ++hides;
                hide();
                // Ends the press here. keyPressEvent isn't called, and hide() sends no close
                // event, so closes stays 0.
                return true;
            }
        }
        return false;
    }

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if (m_kind == Kind::takesEscape && event->key() == Qt::Key_Escape) {
            ++ownEscapes;
            // A key event arrives accepted, so returning without the base class keeps it taken.
            // QWidget::keyPressEvent would ignore it and let it go on.
            return;
        }
        QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent *event) override {
        // Counts close requests; a window that is merely hidden doesn't come through here.
        ++closes;
        QWidget::closeEvent(event);
    }

private:
    Kind m_kind;
};

} // namespace

// Lets the enum be a QTest column type, which is stored and fetched by its metatype.
Q_DECLARE_METATYPE(Window::Kind)

class TstWindowKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ThemeKit::Theme::shared().apply(); }

    void closeKeys_data() {
        QTest::addColumn<Window::Kind>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("closes");
        QTest::addColumn<int>("hides");
        QTest::addColumn<int>("ownEscapes");
        // The last three numbers are the expected closes, hides and ownEscapes. Each row has a
        // single 1 among them, so a key answered in two ways fails: a plain window on Escape must
        // give 1, 0, 0.
        QTest::newRow("Escape") << Window::Kind::plain << int(Qt::Key_Escape) << 1 << 0 << 0;
        QTest::newRow("Escape, taken by the window's class")
            << Window::Kind::takesEscape << int(Qt::Key_Escape) << 0 << 0 << 1;
        QTest::newRow("Escape, the window's own")
            << Window::Kind::ownKeys << int(Qt::Key_Escape) << 0 << 1 << 0;
        QTest::newRow("Ctrl+W") << Window::Kind::plain << int(Qt::Key_W) << 1 << 0 << 0;
        QTest::newRow("Ctrl+W, the window's own") << Window::Kind::ownKeys << int(Qt::Key_W) << 0 << 1 << 0;
    }
    void closeKeys() {
        QFETCH(Window::Kind, kind);
        QFETCH(int, key);
        QFETCH(int, closes);
        QFETCH(int, hides);
        QFETCH(int, ownEscapes);
        Window window(kind);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        window.field->setFocus();
        QTRY_VERIFY(window.field->hasFocus());
        // Made after the window, so it is destroyed first and its pointers never outlive the
        // widgets they name.
        Deliveries deliveries(key);
        // Through the window system, as a real key arrives.
        QTest::keyClick(window.windowHandle(), Qt::Key(key),
                        key == Qt::Key_W ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(window.closes, closes);
        QCOMPARE(window.hides, hides);
        QCOMPARE(window.ownEscapes, ownEscapes);
        // ownEscapes is the expected count used as a truth value: 1 for the class that takes
        // Escape, whose window may stay up, and 0 in the other rows, where the window must be
        // gone.
        QVERIFY(!window.isVisible() || ownEscapes);
        // A press that a widget ignores is offered to its parent, so the field and the window may
        // each have an entry of 1. A 2 means that one receiver was handed the same press again.
        for (auto it = deliveries.seen.cbegin(); it != deliveries.seen.cend(); ++it)
            QVERIFY2(it.value() == 1,
                     qPrintable(QStringLiteral("%1 got the key %2 times")
                                    .arg(QString::fromLatin1(it.key()->metaObject()->className()))
                                    .arg(it.value())));
    }

    void dialogsTakeBothKeys_data() {
        QTest::addColumn<bool>("alert");
        QTest::addColumn<int>("key");
        QTest::newRow("sheet, Escape") << false << int(Qt::Key_Escape);
        QTest::newRow("sheet, Ctrl+W") << false << int(Qt::Key_W);
        QTest::newRow("alert, Escape") << true << int(Qt::Key_Escape);
        QTest::newRow("alert, Ctrl+W") << true << int(Qt::Key_W);
    }
    void dialogsTakeBothKeys() {
        QFETCH(bool, alert);
        QFETCH(int, key);
        std::unique_ptr<QDialog> dialog;
        QWidget *focus = nullptr;
        QAbstractButton *cancel = nullptr;
        if (alert) {
            auto *box =
                new QMessageBox(QMessageBox::Question, QStringLiteral("Archive"),
                                QStringLiteral("Archive 2 emails?"), QMessageBox::Ok | QMessageBox::Cancel);
            // Ok is the default button and gets the focus, so a result of Cancel can't come from
            // pressing the focused button.
            box->setDefaultButton(QMessageBox::Ok);
            cancel = box->button(QMessageBox::Cancel);
            focus = box->button(QMessageBox::Ok);
            // The dialog owns the box from here; cancel and focus point at the box's own buttons
            // and stay valid as long as it does.
            dialog.reset(box);
        } else {
            dialog = std::make_unique<QDialog>();
            auto *col = new QVBoxLayout(dialog.get());
            focus = new QLineEdit(dialog.get());
            col->addWidget(focus);
        }
        // Connected before the dialog is shown, so a finish at any later point is counted.
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        dialog->show();
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get(), HvnTest::deadlineMs()));
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        Deliveries deliveries(key);
        QTest::keyClick(dialog->windowHandle(), Qt::Key(key),
                        key == Qt::Key_W ? Qt::ControlModifier : Qt::NoModifier);
        QVERIFY(!dialog->isVisible());
        // Exactly one finish: a key handled both by the dialog and by a second owner could not
        // pass unnoticed if it finished the dialog twice.
        QCOMPARE(finished.count(), 1);
        // A message box answers with a button, so the check is that Cancel counts as clicked. A
        // plain dialog has only its result code, which must be Rejected. The cast holds because
        // alert is true only when a QMessageBox was built.
        if (alert)
            QCOMPARE(static_cast<QMessageBox *>(dialog.get())->clickedButton(), cancel);
        else
            QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        // The dialog is hidden but not yet deleted, so the receivers' class names can still be
        // read.
        for (auto it = deliveries.seen.cbegin(); it != deliveries.seen.cend(); ++it)
            QVERIFY2(it.value() == 1,
                     qPrintable(QStringLiteral("%1 got the key %2 times")
                                    .arg(QString::fromLatin1(it.key()->metaObject()->className()))
                                    .arg(it.value())));
    }
};

HVN_THEME_TEST_MAIN(TstWindowKeys)
#include "tst_window_keys.moc"
