/*
 * Binds the school's name and its first and last day to the store's setup, so edits go out through
 * the binder and come back through dataChanged. The constructor builds the rows, binds them and
 * then calls refresh(), which needs both in place. Without a setup the section is hidden.
 */
#include "CalendarKit/Setup/SchoolSection.h"

#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/SetupBinder.h"
#include "CalendarKit/Setup/SetupBindings.h"
#include "CalendarKit/Store/CalendarStore.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

namespace CalendarKit {

namespace {
QDateEdit *datePicker() {
    auto *picker = new QDateEdit;
    picker->setCalendarPopup(true);
    // The format is taken from the locale once, when the picker is made.
    picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    // Any date at all: a last day before the first is the user's to fix.
    picker->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    return picker;
}
} // namespace

SchoolSection::SchoolSection(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_binder(new SetupBinder(this)) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_section = new FormSection(QStringLiteral("School year"), this);
    col->addWidget(m_section);

    m_name = new QLineEdit;
    m_name->setMinimumWidth(220);
    m_section->addRow(QStringLiteral("School name"), m_name);
    m_first = datePicker();
    m_section->addRow(QStringLiteral("First day of school"), m_first);
    m_last = datePicker();
    m_section->addRow(QStringLiteral("Last day of school"), m_last);

    m_binder->field(m_name, bind(store, &SchoolSetup::schoolName, QString()));
    // Each date has its own binding, and neither consults the other. Today is the fallback handed
    // to both.
    m_binder->date(m_first, dateBinding(bind(store, &SchoolSetup::firstDay, Day::today())));
    m_binder->date(m_last, dateBinding(bind(store, &SchoolSetup::lastDay, Day::today())));

    connect(&store, &CalendarStore::dataChanged, this, &SchoolSection::refresh);
    refresh();
}

void SchoolSection::refresh() {
    // Visibility is set on the section inside, not on this widget, so the outer widget's own state
    // stays with its owner.
    m_section->setVisible(m_store.data().setup.has_value());
    m_binder->refresh();
}

} // namespace CalendarKit
