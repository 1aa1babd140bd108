#pragma once
// The "Daily Summary" tab: when the summary card comes, the name replies are signed with, the
// replies' tone, and a summary run on request. Every change goes straight into the store.
#include <QPointer>
#include <QTime>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace EmailKit {

class Mailroom;

class SummaryTab : public QWidget {
    Q_OBJECT
public:
    explicit SummaryTab(Mailroom &room, QWidget *parent = nullptr);

    // The picker's time for stored minutes; nullopt outside one day (then the picker shows now).
    static std::optional<QTime> shownTime(int minutes);
    static int storedMinutes(const QTime &time);
    // The tones: shown text and stored text, in the picker's order.
    static QList<std::pair<QString, QString>> tones();

    QTimeEdit *timePicker() const { return m_time; }
    QLineEdit *nameField() const { return m_name; }
    QComboBox *tonePicker() const { return m_tone; }
    QPushButton *runButton() const { return m_run; }

private:
    void refresh();

    QPointer<Mailroom> m_room;
    QTimeEdit *m_time;
    QLineEdit *m_name;
    QComboBox *m_tone;
    QPushButton *m_run;
    bool m_refreshing = false;
};

} // namespace EmailKit
