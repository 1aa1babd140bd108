/*
 * Lays out the page in two columns, with the title, buttons, grid and legend on the left and the
 * day detail on the right, and wires them through the store. The buttons write to the store's
 * month and selection, and the title and the detail follow its signals, so a change made elsewhere
 * shows here too. The page keeps no month or selected day of its own, and each step is counted
 * from the store's month at the moment of the click.
 */
#include "CalendarKit/Screens/MonthView.h"

#include "CalendarKit/Screens/ColorBar.h"
#include "CalendarKit/Screens/DayDetail.h"
#include "CalendarKit/Screens/Legend.h"
#include "CalendarKit/Screens/MonthGrid.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

MonthView::MonthView(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store) {
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    auto *left = new QVBoxLayout;
    left->setContentsMargins(20, 20, 20, 20);
    left->setSpacing(10);
    auto *header = new QHBoxLayout;
    m_title = new Label(QString(), textFont(TextStyle::title, QFont::Bold), HVN::ink(), this);
    header->addWidget(m_title);
    header->addStretch();
    m_previous = new ActionButton(QString(), ActionButton::Kind::standard, this);
    m_previous->setSymbol(QStringLiteral("chevron.left"));
    m_previous->setAccessibleName(QStringLiteral("Previous month"));
    connect(m_previous, &QAbstractButton::clicked, this, [this] { m_store.setMonth(shift(-1)); });
    header->addWidget(m_previous);
    m_today = new ActionButton(QStringLiteral("Today"), ActionButton::Kind::standard, this);
    connect(m_today, &QAbstractButton::clicked, this, [this] {
        m_store.setMonth(Day::today());
        m_store.setSelected(Day::today());
        // The keyboard goes to the day, so that a screen reader says where it landed.
        if (m_today->hasFocus()) m_grid->focusDay(Day::today());
    });
    header->addWidget(m_today);
    m_next = new ActionButton(QString(), ActionButton::Kind::standard, this);
    m_next->setSymbol(QStringLiteral("chevron.right"));
    m_next->setAccessibleName(QStringLiteral("Next month"));
    connect(m_next, &QAbstractButton::clicked, this, [this] { m_store.setMonth(shift(1)); });
    header->addWidget(m_next);
    left->addLayout(header);
    m_grid = new MonthGrid(store, this);
    left->addWidget(m_grid);
    m_legend = new Legend(this);
    left->addWidget(m_legend);
    left->addStretch();
    columns->addLayout(left, 1);

    columns->addWidget(new ColorBar(1, 0, HVN::line(), this));

    // The detail is given the selected day here because selectedChanged tells only of later
    // changes.
    m_detail = new DayDetail(store, store.selected(), this);
    m_detail->setFixedWidth(300);
    columns->addWidget(m_detail);

    connect(&store, &CalendarStore::monthChanged, this, &MonthView::refreshTitle);
    connect(&store, &CalendarStore::selectedChanged, this, [this] { m_detail->setDay(m_store.selected()); });
    // Fills the title once by hand, since it was made empty and monthChanged has not been heard
    // yet.
    refreshTitle();
}

Day MonthView::shift(const Day &month, int n) {
    const auto date = month.calendarDate();
    if (!date) return month;
    // addMonths() cuts the day to the length of the target month, and the cut day is the start of
    // the next step: Jan 31 goes to Feb 28 in a common year, then to Mar 28.
    const QDate moved = date->addMonths(n);
    return moved.isValid() ? Day(moved) : month;
}

Day MonthView::shift(int n) const {
    return shift(m_store.month(), n);
}

QString MonthView::titleText() const {
    return m_title->fullText();
}

void MonthView::refreshTitle() {
    m_title->setText(m_store.month().formatted(QStringLiteral("MMMMyyyy")));
}

} // namespace CalendarKit
