#pragma once
// A date field with a calendar pop-up that looks like the rest of the app: the pop-up takes the
// field's palette (light or dark, the chosen accent), weekends are drawn like other days, and its
// weeks start on the locale's first weekday. The pop-up is made on first opening, not with the field
// nor on every key; while it is hidden its calendar follows the date in silence (Qt's calendar
// tells a screen reader its day took the keyboard whenever the date changes, shown or not).
#include <QDateEdit>

class QCalendarWidget;

namespace ThemeKit {

class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *parent = nullptr);

    // The pop-up's calendar, made and brought up to date (what opening it does).
    QCalendarWidget *preparedCalendar();

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void refreshCalendar();
    // Whether the calendar's days tell about a new date (only while the pop-up shows).
    void hush(bool quiet);

    bool m_calendarMade = false;
};

} // namespace ThemeKit
