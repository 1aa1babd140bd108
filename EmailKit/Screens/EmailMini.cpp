/*
 * Shows a small summary card of the Mailroom and passes clicks to the callbacks in Actions. The
 * constructor builds two parts, one for a user with accounts and one without, and connects the
 * Mailroom's three change signals to refresh(). refresh() reads everything again from the
 * Mailroom, shows the part that fits, and fills in the status, the problem, the first open items
 * and the empty text. The item rows are the one thing kept between refreshes: they are reused
 * while the ids stay the same. A callback may destroy this view, so clicks go through run().
 */
#include "EmailKit/Screens/EmailMini.h"

#include "EmailKit/Digest/Day.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Screens/LineText.h"
#include "EmailKit/Screens/MiniItemRow.h"
#include "EmailKit/Screens/PlainLink.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Divider.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolView.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace EmailKit {

using ThemeKit::ActionButton;
using ThemeKit::textFont;
using ThemeKit::TextStyle;
namespace HVN = ThemeKit::HVN;

namespace {

// The most items that get a row; the rest are only counted. With six open items, four rows show
// and the line below says "and 2 more".
constexpr int shownItems = 4;

// Puts two widgets side by side. With trailingSpace a stretch at the end takes the spare width;
// without it the caller decides how the pair is placed.
QHBoxLayout *row(QWidget *first, QWidget *second, bool trailingSpace) {
    auto *r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    r->addWidget(first);
    r->addWidget(second);
    if (trailingSpace) r->addStretch(1);
    return r;
}

// Runs one of the actions; the action may close the pop-up and this view with it.
void run(const std::function<void()> &action) {
    // The callable lives in the view's m_actions. If the action deletes the view, the original
    // goes with it while still running; the local copy lasts until the call returns. An action
    // that was not set is skipped, as calling an empty std::function throws.
    const std::function<void()> copy = action;
    if (copy) copy();
}

} // namespace

