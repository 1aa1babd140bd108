/*
 * Builds a fixed-size dialog with two alternative panes, the app-password form and the Microsoft
 * sign-in, over one shared provider choice, working flag and error. Typing, picking a provider and
 * starting or failing an attempt lead to refresh(), which derives from that state what is visible,
 * enabled and worded. The two sign-in buttons hand a closure to connectWith(), which runs the mail
 * store's coroutine detached, then closes the dialog or shows the failure. The room and the dialog
 * are held by QPointer across the waits, since either can be destroyed while an attempt runs.
 */
#include "EmailKit/SettingsView/AddAccountView.h"

#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/SettingsView/AccountsTab.h"
#include "EmailKit/SettingsView/ErrorText.h"
#include "EmailKit/SettingsView/IconText.h"
#include "EmailKit/Transport/OutlookAuth.h"
#include "EmailKit/Transport/PersonalEmail.h"
#include "Platform/SafeLink.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SegmentButton.h"
#include "ThemeKit/SegmentedPicker.h"
#include "ThemeKit/SymbolTable.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/TextStyle.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace EmailKit {

namespace {

// The ink is resolved against the widget at the moment of the call, so the icon takes that
// widget's look at that time.
QIcon symbol(const QString &name, const QWidget *w) {
    return ThemeKit::SymbolTable::icon(name, ThemeKit::HVN::ink().resolve(w));
}

// The parameters are taken by value so that the coroutine frame owns them through the wait,
// whatever happens to the fields they came from. With the room already gone nothing is awaited and
// the task ends normally.
QCoro::Task<> attempt(QPointer<Mailroom> room, Provider provider, QString email, QString password) {
    if (room) co_await room->addAccount(provider, email, password);
}

QCoro::Task<> outlookAttempt(QPointer<Mailroom> room) {
    if (room) co_await room->addOutlookAccount();
}

} // namespace

// The function-local static is one hook for the whole program, made on the first call. It is
// returned by reference, so an assignment replaces it for later callers too, the General tab's
// help link among them.
std::function<void(const QUrl &)> &AddAccountView::openPage() {
    static std::function<void(const QUrl &)> hook = [](const QUrl &url) { Platform::SafeLink::open(url); };
    return hook;
}

// The switch names its providers without a default, so a compiler that warns about unhandled
// enumerators can point here when one is added. The last return covers a value outside the enum.
QString AddAccountView::steps(Provider provider) {
    switch (provider) {
    case Provider::gmail:
        return tr("1. Turn on 2-Step Verification at myaccount.google.com/security\n"
                  "2. Go to myaccount.google.com/apppasswords\n"
                  "3. Name it “Inkwren,” click Create, and copy the 16-letter password.");
    case Provider::icloud:
        return tr("1. Go to account.apple.com and sign in\n"
                  "2. Sign-In and Security → App-Specific Passwords\n"
                  "3. Make one named “Inkwren” and copy it.");
    case Provider::yahoo:
        return tr("1. Go to login.yahoo.com/account/security\n"
                  "2. Click Generate app password\n"
                  "3. Name it “Inkwren,” click Generate, and copy it.");
    case Provider::outlook:
        return QString();
    }
    return QString();
}

QString AddAccountView::outlookNote() {
    return tr("Outlook and Hotmail use “Sign in with Microsoft.” No app password "
              "needed.");
}

// Depends on its arguments alone, so refresh() can use it for the button's state and the click
// handler for the decision itself. While an attempt works the answer is no, however good the
// fields are.
bool AddAccountView::canConnect(bool working, const QString &email, const QString &password,
                                Provider provider) {
    return !working && emailReady(email, provider) && passwordReady(password);
}

// The "@" is tested first, so a half-typed address never reaches PersonalEmail. An empty result
// from problem() means it has no objection to this address with this provider.
bool AddAccountView::emailReady(const QString &email, Provider provider) {
    return email.contains(QLatin1Char('@')) && !PersonalEmail::problem(email, provider).has_value();
}

// Counts UTF-16 units, spaces included: 7 fails, 8 passes, and a 16-letter app password passes
// with or without spaces between its groups.
bool AddAccountView::passwordReady(const QString &password) {
    return password.size() >= 8;
}

