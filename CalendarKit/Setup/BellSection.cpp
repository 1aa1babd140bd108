/*
 * Shows the sets of bell times as folding groups and keeps them in step with the store. A store
 * change runs refresh, which rebuilds the groups only when the list of set ids differs and
 * otherwise updates titles, counts and tags in place. m_editing holds the id of the set to show
 * open; a click on a group, addSet and outside callers all go through setEditing, and applyOpen
 * then creates or drops editors to match.
 */
#include "CalendarKit/Setup/BellSection.h"

#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/ScheduleEditor.h"
#include "CalendarKit/Setup/Weekdays.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Pill.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
QWidget *tag(const QString &text, QWidget *parent) {
    auto *capsule = new Pill(text, parent);
    capsule->setFont(textFont(TextStyle::caption));
    capsule->setFill(HVN::accent().opacity(0.15));
    capsule->setPadding(6, 1);
    return capsule;
}
} // namespace

BellSection::BellSection(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_section = new FormSection(QStringLiteral("Bell times"), this);
    m_section->setFooter(QStringLiteral(
        "Add a set for short days, and another for any weekday with different times (like a late-start "
        "Wednesday). Name class periods the same in every set (like “Period 3”) so your classes show up in "
        "all of them."));
    col->addWidget(m_section);

    m_groupsBox = new QWidget;
    m_groupsLayout = new QVBoxLayout(m_groupsBox);
    m_groupsLayout->setContentsMargins(0, 0, 0, 0);
    m_groupsLayout->setSpacing(10);
    m_section->body()->addWidget(m_groupsBox);
    m_add = new ActionButton(QStringLiteral("Add another set of bell times"));
    auto *addRow = new QHBoxLayout;
    addRow->addWidget(m_add);
    addRow->addStretch(1);
    m_section->body()->addLayout(addRow);
    connect(m_add, &QAbstractButton::clicked, this, &BellSection::addSet);

    connect(&store, &CalendarStore::dataChanged, this, &BellSection::refresh);
    refresh();
}

QStringList BellSection::tags(const QUuid &id) const {
    const auto &setup = m_store.data().setup;
    if (!setup) return {};
    QStringList shown;
    // The roles are tested one by one, not as alternatives, because one set can be regular, short
    // and a weekday's set at once. An id with no role gives an empty list.
    if (setup->regularID == id) shown.append(QStringLiteral("Regular days"));
    if (setup->shortID == id) shown.append(QStringLiteral("Short days"));
    // Ascending weekday order; a number no weekday has (from a file or a code) shows nothing.
    for (auto it = setup->weekdaySchedule.cbegin(); it != setup->weekdaySchedule.cend(); ++it)
        if (it.value() == id)
            if (const auto name = Weekdays::name(it.key())) shown.append(QStringLiteral("Every ") + *name);
    return shown;
}

void BellSection::setEditing(const QUuid &id) {
    if (id == m_editing) return;
    // Stored before applyOpen, so if expanding a group there signals back with the same id, the
    // check above ends that call at once.
    m_editing = id;
    applyOpen();
}

ScheduleEditor *BellSection::openEditor() const {
    for (const Group &g : m_groups)
        if (g.editor && g.group->isExpanded()) return g.editor;
    return nullptr;
}

void BellSection::addSet() {
    const auto &setup = m_store.data().setup;
    if (!setup) return;
    BellSchedule added{.id = QUuid::createUuid(), .name = QStringLiteral("Late start"), .periods = {}};
    // The names are copied unchanged because classes are keyed by rotation day and period name: a
    // copied "Period 3" finds the same class. The ids are new, so the two sets' blocks stay
    // distinct.
    for (const Period &p : setup->regular().periods)
        added.periods.append(Period{.id = QUuid::createUuid(),
                                    .name = p.name,
                                    .start = p.start,
                                    .end = p.end,
                                    .isClass = p.isClass,
                                    .lunches = std::nullopt});
    // Stored first, so that refresh can build a group for the new id and setEditing can open it.
    // If refresh ran only after setEditing, the applyOpen that follows its rebuild would open the
    // group instead.
    m_store.update([&](SchoolSetup &s) { s.schedules.append(added); });
    setEditing(added.id);
}

