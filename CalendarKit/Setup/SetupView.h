#pragma once
// The Setup tab: the offer to switch to the preset school, the set-up's own sections in the order
// its mode asks for (period numbers: your classes, Schoology, school, rotation, bell times;
// otherwise school, rotation, bell times, classes, Schoology), then days off, sharing, preferences
// and the two ways to start over, in one scrolling form. Sections keep themselves in step with
// the store; they are made again only when the mode changes, or when a set-up comes or goes.
#include <QList>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace ThemeKit {
class ActionButton;
}

namespace CalendarKit {

class CalendarStore;

class SetupView : public QWidget {
    Q_OBJECT
public:
    static const QString presetName; // "Tarrowby High School"

    explicit SetupView(CalendarStore &store, QWidget *parent = nullptr);

    // Asks, then replaces the whole set-up with the preset school; homework, settings and the
    // feed stay.
    void useTarrowby();
    // Asks, then starts over with the preset school, or with a blank starter school for today.
    void confirmReset(bool blank);

    // The sections shown, in order (the preset offer and the start-over row included).
    QList<QWidget *> sections() const;
    QWidget *presetOffer() const { return m_offer; }
    ThemeKit::ActionButton *presetButton() const { return m_presetButton; }
    ThemeKit::ActionButton *resetPresetButton() const { return m_resetPreset; }
    ThemeKit::ActionButton *resetBlankButton() const { return m_resetBlank; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The form's content, unscrolled.
    QWidget *form() const { return m_form; }

    void refresh();

protected:
    bool event(QEvent *event) override;

private:
    // Qt keeps each layout item's height for a width; a change deep inside a section (a new
    // font, rows made before the form was shown) does not always reach the form's item, and the
    // scroll area would then cut the form short. Asks every widget of the form for its size
    // afresh, once per pass of the event loop after such a change.
    void scheduleSettle();
    void settle();

    enum class Mode { none, periodNumbers, typedClasses };
    void rebuild(Mode mode);

    CalendarStore &m_store;
    QScrollArea *m_scroll;
    QWidget *m_form;
    QVBoxLayout *m_formLayout;
    QWidget *m_offer;
    ThemeKit::ActionButton *m_presetButton;
    QWidget *m_own;
    QVBoxLayout *m_ownLayout;
    QList<QWidget *> m_ownSections;
    QWidget *m_resetRow;
    ThemeKit::ActionButton *m_resetPreset;
    ThemeKit::ActionButton *m_resetBlank;
    Mode m_mode = Mode::none;
    bool m_settleQueued = false;
    bool m_built = false;
};

} // namespace CalendarKit