// refresh() touches widgets of both panes and the footer, so it is called once, as the last step,
// when all of them exist. Code added here must not trigger it earlier, because the member pointers
// have no value until they are assigned.
AddAccountView::AddAccountView(Mailroom &room, QWidget *parent)
    : QDialog(parent)
    , m_room(&room) {
    setWindowTitle(tr("Add your personal email"));
    setFixedSize(width, height);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    const QFont callout = ThemeKit::textFont(ThemeKit::TextStyle::callout);

    column->addWidget(new ThemeKit::Label(tr("Add your personal email"),
                                          ThemeKit::textFont(ThemeKit::TextStyle::title2, QFont::Bold),
                                          ThemeKit::HVN::ink(), this));
    auto *note = new ThemeKit::Label(tr("Personal accounts only. School and work email (like @") +
                                         AccountsTab::schoolExample() +
                                         tr(") isn’t supported: use On screen for those."),
                                     callout, ThemeKit::HVN::muted(), this);
    note->setWordWrap(true);
    column->addWidget(note);

    m_picker = new ThemeKit::SegmentedPicker(this);
    m_picker->setAccessibleName(tr("Email provider"));
    // The enum's integer value is the segment's tag; the chosen handler casts it back to a
    // Provider.
    for (Provider p : allProviders())
        m_picker->addSegment(int(p), label(p), QString());
    // Selected before the chosen signal is connected, so this first selection cannot reach
    // setProvider() while the fields are still unmade.
    m_picker->setCurrent(int(m_provider));
    // Choosing a provider changes the instructions below: each choice reads its own as it is chosen.
    for (Provider p : allProviders())
        if (QAbstractButton *segment = m_picker->segment(int(p)))
            segment->setAccessibleDescription(p == Provider::outlook ? outlookNote() : steps(p));
    connect(m_picker, &ThemeKit::SegmentedPicker::chosen, this,
            [this](int tag) { setProvider(Provider(tag)); });
    column->addWidget(m_picker);

    // The app-password services.
    m_fields = new QWidget(this);
    {
        auto *c = new QVBoxLayout(m_fields);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(14);
        m_email = new QLineEdit(m_fields);
        m_email->setPlaceholderText(tr("Email address"));
        m_email->setAccessibleName(tr("Email address"));
        m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
        c->addWidget(m_email);
        m_password = new QLineEdit(m_fields);
        m_password->setPlaceholderText(tr("App password (not your normal password)"));
        m_password->setAccessibleName(tr("App password"));
        m_password->setEchoMode(QLineEdit::Password);
        c->addWidget(m_password);
        m_stepsBox = new QGroupBox(tr("How to make an app password"), m_fields);
        auto *b = new QVBoxLayout(m_stepsBox);
        b->setSpacing(8);
        m_steps = new ThemeKit::Label(QString(), callout, ThemeKit::HVN::ink(), m_stepsBox);
        m_steps->setWordWrap(true);
        // Plain text keeps the line breaks that steps() puts between its numbered lines; rich text
        // would fold them into spaces.
        m_steps->setTextFormat(Qt::PlainText);
        b->addWidget(m_steps);
        m_page =
            new QPushButton(symbol(QStringLiteral("arrow.up.right.square"), this), QString(), m_stepsBox);
        // Push buttons in a QDialog are auto-default unless told otherwise and would compete for
        // Enter. Turning it off here and on the other side buttons leaves Enter in a field to
        // Connect, the default button.
        m_page->setAutoDefault(false);
        b->addWidget(m_page, 0, Qt::AlignLeft);
        // The provider is read at the click, so one button serves whichever service is chosen
        // then. A provider without a page does nothing.
        connect(m_page, &QPushButton::clicked, this, [this] {
            if (const auto url = appPasswordURL(m_provider)) openPage()(*url);
        });
        c->addWidget(m_stepsBox);
        m_warning = new IconText(QStringLiteral("exclamationmark.triangle.fill"), QString(), callout,
                                 ThemeKit::SystemColor::orange(), m_fields);
        c->addWidget(m_warning);
        // textChanged also fires for text set by code, so a field filled that way updates the
        // warning and Connect as typing does.
        connect(m_email, &QLineEdit::textChanged, this, &AddAccountView::refresh);
        connect(m_password, &QLineEdit::textChanged, this, &AddAccountView::refresh);
    }
    column->addWidget(m_fields);

    m_outlook = new QWidget(this);
    {
        auto *c = new QVBoxLayout(m_outlook);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(14);
        auto *about = new ThemeKit::Label(outlookNote(), ThemeKit::textFont(ThemeKit::TextStyle::body),
                                          ThemeKit::HVN::muted(), m_outlook);
        about->setWordWrap(true);
        c->addWidget(about);
        m_soon = new ThemeKit::Label(tr("Outlook sign-in is coming in a future update."), callout,
                                     ThemeKit::SystemColor::orange(), m_outlook);
        c->addWidget(m_soon);
        m_microsoft = new QPushButton(symbol(QStringLiteral("person.badge.key"), this),
                                      tr("Sign in with Microsoft"), m_outlook);
        m_microsoft->setMinimumHeight(30);
        m_microsoft->setAutoDefault(false);
        c->addWidget(m_microsoft, 0, Qt::AlignLeft);
        // The closure holds a guarded copy of the room and not the dialog, so the sign-in can run
        // on after the dialog is gone.
        connect(m_microsoft, &QPushButton::clicked, this, [this] {
            QPointer<Mailroom> room = m_room;
            connectWith(m_microsoft, [room] { return outlookAttempt(room); });
        });
    }
    column->addWidget(m_outlook);

    m_errorLabel = new ThemeKit::Label(QString(), callout, ThemeKit::SystemColor::red(), this);
    m_errorLabel->setWordWrap(true);
    // Failure sentences are worded outside this class, so they are shown literally and not parsed
    // as markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    column->addWidget(m_errorLabel);
    column->addStretch(1);

    auto *footer = new QHBoxLayout;
    m_help = new QPushButton(tr("Step-by-step help"), this);
    m_help->setFlat(true);
    m_help->setAutoDefault(false);
    m_help->setCursor(Qt::PointingHandCursor);
    // Only the button text's colour is changed, on a copy of the button's own palette, so its
    // other colours stay as they were.
    QPalette linkPal = m_help->palette();
    linkPal.setColor(QPalette::ButtonText, ThemeKit::HVN::accent().resolve(this));
    m_help->setPalette(linkPal);
    connect(m_help, &QPushButton::clicked, this, [this] { openPage()(helpURL(m_provider)); });
    footer->addWidget(m_help);
    footer->addStretch(1);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_cancel->setAutoDefault(false);
    // QDialog closes on Escape through reject().
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(m_cancel);
    m_connect = new QPushButton(this);
    m_connect->setDefault(true);
    connect(m_connect, &QPushButton::clicked, this, [this] {
        // The rule is tested again on the live fields, so the start of an attempt rests on
        // canConnect() and not on the enabled state that refresh() last set.
        if (!canConnect(m_working, m_email->text(), m_password->text(), m_provider)) return;
        QPointer<Mailroom> room = m_room;
        // Provider, address and password are copied before the work starts: the picker and the
        // fields stay usable during an attempt, and later edits must not change what is being
        // connected.
        const Provider provider = m_provider;
        const QString email = m_email->text();
        const QString password = m_password->text();
        connectWith(m_connect,
                    [room, provider, email, password] { return attempt(room, provider, email, password); });
    });
    footer->addWidget(m_connect);
    column->addLayout(footer);
    refresh();
}

