#pragma once
// The "Classes" section of a set-up without period numbers: a grid with one row per class period
// and one column per rotation day, a field per cell for the class typed there, a lunch row under
// each period that has lunch waves, and a button that copies the first day's classes to every
// day. The grid is rebuilt only when its shape changes (periods, days, waves), so a field being
// typed in keeps its focus and cursor while each keystroke is saved.
#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QGridLayout;
class QLineEdit;

namespace ThemeKit {
class ActionButton;
class Label;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;
class FormSection;
class SetupBinder;

class ClassesSection : public QWidget {
    Q_OBJECT
public:
    explicit ClassesSection(CalendarStore &store, QWidget *parent = nullptr);

    // One update: for every class period, each later day takes the first day's class, or is
    // cleared where the first day has none. Lunch picks stay.
    void copyFirstDay();

    FormSection *section() const { return m_section; }
    // "Add class periods under Bell times first.", shown only without class periods.
    ThemeKit::Label *emptyText() const { return m_empty; }
    // The column titles as shown, first day first.
    QStringList headers() const;
    // The period names of the rows, in order.
    QStringList rowNames() const { return m_shape.names; }
    QLineEdit *classField(int rotation, const QString &period) const;
    // nullptr where the period has no lunch waves.
    QComboBox *lunchPicker(int rotation, const QString &period) const;
    ThemeKit::ActionButton *copyButton() const { return m_copy; }

    void refresh();

private:
    struct Shape {
        QStringList names;
        int days = 0;
        QList<QStringList> waves; // wave names per period
        bool operator==(const Shape &) const = default;
    };
    Shape currentShape() const;
    void rebuild(const Shape &shape);

    CalendarStore &m_store;
    SetupBinder *m_binder = nullptr;
    FormSection *m_section;
    ThemeKit::Label *m_empty;
    QWidget *m_grid;
    QGridLayout *m_gridLayout;
    QList<ThemeKit::Label *> m_headers;
    QHash<QString, QLineEdit *> m_fields;
    QHash<QString, QComboBox *> m_pickers;
    ThemeKit::ActionButton *m_copy;
    Shape m_shape;
    bool m_built = false;
};

} // namespace CalendarKit
