#pragma once
// The "Share with classmates" section: copies the set-up as a share code (with the student's
// classes only when asked), and takes a pasted code as the new set-up after a confirmation. A code
// that doesn't decode leaves the set-up alone and says so in red until a code works.
#include <QWidget>

class QLineEdit;

namespace ThemeKit {
class ActionButton;
class Label;
class Switch;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;
class FormSection;

class ShareSection : public QWidget {
    Q_OBJECT
public:
    // How long "Copied!" shows after a press.
    static constexpr int copiedMs = 2000;
    static QString problemText(); // "That code didn’t work. …"

    explicit ShareSection(CalendarStore &store, QWidget *parent = nullptr);

    // Puts the code on the clipboard; nothing when the store gives none.
    void copy();
    // Asks first; only "Replace" goes on to use the pasted code.
    void useCode();

    bool copied() const { return m_copied; }
    QString problem() const;

    FormSection *section() const { return m_section; }
    ThemeKit::Switch *withClassesSwitch() const { return m_withClasses; }
    ThemeKit::ActionButton *copyButton() const { return m_copy; }
    QLineEdit *pasteField() const { return m_paste; }
    ThemeKit::ActionButton *useButton() const { return m_use; }
    ThemeKit::Label *problemLabel() const { return m_problem; }

private:
    void setCopied(bool on);
    void setProblem(const QString &text);

    CalendarStore &m_store;
    FormSection *m_section;
    ThemeKit::Switch *m_withClasses;
    ThemeKit::ActionButton *m_copy;
    QLineEdit *m_paste;
    ThemeKit::ActionButton *m_use;
    ThemeKit::Label *m_problem;
    bool m_copied = false;
};

} // namespace CalendarKit
