#pragma once
// Ties editing controls to bindings. A user's edit writes through at once (each keystroke, each
// picker change, each click); refresh() puts the bound values back into the controls, touching
// only those that show something else and without letting them signal, so a field being typed in
// keeps its focus, cursor and selection while the store saves. The owning view calls refresh()
// after each store change, once its rows are in place.
#include "CalendarKit/Setup/Binding.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>
#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

namespace CalendarKit {

class SetupBinder : public QObject {
    Q_OBJECT
public:
    explicit SetupBinder(QObject *parent = nullptr);

    // Each attaches the control, shows the bound value at once and keeps it in step until the
    // control is gone.
    void field(QLineEdit *edit, Binding<QString> binding);
    void date(QDateEdit *edit, Binding<QDateTime> binding);
    void time(QTimeEdit *edit, Binding<QTime> binding);
    void check(QAbstractButton *box, Binding<bool> binding);
    // The combo box's items carry their value as item data; a value no item has selects nothing.
    void choice(QComboBox *box, Binding<int> binding);
    // Any other control: `show` puts the bound value into it.
    void custom(QObject *control, std::function<void()> show);

    void refresh();

private:
    struct Entry {
        QPointer<QObject> control;
        std::function<void()> show;
    };
    std::vector<Entry> m_entries;
};

} // namespace CalendarKit
