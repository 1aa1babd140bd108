#pragma once
// The first-run face of the school tool: take the built-in preset school, start a set-up for a
// different school, or paste a setup code from a classmate.
#include <QWidget>

class QLineEdit;

namespace ThemeKit {
class ActionButton;
class Label;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;

class WelcomeView : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeView(CalendarStore &store, QWidget *parent = nullptr);

    static QString problemText(); // "That code didn’t work. …"

    void usePreset();
    void useStarter();
    void useCode();

    QString code() const;
    QString problem() const;
    QLineEdit *codeField() const { return m_code; }
    ThemeKit::ActionButton *presetButton() const { return m_preset; }
    ThemeKit::ActionButton *starterButton() const { return m_starter; }
    ThemeKit::ActionButton *useCodeButton() const { return m_useCode; }
    ThemeKit::Label *problemLabel() const { return m_problem; }

private:
    CalendarStore &m_store;
    ThemeKit::ActionButton *m_preset;
    ThemeKit::ActionButton *m_starter;
    QLineEdit *m_code;
    ThemeKit::ActionButton *m_useCode;
    ThemeKit::Label *m_problem;
};

} // namespace CalendarKit
