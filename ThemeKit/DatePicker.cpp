/*
 * Builds and styles the calendar just before the base class can open it: mouse presses and the
 * opening keys go through preparedCalendar() first. From then on an event filter on the calendar's
 * window silences or wakes its day table, and palette or locale changes restyle it.
 */
#include "ThemeKit/DatePicker.h"

#include "ThemeKit/HVN.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>
#include <QTextCharFormat>

namespace ThemeKit {

DatePicker::DatePicker(QWidget *parent)
    : QDateEdit(parent) {
    setCalendarPopup(true);
}

QCalendarWidget *DatePicker::preparedCalendar() {
    const bool first = !m_calendarMade;
    m_calendarMade = true;
    refreshCalendar();
    QCalendarWidget *calendar = calendarWidget();
    // The filter is installed once; later calls only refresh the styling.
    if (first && calendar) {
        calendar->window()->installEventFilter(this);
        hush(!calendar->window()->isVisible());
    }
    return calendar;
}

void DatePicker::hush(bool quiet) {
    QCalendarWidget *calendar = calendarWidget();
    auto *days = calendar ? calendar->findChild<QTableView *>() : nullptr;
    if (!days || !days->selectionModel()) return;
    // Blocking the selection model cuts its view off from date changes too, so waking it has to be
    // followed by setting the date again.
    days->selectionModel()->blockSignals(quiet);
    // Shown again: the days catch up with the date.
    if (!quiet) calendar->setSelectedDate(date());
}

bool DatePicker::eventFilter(QObject *watched, QEvent *event) {
    // calendarWidget() makes the calendar when there is none, so the flag is tested first;
    // otherwise any filtered event could create it.
    if (m_calendarMade && calendarWidget() && watched == calendarWidget()->window()) {
        if (event->type() == QEvent::Show) hush(false);
        if (event->type() == QEvent::Hide) hush(true);
    }
    return QDateEdit::eventFilter(watched, event);
}

void DatePicker::refreshCalendar() {
    QCalendarWidget *calendar = calendarWidget();
    if (!calendar) return;
    calendar->setFirstDayOfWeek(locale().firstDayOfWeek());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    // The pop-up is a window of its own: it gets the field's palette, pinned or not.
    const QPalette pal = palette();
    calendar->setPalette(pal);
    QTextCharFormat day;
    day.setForeground(HVN::ink().resolve(pal));
    // Monday is 1 and Sunday 7, so the loop covers the week and replaces the calendar's own
    // weekend colour.
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
        calendar->setWeekdayTextFormat(Qt::DayOfWeek(d), day);
    QTextCharFormat header;
    header.setForeground(HVN::muted().resolve(pal));
    header.setBackground(HVN::surface().resolve(pal));
    header.setFontWeight(QFont::DemiBold);
    calendar->setHeaderTextFormat(header);
}

void DatePicker::changeEvent(QEvent *event) {
    QDateEdit::changeEvent(event);
    // Before the first opening there is nothing to restyle, and refreshCalendar() would make the
    // calendar too early.
    if (m_calendarMade && (event->type() == QEvent::PaletteChange || event->type() == QEvent::LocaleChange))
        refreshCalendar();
}

void DatePicker::mousePressEvent(QMouseEvent *event) {
    preparedCalendar();
    QDateEdit::mousePressEvent(event);
}

void DatePicker::keyPressEvent(QKeyEvent *event) {
    // Only the keys that open the pop-up make it.
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (event->key() == Qt::Key_F4 || (alt && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)))
        preparedCalendar();
    QDateEdit::keyPressEvent(event);
}

} // namespace ThemeKit
