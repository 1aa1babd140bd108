#pragma once
// "Your classes" for a set-up with period numbers: one row per period label, in the set-up's
// order, where the student types each class once. Rows are made again only when the labels
// change; each row keeps itself in step with the store.
#include <QList>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace CalendarKit {

class CalendarStore;
class FormSection;
class PeriodRow;

class YourClassesSection : public QWidget {
    Q_OBJECT
public:
    explicit YourClassesSection(CalendarStore &store, QWidget *parent = nullptr);

    FormSection *section() const { return m_section; }
    const QList<PeriodRow *> &rows() const { return m_rows; }
    PeriodRow *row(const QString &label) const;
    // The footer's paragraphs, in order.
    QStringList footerTexts() const { return m_footer; }

    void refresh();

private:
    CalendarStore &m_store;
    FormSection *m_section;
    QWidget *m_rowsBox;
    QVBoxLayout *m_rowsLayout;
    QList<PeriodRow *> m_rows;
    QStringList m_labels;
    QStringList m_footer;
};

} // namespace CalendarKit
