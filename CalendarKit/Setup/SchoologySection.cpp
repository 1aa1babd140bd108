/*
 * Shows one of two faces for the Schoology calendar: a field to paste a link into, or the status,
 * switches and actions of a connected feed. Connecting and checking are coroutines that share one
 * working flag; each sets it, waits for the feed, then makes sure this widget still exists before
 * touching it. refresh() redraws everything from the feed, the store and the local state, and is
 * run by signals from both as well as by typing. The link is read separately, only to name its
 * host in the footer.
 */
#include "CalendarKit/Setup/SchoologySection.h"

#include "CalendarKit/CalendarFeed/CalendarFeed.h"
#include "CalendarKit/CalendarFeed/FeedLink.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Setup/DestructiveButton.h"
#include "CalendarKit/Setup/FeedDaysList.h"
#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/RelativeDate.h"
#include "CalendarKit/Setup/SetupBinder.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Platform/Text.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
// Empty both when there is no link and when the stored text doesn't parse, so callers have one
// case to handle.
std::optional<QString> hostOf(const std::optional<QString> &link) {
    if (!link) return std::nullopt;
    const std::optional<QUrl> url = FeedLink::parseStored(*link);
    if (!url) return std::nullopt;
    return url->host();
}

// The two labels belong to the caller, which keeps updating their text; adding them to this layout
// makes the row their parent widget.
QWidget *statusRow(Label *checked, Label *counts, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new Label(QStringLiteral("Status"), textFont(TextStyle::body), HVN::ink(), row), 0,
                    Qt::AlignTop);
    line->addStretch(1);
    auto *values = new QVBoxLayout;
    values->setSpacing(2);
    checked->setAlignment(Qt::AlignRight);
    counts->setAlignment(Qt::AlignRight);
    values->addWidget(checked, 0, Qt::AlignRight);
    values->addWidget(counts, 0, Qt::AlignRight);
    line->addLayout(values);
    return row;
}
} // namespace

SchoologySection::SchoologySection(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_feed(CalendarFeed::shared())
    , m_binder(new SetupBinder(this)) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_section = new FormSection(QStringLiteral("Schoology"), this);
    col->addWidget(m_section);

    // Not connected
    m_notConnectedFace = new QWidget;
    auto *nc = new QVBoxLayout(m_notConnectedFace);
    nc->setContentsMargins(0, 0, 0, 0);
    nc->setSpacing(10);
    m_steps = new Label(QString(), textFont(TextStyle::body), HVN::ink(), m_notConnectedFace);
    m_steps->setTextFormat(Qt::RichText);
    m_steps->setWordWrap(true);
    m_steps->setText(QStringLiteral("1. In Schoology, open <b>Calendar</b> and click <b>Export</b>.<br>"
                                    "2. Copy the link it shows, and paste it here."));
    nc->addWidget(m_steps);
    auto *linkRow = new QHBoxLayout;
    m_link = new QLineEdit(m_notConnectedFace);
    // Masks the link on screen; text() still returns what was pasted.
    m_link->setEchoMode(QLineEdit::Password);
    m_link->setPlaceholderText(QStringLiteral("Paste your Schoology calendar link"));
    m_link->setAccessibleName(QStringLiteral("Schoology calendar link"));
    linkRow->addWidget(m_link, 1);
    m_connect = new ActionButton(QStringLiteral("Connect"), ActionButton::Kind::standard, m_notConnectedFace);
    linkRow->addWidget(m_connect);
    nc->addLayout(linkRow);
    m_problemLabel = new Label(QString(), textFont(TextStyle::callout), HVN::warn(), m_notConnectedFace);
    m_problemLabel->setWordWrap(true);
    m_problemLabel->hide();
    nc->addWidget(m_problemLabel);
    m_section->body()->addWidget(m_notConnectedFace);
    // Typing decides whether Connect is enabled and which host the footer names, so each change
    // redraws. Clearing the field from code fires this too.
    connect(m_link, &QLineEdit::textChanged, this, &SchoologySection::refresh);
    // The returned task is dropped: a QCoro task starts at once and keeps running without being
    // awaited. That is why the coroutines watch for this widget's end themselves.
    connect(m_connect, &QAbstractButton::clicked, this, [this] { connectLink(); });

    // Connected
    m_connectedFace = new QWidget;
    auto *cc = new QVBoxLayout(m_connectedFace);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(10);
    m_checked = new Label(QString(), textFont(TextStyle::body), HVN::ink(), m_connectedFace);
    m_counts = new Label(QString(), textFont(TextStyle::caption), HVN::muted(), m_connectedFace);
    cc->addWidget(statusRow(m_checked, m_counts, m_connectedFace));
    m_lastProblem = new Label(QString(), textFont(TextStyle::callout), HVN::warn(), m_connectedFace);
    m_lastProblem->setWordWrap(true);
    cc->addWidget(m_lastProblem);
    m_useForDays = new Switch;
    cc->addWidget(FormSection::row(QStringLiteral("Use it for days off, early releases, and delays"),
                                   m_useForDays, m_connectedFace));
    m_binder->check(m_useForDays, feedBinding(&FeedState::useForDays));
    m_addAssignments = new Switch;
    cc->addWidget(FormSection::row(QStringLiteral("Add my Schoology assignments to Homework"),
                                   m_addAssignments, m_connectedFace));
    m_binder->check(m_addAssignments, feedBinding(&FeedState::addAssignments));
    m_days = new FeedDaysList(store, false, m_connectedFace);
    cc->addWidget(m_days);
    auto *actions = new QHBoxLayout;
    m_check = new ActionButton(QStringLiteral("Check Now"), ActionButton::Kind::standard, m_connectedFace);
    actions->addWidget(m_check);
    actions->addStretch(1);
    m_disconnect = new DestructiveButton(QStringLiteral("Disconnect"), m_connectedFace);
    actions->addWidget(m_disconnect);
    cc->addLayout(actions);
    m_section->body()->addWidget(m_connectedFace);
    connect(m_check, &QAbstractButton::clicked, this, [this] { checkNow(); });
    connect(m_disconnect, &QAbstractButton::clicked, this, &SchoologySection::disconnectLink);

    connect(&store, &CalendarStore::dataChanged, this, &SchoologySection::refresh);
    // The faces switch at once, while the host in the footer follows when the link has been read
    // again.
    connect(&m_feed, &CalendarFeed::connectedChanged, this, [this] {
        refresh();
        readLink();
    });
    refresh();
    readLink();
}