// Serves both the picker's signal and calls from code, which is why it sets the picker as well.
// The typed address and password stay, and the address is judged again under the new provider.
void AddAccountView::setProvider(Provider provider) {
    m_provider = provider;
    m_picker->setCurrent(int(provider));
    refresh();
}

// The flag is raised and the old error dropped before the work starts, so refresh() can show
// "Connecting…" and disable both sign-in buttons; that keeps a second attempt from being started
// by a click. The caller gets control back without waiting for the outcome.
void AddAccountView::connectWith(QWidget *button, std::function<QCoro::Task<>()> work) {
    m_attemptedBy = button;
    m_working = true;
    m_error.reset();
    refresh();
    QPointer<AddAccountView> self(this);
    // Parameters, not captures: the frame keeps them, the closure is gone after the first wait.
    auto run = [](QPointer<AddAccountView> self, std::function<QCoro::Task<>()> work) -> QCoro::Task<> {
        // The exception is carried out of the handler so that the one check of self below covers
        // success and failure alike.
        std::exception_ptr failure;
        try {
            // The closure lives in this frame, so what it captured lasts until the task has ended.
            co_await work();
        } catch (...) {
            failure = std::current_exception();
        }
        // The attempt finishes even when the sheet went meanwhile; its outcome then has nowhere to show.
        if (!self) co_return;
        if (failure) {
            self->m_error = errorText(failure);
            self->m_working = false;
            // Comes after the flag is cleared and before the focus is moved: the button is enabled
            // again only here, and a disabled one would fail the test below. If another provider
            // was chosen meanwhile, the button may be hidden, and the focus then stays where it
            // is.
            self->refresh();
            // The button, disabled while it worked, gave the keyboard away: it comes back to it, and
            // the failure is said.
            if (QWidget *back = self->m_attemptedBy; back && back->isVisible() && back->isEnabled())
                back->setFocus(Qt::OtherFocusReason);
            ThemeKit::Accessibility::announce(self, *self->m_error);
        } else {
            self->m_working = false;
            // Closes the dialog with the accepted result, so whoever opened it can tell a
            // connected account from a cancel.
            self->accept();
        }
        // Sent last, so a listener finds the working flag, the error and the dialog's result
        // already settled.
        emit self->attemptEnded();
    };
    // QCoro tasks start at once, so run() goes as far as its first wait within this line.
    // Destroying the Task object does not cancel the coroutine, which goes on from the event loop
    // afterwards.
    QCoro::Task<> detached = run(self, std::move(work));
}

