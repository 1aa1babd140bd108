/*
 * Turns the feed's three maps of days into one sorted list and shows it as rows in a folding
 * group. items() computes the list afresh from the store, refresh() compares it with the list last
 * drawn, and rebuild() replaces the rows only when the two differ. A row's button writes to the
 * store through setIgnored() and leaves the rows alone; they follow when the store's dataChanged
 * reaches refresh().
 */
#include "CalendarKit/Setup/FeedDaysList.h"

#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace CalendarKit {

using namespace ThemeKit;

FeedDaysList::FeedDaysList(CalendarStore &store, bool open, QWidget *parent)
    : QWidget(parent)
    , m_store(store) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_group = new Disclosure(QString(), textFont(TextStyle::body), this);
    m_group->setExpanded(open);
    m_group->body()->setSpacing(4);
    col->addWidget(m_group);
    connect(&store, &CalendarStore::dataChanged, this, &FeedDaysList::refresh);
    refresh();
}

// Lowers the whole text first, then raises the first character after each run of spaces. Only
// white space starts a word, so "2-HOUR DELAY" becomes "2-hour Delay": the "2" uses up the start
// and the "h" stays small.
QString FeedDaysList::capitalised(const QString &text) {
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            start = true;
        } else if (start) {
            c = c.toUpper();
            start = false;
        }
    }
    return out;
}

QList<FeedDaysList::Item> FeedDaysList::items() const {
    const FeedState feed = m_store.data().feed.value_or(FeedState());
    QList<Item> list;
    for (auto it = feed.daysOff.cbegin(); it != feed.daysOff.cend(); ++it)
        list.append({it.key(), QStringLiteral("No school: ") + it.value(), false});
    for (auto it = feed.shortDays.cbegin(); it != feed.shortDays.cend(); ++it)
        list.append({it.key(), QStringLiteral("Early release: ") + it.value(), false});
    for (auto it = feed.delays.cbegin(); it != feed.delays.cend(); ++it)
        list.append({it.key(), capitalised(it.value()), false});
    // The day exactly a week ago stays: on the 15th, the 8th is kept and the 7th dropped.
    const Day from = Day::today().adding(-7);
    list.removeIf([&](const Item &i) { return i.day < from; });
    // Stability keeps the order of appending for a day found in several maps: no school, then
    // early release, then delay.
    std::stable_sort(list.begin(), list.end(), [](const Item &a, const Item &b) { return a.day < b.day; });
    for (Item &i : list)
        i.ignored = feed.ignored.contains(i.day);
    return list;
}

void FeedDaysList::setIgnored(const Day &day, bool ignored) {
    m_store.edit([&](AppData &data) {
        FeedState feed = data.feed.value_or(FeedState());
        if (ignored)
            feed.ignored.append(day);
        else
            feed.ignored.removeAll(day);
        data.feed = std::move(feed);
    });
}

void FeedDaysList::rebuild(const QList<Item> &items) {
    QVBoxLayout *body = m_group->body();
    while (QLayoutItem *item = body->takeAt(0)) {
        // Deleting the layout item does not delete its widget, so that goes separately. It is
        // hidden at once and deleted later, since the rebuild can run inside the click of a button
        // in one of these rows.
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_rows.clear();
    for (const Item &i : items) {
        auto *row = new QWidget(m_group->bodyWidget());
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        const QString dayText = i.day.formatted(QStringLiteral("EEEMMMd"));
        auto *day = new Label(dayText, textFont(TextStyle::callout), HVN::ink(), row);
        day->setFixedWidth(110);
        line->addWidget(day);
        auto *text =
            new Label(i.text, textFont(TextStyle::callout), i.ignored ? HVN::muted() : HVN::ink(), row);
        text->setElideMode(Qt::ElideRight);
        QFont f = text->font();
        f.setStrikeOut(i.ignored);
        text->setFont(f);
        line->addWidget(text, 1);
        auto *button = new QPushButton(i.ignored ? QStringLiteral("Use") : QStringLiteral("Ignore"), row);
        button->setFlat(true);
        button->setFont(textFont(TextStyle::callout));
        button->setCursor(Qt::PointingHandCursor);
        const Day d = i.day;
        // The action is fixed when the row is built. That holds because the ignored flag takes
        // part in comparing items, so flipping it leads to a new row with the opposite button.
        const bool ignore = !i.ignored;
        connect(button, &QAbstractButton::clicked, this, [this, d, ignore] { setIgnored(d, ignore); });
        line->addWidget(button);
        body->addWidget(row);
        m_rows.append(Row{i, dayText, text, button});
    }
    m_shown = items;
}

void FeedDaysList::refresh() {
    const QList<Item> now = items();
    if (now != m_shown || m_rows.size() != now.size()) rebuild(now);
    m_group->setTitle(QStringLiteral("Days from Schoology (") + QString::number(now.size()) +
                      QLatin1Char(')'));
    setVisible(!now.isEmpty());
}

} // namespace CalendarKit
