#pragma once
// The sheet that connects one personal mail account: the service, the address and an app
// password (or Microsoft sign-in for Outlook), the service's steps for making the password, and
// Connect. The address and password are checked for their shape here; the store does the rest.
// A successful connect closes the sheet; a failure shows its sentence and keeps everything.
#include "EmailKit/Transport/Provider.h"

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ThemeKit {
class Label;
class SegmentedPicker;
} // namespace ThemeKit

namespace EmailKit {

class IconText;
class Mailroom;

class AddAccountView : public QDialog {
    Q_OBJECT
public:
    static constexpr int width = 500;
    static constexpr int height = 520;

    explicit AddAccountView(Mailroom &room, QWidget *parent = nullptr);

    // The service's three steps for making an app password; empty for Outlook.
    static QString steps(Provider provider);
    // What the Outlook choice says in place of the steps.
    static QString outlookNote();
    // The rule for Connect: not while working, an email address that may be used with the provider
    // and a password long enough.
    static bool canConnect(bool working, const QString &email, const QString &password, Provider provider);
    static bool emailReady(const QString &email, Provider provider);
    static bool passwordReady(const QString &password);

    Provider provider() const { return m_provider; }
    void setProvider(Provider provider);
    bool isWorking() const { return m_working; }
    const std::optional<QString> &error() const { return m_error; }

    ThemeKit::SegmentedPicker *picker() const { return m_picker; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *passwordField() const { return m_password; }
    QGroupBox *stepsBox() const { return m_stepsBox; }
    ThemeKit::Label *stepsText() const { return m_steps; }
    QPushButton *pageButton() const { return m_page; }
    IconText *warning() const { return m_warning; }
    ThemeKit::Label *errorLabel() const { return m_errorLabel; }
    QWidget *outlookSection() const { return m_outlook; }
    ThemeKit::Label *outlookSoon() const { return m_soon; }
    QPushButton *microsoftButton() const { return m_microsoft; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *connectButton() const { return m_connect; }
    QPushButton *helpLink() const { return m_help; }

    // How the sheet opens a web page (default: the desktop's browser). Tests replace it.
    static std::function<void(const QUrl &)> &openPage();

signals:
    // An attempt ended, either way (tests wait for it).
    void attemptEnded();

private:
    void connectWith(QWidget *button, std::function<QCoro::Task<>()> work);
    void refresh();

    QPointer<Mailroom> m_room;
    Provider m_provider = Provider::gmail;
    bool m_working = false;
    // The button that started the attempt: the keyboard goes back to it with the attempt's failure.
    QPointer<QWidget> m_attemptedBy;
    std::optional<QString> m_error;

    ThemeKit::SegmentedPicker *m_picker;
    QWidget *m_fields;
    QLineEdit *m_email;
    QLineEdit *m_password;
    QGroupBox *m_stepsBox;
    ThemeKit::Label *m_steps;
    QPushButton *m_page;
    IconText *m_warning;
    QWidget *m_outlook;
    ThemeKit::Label *m_soon;
    QPushButton *m_microsoft;
    ThemeKit::Label *m_errorLabel;
    QPushButton *m_help;
    QPushButton *m_cancel;
    QPushButton *m_connect;
};

} // namespace EmailKit
