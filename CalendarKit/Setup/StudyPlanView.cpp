/*
 * Keeps a card in step with the study plan made from the store's homework. Each dataChanged runs
 * refresh, which has compute turn the plan into plain values and compares them with m_nights. Only
 * a difference leads to rebuild, which makes the labels from m_nights without reading the store.
 * The disclosure is not part of what gets rebuilt, so its folded state lasts. applyVisibility then
 * hides the whole view while there are no nights.
 */
#include "CalendarKit/Setup/StudyPlanView.h"

#include "CalendarKit/Engine/HomeworkKind.h"
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "CalendarKit/Store/StudyPlan.h"
#include "ThemeKit/Card.h"
#include "ThemeKit/DigitsLabel.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolView.h"
#include "ThemeKit/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>
#include <algorithm>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
constexpr int kShownNights = 7;

QString minutesText(int minutes) {
    return QString::number(minutes) + QStringLiteral(" min");
}
} // namespace

StudyPlanView::StudyPlanView(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store) {
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new Card(this, 14, 14);
    m_card->setMaximumWidth(560);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // As wide as it may be up to 560, on the leading side like the rest of the column.
    outer->addWidget(m_card, 1);
    // Takes the width left over once the card has reached its maximum.
    outer->addStretch(0);

    m_disclosure = new Disclosure(QStringLiteral("Study plan"), textFont(TextStyle::headline), m_card);
    m_disclosure->setExpanded(true);
    m_card->body()->addWidget(m_disclosure);
    // The nights have a box of their own, so rebuild can empty its layout without touching the
    // disclosure.
    m_nightsBox = new QWidget(m_disclosure->bodyWidget());
    auto *nights = new QVBoxLayout(m_nightsBox);
    nights->setContentsMargins(0, 6, 0, 0);
    nights->setSpacing(12);
    m_disclosure->body()->addWidget(m_nightsBox);

    connect(&store, &CalendarStore::dataChanged, this, &StudyPlanView::refresh);
    // The store may already hold homework, and no signal will come for that.
    refresh();
}

bool StudyPlanView::isOpen() const {
    return m_disclosure->isExpanded();
}

// The name depends on today and is part of Night's comparison. A plan read after midnight is
// therefore redrawn even when its sessions are the same, as "Tomorrow night" has become "Tonight".
QString StudyPlanView::nightName(const Day &night, const Day &today) {
    if (night == today) return QStringLiteral("Tonight");
    if (night == today.adding(1)) return QStringLiteral("Tomorrow night");
    return night.formatted(QStringLiteral("EEEEMMMd"));
}

// Collects the distinct nights first, then goes through the sessions once per night. Rows keep the
// planner's order within their night.
QList<StudyPlanView::Night> StudyPlanView::compute() const {
    const Day today = Day::today();
    const AppData &data = m_store.data();
    const QList<StudySession> sessions = StudyPlan::make(data.homework, today, data.settings.studyMinutes());
    // The pointers lead into the store's own list, so they must not outlive this call or a change
    // of the data. If two entries share an id, the first one counts.
    QHash<QUuid, const Homework *> byID;
    for (const Homework &h : data.homework)
        if (!byID.contains(h.id)) byID.insert(h.id, &h);

    QList<Day> days;
    for (const StudySession &s : sessions)
        if (!days.contains(s.night)) days.append(s.night);
    // Sorting has to come before the cut, so that the earliest nights stay: of nine nights, the
    // last two are dropped together with their sessions.
    std::sort(days.begin(), days.end());
    if (days.size() > kShownNights) days.resize(kShownNights);

    QList<Night> nights;
    for (const Day &day : std::as_const(days)) {
        Night night{.day = day, .name = nightName(day, today), .total = {}, .rows = {}};
        int total = 0;
        for (const StudySession &s : sessions) {
            if (s.night != day) continue;
            total += s.minutes;
            const Homework *h = byID.value(s.homeworkID);
            // The lookup gives null for an id that is not in the homework list, and such a session
            // gets no row.
            if (!h) continue;
            night.rows.append(Row{.symbol = icon(h->kind()),
                                  .text = s.what + QLatin1Char(' ') + h->title,
                                  .className = h->className,
                                  .minutes = minutesText(s.minutes)});
        }
        night.total = minutesText(total);
        nights.append(night);
    }
    return nights;
}

// Visibility is applied even when the nights are unchanged: on the first call an empty plan equals
// the empty m_nights, yet the view still has to be hidden.
void StudyPlanView::refresh() {
    QList<Night> nights = compute();
    if (nights != m_nights) {
        m_nights = std::move(nights);
        rebuild();
    }
    applyVisibility();
}

void StudyPlanView::rebuild() {
    // The constructor gave the box a QVBoxLayout, which the cast relies on.
    auto *layout = static_cast<QVBoxLayout *>(m_nightsBox->layout());
    // takeAt hands over the layout item but not its widget, so each is disposed of separately.
    // deleteLater waits for the event loop; hiding the block at once keeps it from showing among
    // the new ones until then.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (const Night &night : std::as_const(m_nights)) {
        auto *block = new QWidget(m_nightsBox);
        auto *col = new QVBoxLayout(block);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(4);

        // Made without a parent; addLayout below hands it to the column. The labels belong to the
        // block from the start, so deleting the block removes them too.
        auto *head = new QHBoxLayout;
        head->addWidget(
            new Label(night.name, textFont(TextStyle::subheadline, QFont::DemiBold), HVN::ink(), block));
        head->addStretch();
        auto *total = new DigitsLabel(textFont(TextStyle::caption), HVN::muted(), block);
        total->setText(night.total);
        head->addWidget(total);
        col->addLayout(head);

        for (const Row &r : night.rows) {
            auto *line = new QHBoxLayout;
            line->setSpacing(8);
            auto *symbol = new SymbolView(r.symbol, 12, HVN::highlight(), block);
            symbol->setFrameSize(QSize(16, symbol->sizeHint().height()));
            line->addWidget(symbol);
            auto *text = new Label(r.text, textFont(TextStyle::callout), HVN::ink(), block);
            text->setElideMode(Qt::ElideRight);
            line->addWidget(text);
            // An empty label would still take up the row's spacing.
            if (!r.className.isEmpty())
                line->addWidget(new Label(r.className, textFont(TextStyle::caption), HVN::muted(), block));
            line->addStretch(1);
            auto *minutes = new DigitsLabel(textFont(TextStyle::caption), HVN::muted(), block);
            minutes->setText(r.minutes);
            line->addWidget(minutes);
            col->addLayout(line);
        }
        layout->addWidget(block);
        // A child made while its parent is already on screen does not appear at once by itself.
        block->show();
    }
}

void StudyPlanView::applyVisibility() {
    // Only a child can hide from its layout; a window would be shown by setVisible(true).
    if (!parentWidget()) return;
    const bool hidden = m_nights.isEmpty();
    // isVisibleTo asks whether the view would show if its parent did, so the test also works while
    // the page is off screen. setVisible is called only when the answer has to change.
    if (isVisibleTo(parentWidget()) == hidden) setVisible(!hidden);
}

// A view made without a parent skipped applyVisibility, and setParent hides a widget in any case.
// Both are put right here, after the base class has handled the change.
bool StudyPlanView::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange) applyVisibility();
    return handled;
}

} // namespace CalendarKit
