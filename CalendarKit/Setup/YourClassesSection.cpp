/*
 * Lists the period rows and their help text, and follows the store through refresh. While the
 * labels stay the same, existing rows are only refreshed, so an edit made in a row does not
 * destroy the field being typed in. When the labels or their order change, the whole list is made
 * anew. m_labels and m_footer remember what was last shown and are what refresh compares with.
 */
#include "CalendarKit/Setup/YourClassesSection.h"

#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/PeriodRow.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Divider.h"

#include <QVBoxLayout>

namespace CalendarKit {

YourClassesSection::YourClassesSection(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_section = new FormSection(QStringLiteral("Your classes"), this);
    col->addWidget(m_section);
    m_rowsBox = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rowsBox);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(4);
    m_section->body()->addWidget(m_rowsBox);
    connect(&store, &CalendarStore::dataChanged, this, &YourClassesSection::refresh);
    refresh();
}

// Gives the first row with this label, or null. The pointer is good only until the labels change,
// as refresh then replaces the rows.
PeriodRow *YourClassesSection::row(const QString &label) const {
    for (PeriodRow *r : m_rows)
        if (r->label() == label) return r;
    return nullptr;
}

void YourClassesSection::refresh() {
    const auto &setup = m_store.data().setup;
    m_section->setVisible(setup.has_value());
    // Without a set-up the list is empty, so rows left from an earlier one are removed while the
    // section is hidden.
    const QStringList labels = setup ? setup->periodLabels : QStringList();
    if (labels != m_labels || m_rows.size() != labels.size()) {
        // Empties the layout, dividers included. The widgets are hidden now because deleteLater
        // removes them only once the event loop runs.
        while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        // These pointers lead to rows that are about to be deleted.
        m_rows.clear();
        for (int i = 0; i < labels.size(); ++i) {
            // Dividers go between rows: three labels give two.
            if (i > 0) m_rowsLayout->addWidget(new ThemeKit::Divider(m_rowsBox));
            auto *row = new PeriodRow(m_store, labels.at(i), m_rowsBox);
            m_rowsLayout->addWidget(row);
            m_rows.append(row);
        }
        m_labels = labels;
    } else {
        for (PeriodRow *r : std::as_const(m_rows))
            r->refresh();
    }
    QStringList footer{
        QStringLiteral(
            "Type each class once, next to its period number from your schedule. Bellquill puts it in "
            "the right block on every letter day. Leave a box empty for a free period."),
        QStringLiteral(
            "Minis: check Minis and type both. The first meets in the first half of the block (X), the "
            "second in the second half (Y). In the lunch block, you get the first mini, lunch, then "
            "the second mini."),
        QStringLiteral(
            "Different classes or minis on different letter days (like two study hall minis on Day A "
            "and Bio and Flight minis on Day C)? Check Different on each day for that period.")};
    if (setup && setup->lunchNote) footer.append(*setup->lunchNote);
    // The label is set again only when a paragraph differs, which happens when the set-up's lunch
    // note comes, goes or changes.
    if (footer != m_footer) {
        m_footer = footer;
        m_section->setFooter(footer.join(QStringLiteral("\n\n")));
    }
}

} // namespace CalendarKit
