/*
 * Trades set-ups as text codes through the clipboard and a paste field. Copying asks the store for
 * a code and shows a passing "Copied!" on the button. Using a code goes from the field through a
 * confirmation to the store, whose yes or no decides between clearing the field and showing the
 * problem line. The store does the encoding and decoding; this section holds only the button's
 * state and the message.
 */
#include "CalendarKit/Setup/ShareSection.h"

#include "CalendarKit/Setup/Confirm.h"
#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/TextStyle.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
// The store reads no code longer than this; a field that cut a longer paste short would only
// make it fail in a less honest way.
constexpr int kMaxPaste = 4 * 1024 * 1024;
} // namespace

QString ShareSection::problemText() {
    return QStringLiteral("That code didn’t work. Copy the whole thing and try again.");
}

ShareSection::ShareSection(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_section = new FormSection(QStringLiteral("Share with classmates"), this);
    m_section->setFooter(QStringLiteral(
        "Set it up once and send the code to friends at your school, so they don’t have to type the bell "
        "times and days off. Your classes and homework are only included if you turn that on."));
    col->addWidget(m_section);

    m_withClasses = new Switch;
    m_section->addRow(QStringLiteral("Include my classes"), m_withClasses);

    auto *copyRow = new QHBoxLayout;
    m_copy = new ActionButton(QStringLiteral("Copy setup code"));
    copyRow->addWidget(m_copy);
    copyRow->addStretch(1);
    m_section->body()->addLayout(copyRow);
    connect(m_copy, &QAbstractButton::clicked, this, &ShareSection::copy);

    auto *pasteRow = new QHBoxLayout;
    m_paste = new QLineEdit;
    m_paste->setPlaceholderText(QStringLiteral("Paste a setup code"));
    m_paste->setAccessibleName(QStringLiteral("Setup code"));
    // QLineEdit otherwise stops at 32767 characters and would cut a longer code without a word.
    m_paste->setMaxLength(kMaxPaste);
    pasteRow->addWidget(m_paste, 1);
    m_use = new ActionButton(QStringLiteral("Use code"));
    // The field starts empty and textChanged fires only on a change, so the first state is set by
    // hand.
    m_use->setEnabled(false);
    pasteRow->addWidget(m_use);
    m_section->body()->addLayout(pasteRow);
    // textChanged, unlike textEdited, also fires for clear(), so the button goes grey again after
    // a code has been used.
    connect(m_paste, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_use->setEnabled(!text.isEmpty()); });
    connect(m_use, &QAbstractButton::clicked, this, &ShareSection::useCode);

    m_problem = new Label(QString(), textFont(TextStyle::caption), SystemColor::red());
    m_problem->setWordWrap(true);
    m_problem->hide();
    m_section->body()->addWidget(m_problem);
}

QString ShareSection::problem() const {
    return m_problem->fullText();
}

void ShareSection::setCopied(bool on) {
    m_copied = on;
    const QString title = on ? QStringLiteral("Copied!") : QStringLiteral("Copy setup code");
    m_copy->setText(title);
    // The two titles differ in width, so the layout is asked to measure the button again.
    m_copy->updateGeometry();
}

// An empty text clears the message and hides its line, so the line takes no room while there is no
// problem.
void ShareSection::setProblem(const QString &text) {
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
    ThemeKit::Accessibility::announce(m_problem, text);
}

// Without a code the clipboard and the button's title are left as they were.
void ShareSection::copy() {
    const std::optional<QString> code = m_store.setupCode(m_withClasses->isChecked());
    if (!code) return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(*code);
    // Presses at 0 and 1500 ms put the title back at 2000 ms, by the first timer; the second, at
    // 3500 ms, then finds it already restored.
    setCopied(true);
    // Each press resets on its own schedule; a later press does not push the first one back.
    QTimer::singleShot(copiedMs, Qt::PreciseTimer, this, [this] { setCopied(false); });
}

// The code is read from the field only after the answer. Cancelling leaves both the field and any
// earlier problem message alone, and a failed code stays in the field so it can be corrected.
void ShareSection::useCode() {
    const QPointer<ShareSection> self(this);
    const bool replace = Confirm::ask(
        this, QStringLiteral("Replace your school setup?"),
        QStringLiteral("Your bell times and days off will be replaced with the ones in this code. "
                       "Your homework stays."),
        QStringLiteral("Replace"));
    if (!self || !replace) return;
    // A code that changes the mode can make SetupView drop this section. Its deleteLater() keeps
    // the field and label alive until this handler has returned.
    if (m_store.use(m_paste->text())) {
        m_paste->clear();
        setProblem(QString());
    } else {
        setProblem(problemText());
    }
}

} // namespace CalendarKit
