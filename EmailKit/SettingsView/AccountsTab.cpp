#include "EmailKit/SettingsView/AccountsTab.h"

#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/SettingsView/AddAccountView.h"
#include "EmailKit/SettingsView/Block.h"
#include "EmailKit/SettingsView/IconText.h"
#include "EmailKit/Transport/PersonalEmail.h"
#include "EmailKit/Transport/Provider.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/FocusKeeper.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolTable.h"
#include "ThemeKit/SymbolView.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace EmailKit {

namespace {

// An account's box: the secondary colour at 0.08 opacity, corners of 8.
class CardBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = ThemeKit::HVN::muted().resolve(this);
        fill.setAlphaF(0.08);
        p.fillPath(ThemeKit::continuousRoundedRect(QRectF(rect()), 8), fill);
    }
};

QString emptyNote() {
    return AccountsTab::tr(
        "Add your personal email to get started: Gmail, iCloud Mail or Yahoo. Your password stays "
        "in your keyring, and your emails are read on this computer.");
}

} // namespace

QString AccountsTab::schoolExample() {
    return PersonalEmail::schoolDomains().value(0);
}

AccountsTab::AccountsTab(Mailroom &room, QWidget *parent)
    : QWidget(parent)
    , m_room(&room) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The window has a fixed height: many accounts scroll instead of being cut off.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    auto *inner = new QWidget;
    inner->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_block = new Block(tr("Your personal email"), emptyNote(), inner);
    m_notice = new IconText(
        QStringLiteral("person.fill.checkmark"),
        tr("**Personal accounts only.** School and work email (like @") + schoolExample() +
            tr(") can’t be connected. To answer those, open the email and use **On screen**: right-click "
               "the Halvenor tray icon, then Inkwren → Reply to Email on Screen."),
        ThemeKit::textFont(ThemeKit::TextStyle::callout), ThemeKit::HVN::ink(), nullptr, true);
    m_notice->setSymbolColour(ThemeKit::HVN::accent());
    m_notice->setBoxed(true);
    m_block->add(m_notice);
    m_cardBox = new QWidget;
    m_cardColumn = new QVBoxLayout(m_cardBox);
    m_cardColumn->setContentsMargins(0, 0, 0, 0);
    m_cardColumn->setSpacing(8);
    m_block->add(m_cardBox);
    m_add = new QPushButton(
        ThemeKit::SymbolTable::icon(QStringLiteral("plus"), ThemeKit::HVN::ink().resolve(this)),
        tr("Add personal email…"));
    m_add->setMinimumHeight(30);
    m_block->column()->addSpacing(4);
    m_block->add(m_add, Qt::AlignLeft);
    connect(m_add, &QPushButton::clicked, this, &AccountsTab::openAddSheet);
    column->addWidget(m_block);
    column->addStretch(1);
    scroll->setWidget(inner);
    // setWidget fills the content with the window colour; the tab lies on the window as it is.
    inner->setAutoFillBackground(false);

    connect(&room, &Mailroom::dataChanged, this, &AccountsTab::rebuild);
    rebuild();
}

const AccountsTab::Card *AccountsTab::card(const QUuid &id) const {
    auto it = m_cards.constFind(id);
    return it == m_cards.constEnd() ? nullptr : &*it;
}

void AccountsTab::openAddSheet() {
    if (m_sheet) return;
    auto *sheet = new AddAccountView(*m_room, this);
    m_sheet = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    // An address added again keeps its account: its old test rows (and their fix hint) are stale.
    connect(sheet, &QDialog::accepted, this, [this, sheet] {
        if (!m_room) return;
        const QString email = sheet->emailField()->text().trimmed();
        for (const Account &a : m_room->data().accounts)
            if (a.email.compare(email, Qt::CaseInsensitive) == 0) m_results.remove(a.id);
        rebuild();
    });
    sheet->open();
}

void AccountsTab::test(const Account &account) {
    m_testing = account.id;
    m_results.remove(account.id);
    rebuild();
    QPointer<AccountsTab> self(this);
    QPointer<Mailroom> room = m_room;
    // Parameters, not captures: the frame keeps them, the closure is gone after the first wait.
    auto run = [](QPointer<AccountsTab> self, QPointer<Mailroom> room, Account account) -> QCoro::Task<> {
        if (!room) co_return;
        const QList<AccessCheck> rows = co_await room->testAccess(account);
        if (!self) co_return;
        self->m_results.insert(account.id, rows);
        self->m_testing.reset();
        self->rebuild();
        emit self->tested(account.id);
    };
    QCoro::Task<> detached = run(self, room, account);
}