// Rebuilds the dependent widgets from the provider, the flag, the error and the two fields, so
// repeated calls are harmless. It must not write to the address or password text: their
// textChanged signals lead straight back here.
void AddAccountView::refresh() {
    const bool outlook = m_provider == Provider::outlook;
    m_fields->setVisible(!outlook);
    m_outlook->setVisible(outlook);
    // The Outlook pane has its own sign-in button, so the footer's Connect belongs to the
    // app-password form alone.
    m_connect->setVisible(!outlook);
    m_steps->setText(steps(m_provider));
    const auto page = appPasswordURL(m_provider);
    m_page->setVisible(page.has_value());
    m_page->setText(tr("Open the ") + label(m_provider) + tr(" app password page"));
    // The warning waits for the "@": "ann" shows none though Connect is off, and from "ann@" on
    // PersonalEmail is asked and its sentence, if it has one, appears.
    const QString email = m_email->text();
    const auto problem =
        email.contains(QLatin1Char('@')) ? PersonalEmail::problem(email, m_provider) : std::nullopt;
    m_warning->setVisible(problem.has_value());
    m_warning->setText(problem.value_or(QString()));
    // Without a configured Outlook sign-in the notice shows and the button stays off; with one,
    // the notice goes and only a running attempt disables the button.
    m_soon->setVisible(!OutlookAuth::isConfigured());
    m_microsoft->setEnabled(OutlookAuth::isConfigured() && !m_working);
    m_connect->setText(m_working ? tr("Connecting…") : tr("Connect"));
    m_connect->setEnabled(canConnect(m_working, email, m_password->text(), m_provider));
    // Why Connect is off, read with the field that keeps it off (a disabled button is no stop).
    const QString emailWhy = emailReady(email, m_provider)
                                 ? QString()
                                 : tr("Connect turns on once this holds your personal email address.");
    const QString passwordWhy = passwordReady(m_password->text())
                                    ? QString()
                                    : tr("Connect turns on once this holds the whole app password.");
    // This runs on each keystroke, and writing a description can send an accessibility event, so
    // an unchanged one is left alone.
    if (m_email->accessibleDescription() != emailWhy) m_email->setAccessibleDescription(emailWhy);
    if (m_password->accessibleDescription() != passwordWhy) m_password->setAccessibleDescription(passwordWhy);
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
}

} // namespace EmailKit
