#pragma once
// The one-line homework box. While the student types it shows what it read from the note (one
// line per item and a hint); when the note is no more than a plain title it offers a class
// picker, a due-date picker and Add instead. Return adds. The box never rewrites the field while
// the student types, so focus and cursor stay put whatever the store does meanwhile.
#include "CalendarKit/Engine/Day.h"
#include "CalendarKit/Store/QuickNote.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace ThemeKit {
class ActionButton;
class DatePicker;
class Label;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;

class QuickAdd : public QWidget {
    Q_OBJECT
public:
    explicit QuickAdd(CalendarStore &store, QWidget *parent = nullptr);

    // The class names the picker offers and the parser knows: trimmed, distinct, sorted.
    QStringList classNames() const;
    // What the note reads as now (nothing under 3 characters).
    QList<NoteItem> parsed() const;
    // Whether a reading is to be trusted: several items, or one that names a class or a day.
    static bool understood(const QList<NoteItem> &items);

    // Adds what the box holds (Return and the Add button).
    void add();

    QString title() const;
    QString cls() const { return m_cls; }
    Day due() const { return m_due; }
    bool touchedDue() const { return m_touchedDue; }
    bool showsPreview() const;
    // The preview's lines and hint as shown.
    QStringList previewTexts() const;
    QString hint() const;

    QLineEdit *field() const { return m_field; }
    QComboBox *classPicker() const { return m_classPicker; }
    ThemeKit::DatePicker *duePicker() const { return m_duePicker; }
    ThemeKit::ActionButton *addButton() const { return m_add; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void textEdited();
    void storeChanged();
    void dayChanged();
    void refreshPicker();
    void refreshPreview();
    void sayPreview();
    void setDue(const Day &day);

    CalendarStore &m_store;
    QString m_cls;
    Day m_due;
    bool m_touchedDue = false;
    QStringList m_pickerNames;
    QList<NoteItem> m_previewItems;
    QStringList m_dueSaid; // the due dates last said, as the preview shows them

    QLineEdit *m_field;
    QWidget *m_preview;
    QVBoxLayout *m_previewLines;
    ThemeKit::Label *m_hint;
    QWidget *m_manual;
    QComboBox *m_classPicker;
    ThemeKit::DatePicker *m_duePicker;
    ThemeKit::ActionButton *m_add;
};

} // namespace CalendarKit