// The widgets all have to exist before the refresh() at the end, which writes to them without
// checking.
EmailMini::EmailMini(Mailroom &room, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_room(&room)
    , m_actions(std::move(actions)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    // With accounts.
    m_withAccounts = new QWidget(this);
    {
        auto *a = new QVBoxLayout(m_withAccounts);
        a->setContentsMargins(0, 0, 0, 0);
        a->setSpacing(12);
        auto *head = new QHBoxLayout;
        head->setContentsMargins(0, 0, 0, 0);
        head->addWidget(new ThemeKit::Label(tr("Today’s summary"), textFont(TextStyle::headline), HVN::ink(),
                                            m_withAccounts),
                        0, Qt::AlignBaseline);
        head->addStretch(1);
        m_status = new ThemeKit::Label(QString(), textFont(TextStyle::caption), HVN::muted(), m_withAccounts);
        // Keeps the label from taking a status text as rich text, so characters such as "<" show
        // as they are.
        m_status->setTextFormat(Qt::PlainText);
        head->addWidget(m_status, 0, Qt::AlignBaseline);
        a->addLayout(head);

        m_problemLine = new QWidget(m_withAccounts);
        auto *problemRow = new QHBoxLayout(m_problemLine);
        problemRow->setContentsMargins(0, 0, 0, 0);
        problemRow->setSpacing(6);
        const QFont callout = textFont(TextStyle::callout);
        problemRow->addWidget(new ThemeKit::SymbolView(QStringLiteral("exclamationmark.triangle"),
                                                       ThemeKit::HVNFont::pixelSizeOf(callout), HVN::warn(),
                                                       m_problemLine),
                              0, Qt::AlignTop);
        m_problem = new LineText(callout, HVN::warn(), 0, m_problemLine);
        problemRow->addWidget(m_problem, 1);
        a->addWidget(m_problemLine);

        m_list = new QWidget(m_withAccounts);
        auto *list = new QVBoxLayout(m_list);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(2);
        m_more = new LineText(textFont(TextStyle::caption), HVN::muted(), 0, m_list);
        // This line is the last entry of the list's layout; refresh() inserts the item rows by
        // index ahead of it.
        list->addWidget(m_more);
        a->addWidget(m_list);
        m_empty = new LineText(textFont(TextStyle::body), HVN::muted(), 0, m_withAccounts);
        a->addWidget(m_empty);

        m_showSummary = new ActionButton(tr("Show Summary"), ActionButton::Kind::prominent, m_withAccounts);
        m_checkNow = new ActionButton(tr("Check Now"), ActionButton::Kind::standard, m_withAccounts);
        a->addLayout(row(m_showSummary, m_checkNow, true));
        m_reply = new ActionButton(tr("Reply on Screen"), ActionButton::Kind::standard, m_withAccounts);
        m_sort = new ActionButton(tr("Sort Inbox…"), ActionButton::Kind::standard, m_withAccounts);
        a->addLayout(row(m_reply, m_sort, true));
    }
    column->addWidget(m_withAccounts);

    // Without any account.
    m_noAccount = new QWidget(this);
    {
        auto *b = new QVBoxLayout(m_noAccount);
        b->setContentsMargins(0, 0, 0, 0);
        b->setSpacing(12);
        b->addWidget(new ThemeKit::Label(tr("No email added yet"), textFont(TextStyle::headline), HVN::ink(),
                                         m_noAccount));
        auto *text = new LineText(textFont(TextStyle::body), HVN::muted(), 0, m_noAccount);
        text->setText(
            tr("Add a personal email (Gmail, iCloud Mail, or Yahoo) to get a short summary once a day. You "
               "can also reply to an email that’s open on your screen without adding one."));
        b->addWidget(text);
        m_addEmail = new ActionButton(tr("Add Email…"), ActionButton::Kind::prominent, m_noAccount);
        m_replyNoAccount =
            new ActionButton(tr("Reply to Email on Screen"), ActionButton::Kind::standard, m_noAccount);
        auto *buttons = row(m_addEmail, m_replyNoAccount, false);
        // This row has no stretch, so the alignment keeps the two buttons together at the left
        // instead of spreading them over the full width.
        buttons->setAlignment(Qt::AlignLeft);
        b->addLayout(buttons);
    }
    column->addWidget(m_noAccount);

    column->addWidget(new ThemeKit::Divider(this));

    auto *foot = new QHBoxLayout;
    foot->setContentsMargins(0, 0, 0, 0);
    m_openApp = new PlainLink(tr("Open in Halvenor"), QStringLiteral("arrow.up.forward.app"), this);
    m_settings = new PlainLink(tr("Settings"), QString(), this);
    // The pop-up's footer has the hub's own Settings.
    m_settings->setAccessibleName(tr("Inkwren Settings"));
    foot->addWidget(m_openApp);
    foot->addStretch(1);
    foot->addWidget(m_settings);
    column->addLayout(foot);

    // Eight buttons and links share six actions: "Add Email…" leads to the same settings action as
    // the "Settings" link, and both reply buttons lead to replyOnScreen. The lambdas look the
    // action up in m_actions at the click.
    connect(m_showSummary, &QAbstractButton::clicked, this, [this] { run(m_actions.showSummary); });
    connect(m_checkNow, &QAbstractButton::clicked, this, [this] { run(m_actions.checkNow); });
    connect(m_reply, &QAbstractButton::clicked, this, [this] { run(m_actions.replyOnScreen); });
    connect(m_sort, &QAbstractButton::clicked, this, [this] { run(m_actions.sort); });
    connect(m_addEmail, &QAbstractButton::clicked, this, [this] { run(m_actions.settings); });
    connect(m_replyNoAccount, &QAbstractButton::clicked, this, [this] { run(m_actions.replyOnScreen); });
    connect(m_openApp, &QAbstractButton::clicked, this, [this] { run(m_actions.openApp); });
    connect(m_settings, &QAbstractButton::clicked, this, [this] { run(m_actions.settings); });

    // The signals don't say what changed here, so each of them leads to the same full refresh.
    connect(&room, &Mailroom::dataChanged, this, &EmailMini::refresh);
    connect(&room, &Mailroom::busyChanged, this, &EmailMini::refresh);
    connect(&room, &Mailroom::problemChanged, this, &EmailMini::refresh);
    // The signals report later changes only; this call fills the card for the state the Mailroom
    // is in already.
    refresh();
}

QString EmailMini::status() const {
    // Work in progress wins over the last check's time, so the caption changes back to "Checked …"
    // only once the Mailroom is no longer busy.
    if (m_room->busy()) return *m_room->busy();
    const auto &last = m_room->data().settings.lastCheck;
    if (!last) return QString();
    // The stored moment is converted to local time before its clock time is taken, so the caption
    // agrees with the user's clock.
    return tr("Checked ") + QLocale().toString(last->toLocalTime().time(), QLocale::ShortFormat);
}

QString EmailMini::summaryTime() const {
    // Minutes since midnight: 930 gives 930 / 60 = 15 and 930 % 60 = 30, so 15:30. 1440 would be
    // hour 24, which QTime holds invalid.
    const int m = m_room->data().settings.summaryMinutes;
    const QDateTime now = QDateTime::currentDateTime();
    // A time the day lacks (a clock change) moves on to the next one that exists; one past the day's
    // end gives now.
    const QTime time(m / 60, m % 60);
    QDateTime at = time.isValid() && m >= 0 ? QDateTime(now.date(), time) : now;
    if (!at.isValid()) at = now;
    return QLocale().toString(at.time(), QLocale::ShortFormat);
}

bool EmailMini::showsAccounts() const {
    return !m_room->data().accounts.isEmpty();
}

// Brings the whole card in line with the Mailroom. Runs once from the constructor and then on its
// signals, and may be repeated at will, since it sets states rather than toggling them.
void EmailMini::refresh() {
    // m_room is a QPointer and turns null when the Mailroom is destroyed; the card then keeps its
    // last contents.
    if (!m_room) return;
    const bool accounts = showsAccounts();
    m_withAccounts->setVisible(accounts);
    m_noAccount->setVisible(!accounts);
    // The part for accounts is hidden now, so its widgets and rows are left as they were and are
    // brought up to date when an account is there again.
    if (!accounts) return;

    m_status->setText(status());
    const auto &problem = m_room->problem();
    m_problemLine->setVisible(problem.has_value());
    // Cleared as well as hidden, so the words of an earlier problem don't stay behind in the
    // label.
    m_problem->setText(problem.value_or(QString()));
    ThemeKit::Accessibility::sayStatus(m_problem, problem.value_or(QString()));

    const QList<DigestItem> open = m_room->openItems();
    // mid() copes with a shorter list: with two open items it gives two.
    const QList<DigestItem> shown = open.mid(0, shownItems);
    QStringList ids;
    for (const DigestItem &item : shown)
        ids.append(item.id());
    if (ids != m_rowIds) {
        // Rows are rebuilt only when the set of shown items changes.
        qDeleteAll(m_rows);
        // The old pointers are dangling after the deletion, so the list is emptied before new rows
        // are appended.
        m_rows.clear();
        auto *list = static_cast<QVBoxLayout *>(m_list->layout());
        for (int i = 0; i < shown.size(); ++i) {
            auto *r = new MiniItemRow(shown[i], m_list);
            // Index i keeps the rows in the order of the items and the "and … more" line below
            // them.
            list->insertWidget(i, r);
            // The row's item isn't passed on: a click on any row opens the summary as a whole.
            connect(r, &QAbstractButton::clicked, this, [this] { run(m_actions.showSummary); });
            m_rows.append(r);
        }
        // Remembered for the next refresh. The comparison covers the order too, so the same items
        // in another order also rebuild the rows.
        m_rowIds = ids;
    } else {
        // Equal ids mean equal counts, so m_rows[i] exists for each shown item. The items are
        // still set again, because their contents may have changed under the same id.
        for (int i = 0; i < shown.size(); ++i)
            m_rows[i]->setItem(shown[i]);
    }
    // Zero or negative when the items fit: three open items give -1, and the line is hidden and
    // emptied.
    const int more = int(open.size()) - shownItems;
    m_more->setVisible(more > 0);
    m_more->setText(more > 0 ? tr("and %1 more").arg(more) : QString());
    m_list->setVisible(!open.isEmpty());

    const auto &digest = m_room->data().digest;
    m_empty->setVisible(open.isEmpty());
    if (open.isEmpty()) {
        // An empty list has two meanings. A digest dated today means the mail was summed up and
        // nothing is left open; no digest, or one from another day, means today's is still to
        // come, so its time is shown.
        if (digest && digest->day == Day::string(QDateTime::currentDateTime()))
            m_empty->setText(tr("You’re all caught up."));
        else
            m_empty->setText(tr("Your summary comes at %1.").arg(summaryTime()));
    }
    // Disabled while the Mailroom is busy, so a second check can't be started from here;
    // busyChanged leads back to this line to enable it again.
    m_checkNow->setEnabled(!m_room->busy().has_value());
}

bool EmailMini::hasHeightForWidth() const {
    return true;
}

// The texts wrap, so the height depends on the width; the layout adds up its parts for the width
// asked about.
int EmailMini::heightForWidth(int width) const {
    return layout()->heightForWidth(width);
}

} // namespace EmailKit
