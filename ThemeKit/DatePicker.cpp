#include "ThemeKit/DatePicker.h"

#include "ThemeKit/HVN.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QTextCharFormat>

namespace ThemeKit {

DatePicker::DatePicker(QWidget *parent)
    : QDateEdit(parent) {
    setCalendarPopup(true);
}

QCalendarWidget *DatePicker::preparedCalendar() {
    m_calendarMade = true;
    refreshCalendar();
    return calendarWidget();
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
    if (m_calendarMade && (event->type() == QEvent::PaletteChange || event->type() == QEvent::LocaleChange))
        refreshCalendar();
}

void DatePicker::mousePressEvent(QMouseEvent *event) {
    preparedCalendar();
    QDateEdit::mousePressEvent(event);
}

void DatePicker::keyPressEvent(QKeyEvent *event) {
    preparedCalendar();
    QDateEdit::keyPressEvent(event);
}

} // namespace ThemeKit