void AccountsTab::rebuild() {
    if (!m_room) return;
    const QList<Account> &accounts = m_room->data().accounts;
    m_block->setNote(accounts.isEmpty() ? emptyNote()
                                        : tr("Inkwren checks these accounts for your daily summary."));

    QList<QUuid> ids;
    for (const Account &a : accounts)
        ids.append(a.id);
    if (ids != m_order || accounts != m_shown) {
        // The keyboard stays on the same button of the next account (else the one before, else the
        // add button) when a card goes or every card is made anew.
        ThemeKit::FocusKeeper keep(cardRows());
        QStringList removed;
        for (const Account &a : std::as_const(m_shown))
            if (!ids.contains(a.id)) removed << a.email;
        for (const Card &c : std::as_const(m_cards))
            delete c.box;
        m_cards.clear();
        m_order = ids;
        m_shown = accounts;
        for (const Account &a : accounts) {
            Card c;
            c.box = new CardBox(m_cardBox);
            auto *col = new QVBoxLayout(c.box);
            col->setContentsMargins(10, 10, 10, 10);
            col->setSpacing(6);
            auto *head = new QHBoxLayout;
            head->addWidget(
                new ThemeKit::SymbolView(QStringLiteral("envelope.fill"), 13, ThemeKit::HVN::accent(), c.box),
                0, Qt::AlignVCenter);
            auto *names = new QVBoxLayout;
            c.email =
                new ThemeKit::Label(a.email, ThemeKit::textFont(ThemeKit::TextStyle::body, QFont::Medium),
                                    ThemeKit::HVN::ink(), c.box);
            c.email->setTextFormat(Qt::PlainText);
            c.email->setElideMode(Qt::ElideMiddle);
            c.provider =
                new ThemeKit::Label(label(a.provider), ThemeKit::textFont(ThemeKit::TextStyle::caption),
                                    ThemeKit::HVN::muted(), c.box);
            names->addWidget(c.email);
            names->addWidget(c.provider);
            head->addLayout(names, 1);
            c.test = new QPushButton(c.box);
            c.remove = new QPushButton(tr("Remove"), c.box);
            // Each card has these buttons: the spoken name says whose they are.
            c.remove->setAccessibleName(tr("Remove ") + a.email);
            head->addWidget(c.test, 0, Qt::AlignVCenter);
            head->addWidget(c.remove, 0, Qt::AlignVCenter);
            col->addLayout(head);
            c.problem = new IconText(QStringLiteral("exclamationmark.triangle.fill"), QString(),
                                     ThemeKit::textFont(ThemeKit::TextStyle::callout),
                                     ThemeKit::SystemColor::orange(), c.box);
            col->addWidget(c.problem);
            auto *rows = new QVBoxLayout;
            rows->setSpacing(6);
            rows->setContentsMargins(0, 0, 0, 0);
            col->addLayout(rows);
            c.hint = new ThemeKit::Label(
                tr("Fix: remove this account and add it again with a new app password. If "
                   "your computer asked about the keyring, type your computer password and "
                   "click Unlock."),
                ThemeKit::textFont(ThemeKit::TextStyle::caption), ThemeKit::HVN::muted(), c.box);
            c.hint->setWordWrap(true);
            col->addWidget(c.hint);
            connect(c.test, &QPushButton::clicked, this, [this, a] { test(a); });
            connect(c.remove, &QPushButton::clicked, this, [this, a] {
                if (!m_room) return;
                QCoro::Task<> detached = m_room->removeAccount(a);
                m_results.remove(a.id);
                rebuild();
            });
            m_cardColumn->addWidget(c.box);
            m_cards.insert(a.id, c);
        }
        for (const Account &a : accounts)
            refreshCard(a);
        // Shown now, not on the next turn of the event loop, so the keyboard can go to them.
        for (const Card &c : std::as_const(m_cards))
            if (m_cardBox->isVisible()) c.box->show();
        keep.restore(cardRows(), m_add);
        // Gone without the keyboard going to anything that says so.
        if (!removed.isEmpty() && isVisible())
            ThemeKit::Accessibility::announce(
                this, tr("Removed %1.").arg(QLocale(QLocale::English).createSeparatedList(removed)));
        return;
    }
    for (const Account &a : accounts)
        refreshCard(a);
}

ThemeKit::FocusKeeper::Rows AccountsTab::cardRows() const {
    ThemeKit::FocusKeeper::Rows out;
    for (const QUuid &id : m_order)
        if (const Card *c = card(id)) out.append({c->box, id});
    return out;
}

void AccountsTab::refreshCard(const Account &account) {
    Card &c = m_cards[account.id];
    const bool mine = m_testing == account.id;
    c.test->setText(mine ? tr("Testing…") : tr("Test access"));
    c.test->setAccessibleName((mine ? tr("Testing access to ") : tr("Test access to ")) + account.email +
                              (mine ? tr("…") : QString()));
    c.test->setEnabled(!m_testing.has_value());
    const auto problem = account.notPersonal();
    c.problem->setVisible(problem.has_value());
    c.problem->setText(tr("Not checked: ") + problem.value_or(QString()));

    auto *rows = static_cast<QVBoxLayout *>(c.box->layout()->itemAt(2)->layout());
    qDeleteAll(c.rows);
    c.rows.clear();
    const auto it = m_results.constFind(account.id);
    bool failed = false;
    if (it != m_results.constEnd()) {
        for (const AccessCheck &check : *it) {
            auto *row = new IconText(
                check.ok ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("xmark.circle.fill"),
                check.text, ThemeKit::textFont(ThemeKit::TextStyle::callout),
                check.ok ? ThemeKit::SystemColor::green() : ThemeKit::SystemColor::red(), c.box);
            rows->addWidget(row);
            c.rows.append(row);
            failed = failed || !check.ok;
        }
    }
    c.hint->setVisible(failed);
}

} // namespace EmailKit