// Each call takes the next number. If read 1 answers after read 2 has begun, m_reads is 2 and the
// first answer is dropped, whichever order they finish in.
QCoro::Task<> SchoologySection::readLink() {
    const QPointer<SchoologySection> self(this);
    const quint64 read = ++m_reads;
    const std::optional<QString> link = co_await FeedLink::get();
    // Only the newest read counts: an older answer may predate the last change.
    if (!self || read != m_reads) co_return;
    m_keptHost = hostOf(link);
    m_linkKnown = true;
    refresh();
    emit linkRead();
}

// Needs both the feed's own flag and stored feed state, since the connected face shows figures
// from that state.
bool SchoologySection::isConnected() const {
    return m_feed.isConnected() && m_store.data().feed.has_value();
}

// A valid link in the field comes first, so the footer names where that link would go before
// Connect is pressed. Next is the host of the kept link, then a general name.
QString SchoologySection::footerHost() const {
    if (const std::optional<QUrl> typed = FeedLink::normalize(m_link->text())) return typed->host();
    // The feed learns of a disconnect before the keyring has let go of the link.
    if (m_keptHost && m_feed.isConnected()) return *m_keptHost;
    return QStringLiteral("Schoology");
}

Binding<bool> SchoologySection::feedBinding(bool FeedState::*field) {
    CalendarStore *store = &m_store;
    CalendarFeed *feed = &m_feed;
    return {[store, field] {
                const auto &state = store->data().feed;
                // With no feed state yet both switches read as on.
                return state ? (*state).*field : true;
            },
            [store, feed, field](const bool &on) {
                store->edit([&](AppData &data) {
                    // Starts from the stored state so that its other fields survive, or from a
                    // fresh one if there is none.
                    FeedState state = data.feed.value_or(FeedState());
                    state.*field = on;
                    data.feed = std::move(state);
                });
                // Turning assignments on starts a sync right away instead of waiting for the next
                // one. Turning them off, or changing the other switch, only stores the choice.
                if (on && field == &FeedState::addAssignments) feed->sync();
            }};
}

// The flag guards connectLink() and checkNow() alike, so neither starts while the other runs, and
// refresh() disables both buttons.
void SchoologySection::setWorking(bool on) {
    m_working = on;
    refresh();
}

