#pragma once
// The name fields of one class slot: "Class name", or with Minis on "First mini (X)" and "Second
// mini (Y)", then the "Minis" box. Every keystroke and click writes the whole slot through the
// binding. Turning Minis off only hides the second mini; it stays stored. The fields are made
// once, so typing keeps focus and cursor while the store saves.
#include "CalendarKit/Engine/ClassSlot.h"
#include "CalendarKit/Setup/Binding.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace CalendarKit {

class SetupBinder;

class SlotFields : public QWidget {
    Q_OBJECT
public:
    explicit SlotFields(Binding<ClassSlot> slot, QWidget *parent = nullptr);

    QLineEdit *firstField() const { return m_first; }
    QLineEdit *secondField() const { return m_second; }
    QCheckBox *minisBox() const { return m_minis; }

    // Shows the slot as it is now.
    void refresh();
    // The row the fields are in ("Period 4"), which a screen reader hears with each field's name.
    void setRowName(const QString &row);

private:
    QString spoken(const QString &what) const;

    Binding<ClassSlot> m_slot;
    SetupBinder *m_binder;
    QLineEdit *m_first;
    QLineEdit *m_second;
    QCheckBox *m_minis;
    QString m_row;
};

} // namespace CalendarKit
