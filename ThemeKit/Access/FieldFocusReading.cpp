#include "ThemeKit/Access/FieldFocusReading.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace ThemeKit::FieldFocusReading {

namespace {

class CaretAtStart : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Polish)
            // A spin box's field keeps its caret where the spin box puts it (a date's part).
            if (auto *field = qobject_cast<QLineEdit *>(watched);
                field && !qobject_cast<QAbstractSpinBox *>(field->parentWidget()))
                // Qt tells of a caret only when it moved from where it last told: tell it now.
                field->setCursorPosition(field->cursorPosition());
        return false;
    }
};

} // namespace

void install() {
    static QPointer<CaretAtStart> filter;
    if (QCoreApplication *app = QCoreApplication::instance(); app && !filter) {
        filter = new CaretAtStart(app);
        app->installEventFilter(filter);
    }
}

} // namespace ThemeKit::FieldFocusReading
