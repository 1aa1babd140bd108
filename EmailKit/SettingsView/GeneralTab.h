/*
 * Declares a tab that starts from a login state given by its creator and takes the system's own
 * answer after a click.
 */
#pragma once
// The "General" tab: opening at login, the help link and the privacy promise.
#include <QWidget>
#include <optional>

class QCheckBox;
class QPushButton;

namespace ThemeKit {
class Label;
}

namespace EmailKit {

class GeneralTab : public QWidget {
    Q_OBJECT
public:
    // A loginError passed here is shown at once; left empty, its line stays hidden.
    explicit GeneralTab(bool loginOn, std::optional<QString> loginError = std::nullopt,
                        QWidget *parent = nullptr);

    static QString siteHost();
    static QUrl helpPage();

    QCheckBox *loginToggle() const { return m_login; }
    ThemeKit::Label *loginErrorLabel() const { return m_error; }
    QPushButton *helpLink() const { return m_help; }
    ThemeKit::Label *caption() const { return m_caption; }

private:
    // Copies the two members below to the widgets; it does not ask the system.
    void refresh();

    bool m_loginOn;
    // Replaced by the outcome of each click, so a success clears an earlier failure.
    std::optional<QString> m_loginError;
    QCheckBox *m_login;
    ThemeKit::Label *m_error;
    QPushButton *m_help;
    ThemeKit::Label *m_caption;
};

} // namespace EmailKit
