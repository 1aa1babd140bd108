#pragma once
// The lunch choice of a period label whose meetings include a block with lunch waves: "Pick your
// lunch…" (or the suggested wave, named "… (suggested)") for no choice, then each wave with its
// start. A stored choice that is no wave of the block selects nothing. The choice belongs to the
// class as a whole; only the suggestion reads the slot of the lunch rotation day.
#include <QStringList>
#include <QWidget>

class QComboBox;

namespace CalendarKit {

class CalendarStore;
class SetupBinder;

class LunchPicker : public QWidget {
    Q_OBJECT
public:
    LunchPicker(CalendarStore &store, const QString &label, int lunchRotation, const QString &lunchBlock,
                QWidget *parent = nullptr);

    QComboBox *picker() const { return m_picker; }
    // Sets the class's lunch to a wave index, or clears it for a negative value.
    void choose(int value);

    void refresh();

private:
    CalendarStore &m_store;
    QString m_label;
    int m_rotation;
    QString m_block;
    SetupBinder *m_binder;
    QComboBox *m_picker;
};

} // namespace CalendarKit