QCoro::Task<> SchoologySection::connectLink() {
    if (m_working) co_return;
    const QPointer<SchoologySection> self(this);
    // Copied before the wait, since the field stays editable meanwhile and its text may differ by
    // the time the answer comes.
    const QString pasted = m_link->text();
    setWorking(true);
    const std::optional<QString> problem = co_await m_feed.connect(pasted);
    if (!self) co_return;
    // No problem means success, and storing that also clears a message left from an earlier try.
    m_problem = problem;
    if (!problem) {
        // The link just kept; the read that connectedChanged started confirms it.
        if (const std::optional<QUrl> url = FeedLink::normalize(pasted)) m_keptHost = url->host();
        // Clearing runs refresh(), so m_problem and m_keptHost must be set by now for the footer
        // and the message to come out right.
        m_link->clear();
    }
    // Must come before the focus moves below: Check Now is disabled while working, and a disabled
    // widget can't take the focus.
    setWorking(false);
    // Connect, disabled while it worked, gave the keyboard away: a problem sends it back to the link
    // to fix, a link kept to Check Now; what came of it is said.
    if (problem) {
        m_link->setFocus(Qt::OtherFocusReason);
        ThemeKit::Accessibility::announce(m_link, *problem);
    } else {
        sayChecked(true);
    }
}

// Reads the labels as refresh() last wrote them, so it has to follow a refresh. It says when the
// feed was checked, then the last problem if there is one, or else the counts.
void SchoologySection::sayChecked(bool keyboard) {
    if (keyboard && m_check->isVisible()) m_check->setFocus(Qt::OtherFocusReason);
    const FeedState feed = m_store.data().feed.value_or(FeedState());
    QStringList said{m_checked->fullText() + u'.'};
    said << (feed.lastProblem ? *feed.lastProblem : m_counts->fullText() + u'.');
    ThemeKit::Accessibility::announce(m_check, said.join(u' '));
}

QCoro::Task<> SchoologySection::checkNow() {
    if (m_working) co_return;
    const QPointer<SchoologySection> self(this);
    // Read before setWorking() disables the button, which takes the focus from it. Focus is given
    // back only if it was here, so someone who has moved on isn't pulled back.
    const bool hadKeyboard = m_check->hasFocus();
    setWorking(true);
    co_await m_feed.sync();
    if (!self) co_return;
    setWorking(false);
    sayChecked(hadKeyboard);
}

// Only tells the feed; the faces change when its signal or the store's leads to refresh().
void SchoologySection::disconnectLink() {
    m_feed.disconnect();
}

void SchoologySection::refresh() {
    const bool connected = isConnected();
    m_notConnectedFace->setVisible(!connected);
    m_connectedFace->setVisible(connected);

    m_connect->setText(m_working ? QStringLiteral("Connecting…") : QStringLiteral("Connect"));
    // Blanks alone don't count as a link.
    m_connect->setEnabled(!m_working && !Platform::Text::trimBlanks(m_link->text()).isEmpty());
    // The label's width changes with its text, so the layout is asked to measure the button again.
    m_connect->updateGeometry();
    m_problemLabel->setText(m_problem.value_or(QString()));
    m_problemLabel->setVisible(m_problem.has_value());

    // An empty state stands in when there is none, so the labels of the hidden face can be filled
    // without a special case.
    const FeedState feed = m_store.data().feed.value_or(FeedState());
    m_checked->setText(feed.lastSync
                           ? QStringLiteral("Checked ") + RelativeDate::phrase(*feed.lastSync, Clock::now())
                           : QStringLiteral("Not checked yet"));
    m_counts->setText(QStringLiteral("%1 days off · %2 early releases · %3 delays · %4 assignments")
                          .arg(feed.daysOff.size())
                          .arg(feed.shortDays.size())
                          .arg(feed.delays.size())
                          .arg(feed.assignmentsSeen));
    m_lastProblem->setText(feed.lastProblem.value_or(QString()));
    m_lastProblem->setVisible(feed.lastProblem.has_value());
    m_check->setText(m_working ? QStringLiteral("Checking…") : QStringLiteral("Check Now"));
    m_check->setEnabled(!m_working);
    m_check->updateGeometry();

    // Rebuilt on each refresh because the host in it follows the field, the kept link and the
    // connection.
    m_section->setFooter(
        QStringLiteral(
            "Bellquill reads your Schoology calendar every 6 hours and when your computer wakes up, so it "
            "knows about snow days, early releases, and delays, and can add your assignments. The "
            "link goes only to %1, and it’s kept in your keyring. Anything you set yourself on the "
            "Calendar tab wins.")
            .arg(footerHost()));
    m_binder->refresh();
}

} // namespace CalendarKit