// Leaves the new groups without editors, titles or tags; refresh calls applyOpen and fills in the
// rest. The old groups are hidden at once but deleted later, because a change made in one of their
// own editors may have led here.
void BellSection::rebuildGroups(const QList<QUuid> &ids) {
    for (const Group &g : std::as_const(m_groups)) {
        m_groupsLayout->removeWidget(g.group);
        g.group->hide();
        g.group->deleteLater();
    }
    m_groups.clear();
    for (const QUuid &id : ids) {
        Group g{
            .id = id, .group = nullptr, .tagsBox = nullptr, .tags = {}, .count = nullptr, .editor = nullptr};
        g.group = new Disclosure(QString(), textFont(TextStyle::headline), m_groupsBox);
        // The cast is unchecked, so this relies on Disclosure's header keeping a horizontal box
        // layout with the chevron and the name in its first two places.
        auto *header = static_cast<QHBoxLayout *>(g.group->header()->layout());
        g.tagsBox = new QWidget(g.group->header());
        auto *tagsRow = new QHBoxLayout(g.tagsBox);
        tagsRow->setContentsMargins(0, 0, 0, 0);
        tagsRow->setSpacing(6);
        // After the chevron and the name, before the flexible space.
        header->insertWidget(2, g.tagsBox);
        g.count = new Label(QString(), textFont(TextStyle::body), HVN::muted(), g.group->header());
        header->addWidget(g.count);
        // Opening B while A is open stores B first and then closes A. A's closing signal finds
        // that m_editing is no longer its own id and leaves B open; without that check it would
        // clear the choice.
        connect(g.group, &Disclosure::expandedChanged, this, [this, id](bool open) {
            if (open)
                setEditing(id);
            else if (m_editing == id)
                setEditing(QUuid());
        });
        m_groupsLayout->addWidget(g.group);
        m_groups.append(g);
    }
}

void BellSection::applyOpen() {
    for (Group &g : m_groups) {
        // A null id stands for nothing open. An id whose set has gone matches no group, so every
        // group closes.
        const bool open = !m_editing.isNull() && g.id == m_editing;
        if (open && !g.editor) {
            g.editor = new ScheduleEditor(m_store, g.id, g.group->bodyWidget());
            g.group->body()->addWidget(g.editor);
        } else if (!open && g.editor) {
            g.group->body()->removeWidget(g.editor);
            g.editor->hide();
            g.editor->deleteLater();
            g.editor = nullptr;
        }
        g.group->setExpanded(open);
    }
}

void BellSection::refresh() {
    const auto &setup = m_store.data().setup;
    m_section->setVisible(setup.has_value());
    QList<QUuid> ids;
    if (setup)
        for (const BellSchedule &s : setup->schedules)
            ids.append(s.id);
    QList<QUuid> shown;
    for (const Group &g : std::as_const(m_groups))
        shown.append(g.id);
    // Order counts in this comparison, so moving a set also rebuilds. The new groups start without
    // editors, so applyOpen has to run again to reopen the set being edited.
    if (ids != shown) {
        rebuildGroups(ids);
        applyOpen();
    }
    // By now the groups match the schedules in number and order, so one index serves both. Without
    // a set-up there are no groups, and setup is never dereferenced.
    for (int i = 0; i < m_groups.size(); ++i) {
        Group &g = m_groups[i];
        const BellSchedule &s = setup->schedules.at(i);
        g.group->setTitle(s.name);
        g.count->setText(QString::number(s.periods.size()) + QStringLiteral(" blocks"));
        const QStringList now = tags(g.id);
        if (now != g.tags) {
            auto *row = g.tagsBox->layout();
            // takeAt hands over the layout item but does not delete the widget it holds, so both
            // are deleted here.
            while (QLayoutItem *item = row->takeAt(0)) {
                delete item->widget();
                delete item;
            }
            for (const QString &text : now)
                row->addWidget(tag(text, g.tagsBox));
            g.tags = now;
        }
    }
}

} // namespace CalendarKit
