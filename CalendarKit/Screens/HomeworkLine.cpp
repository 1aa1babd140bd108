/*
 * Shows one homework item as a row with a done button, a title, a line of details and a delete
 * button that appears under the mouse. The row holds its own copy of the item, and refresh()
 * writes that copy into the widgets. Clicks and menu choices leave the copy alone and change the
 * store instead; the row follows once setHomework() brings it the changed item. A new day also
 * runs refresh(), because the due label depends on today.
 */
#include "CalendarKit/Screens/HomeworkLine.h"

#include "CalendarKit/Engine/ClockTicks.h"
#include "CalendarKit/Engine/Format.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/HVNStyle.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Pill.h"
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/SymbolTable.h"
#include "ThemeKit/SymbolView.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/TextStyle.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

HomeworkLine::HomeworkLine(CalendarStore &store, const Homework &h, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_h(h) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);

    m_done = new SymbolButton(QStringLiteral("circle"), 15, HVN::muted(), this);
    // The id is read at the click, so a row that was given another item through setHomework() acts
    // on the new one.
    connect(m_done, &QAbstractButton::clicked, this, [this] { m_store.toggle(m_h.id); });
    row->addWidget(m_done);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new Label(QString(), textFont(TextStyle::body), HVN::ink(), this);
    m_title->setElideMode(Qt::ElideRight);
    texts->addWidget(m_title);
    auto *details = new QHBoxLayout;
    details->setSpacing(6);
    m_kind = new SymbolView(QString(), 10, HVN::muted(), this);
    details->addWidget(m_kind);
    m_class = new Pill(QString(), this);
    m_class->setFont(textFont(TextStyle::caption, QFont::Medium));
    m_class->setFill(HVN::accent().opacity(0.15));
    m_class->setPadding(6, 1);
    details->addWidget(m_class);
    m_due = new Label(QString(), textFont(TextStyle::caption), HVN::muted(), this);
    details->addWidget(m_due);
    m_feed = new Label(QStringLiteral("Schoology"), HVNFont::mono(9, QFont::Medium), HVN::muted(), this);
    m_feed->setUpperCase(true);
    details->addWidget(m_feed);
    details->addStretch();
    texts->addLayout(details);
    row->addLayout(texts, 1);

    m_delete = new SymbolButton(QStringLiteral("trash"), 13, HVN::muted(), this);
    m_delete->setToolTip(QStringLiteral("Delete"));
    m_delete->setVisible(false);
    connect(m_delete, &QAbstractButton::clicked, this, [this] { m_store.deleteHomework(m_h.id); });
    row->addWidget(m_delete);

    setAttribute(Qt::WA_Hover);
    // "Due tomorrow" becomes "Due today" at midnight, wherever the row is shown.
    connect(&ClockTicks::shared(), &ClockTicks::dayChanged, this, &HomeworkLine::refresh);
    // The labels above are created empty; this first call gives them their text and colours.
    refresh();
}

void HomeworkLine::setHomework(const Homework &h) {
    if (h == m_h) {
        // The due label depends on today as well.
        refresh();
        return;
    }
    m_h = h;
    refresh();
}

void HomeworkLine::refresh() {
    const bool done = m_h.done;
    m_done->setName(done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"));
    m_done->setColor(done ? SystemColor::green() : HVN::muted());
    const QString help = done ? QStringLiteral("Mark as not done") : QStringLiteral("Mark as done");
    m_done->setToolTip(help);
    // Each row has these buttons: the spoken name says whose they are.
    const QString whose = QStringLiteral("“") + m_h.title + QStringLiteral("”");
    m_done->setAccessibleName(QStringLiteral("Mark ") + whose +
                              (done ? QStringLiteral(" as not done") : QStringLiteral(" as done")));
    m_delete->setAccessibleName(QStringLiteral("Delete ") + whose);

    m_title->setText(m_h.title);
    QFont titleFont = m_title->font();
    // Only the strike-out is altered, on a copy of the label's font, and the font is set again
    // only when the done state has really changed it.
    if (titleFont.strikeOut() != done) {
        titleFont.setStrikeOut(done);
        m_title->setFont(titleFont);
    }
    m_title->setColor(done ? HVN::muted() : HVN::ink());

    const HomeworkKind kind = m_h.kind();
    m_kind->setName(icon(kind));
    m_kind->setToolTip(label(kind));

    m_class->setText(m_h.className);
    // Without a class name the pill would still paint its padding and fill, so it is hidden.
    m_class->setVisible(!m_h.className.isEmpty());

    // Taken once, so the label's words and its colour agree even if midnight passes between the
    // two calls.
    const Day today = Day::today();
    m_due->setText(Format::dueLabel(m_h.due, today));
    // Red needs both an open item and a due day before today: one due today stays muted, and so
    // does a late one that is done.
    m_due->setColor(!done && m_h.due < today ? SystemColor::red() : HVN::muted());

    m_feed->setVisible(m_h.fromSchoology());
    setAccessibleName(m_h.title);
}

void HomeworkLine::setHover(bool hover) {
    // Only a real change goes on, so the delete button and the background painted in paintEvent()
    // switch together.
    if (hover == m_hover) return;
    m_hover = hover;
    m_delete->setVisible(hover);
    update();
}

void HomeworkLine::enterEvent(QEnterEvent *event) {
    setHover(true);
    QWidget::enterEvent(event);
}

void HomeworkLine::leaveEvent(QEvent *event) {
    setHover(false);
    QWidget::leaveEvent(event);
}

void HomeworkLine::paintEvent(QPaintEvent *) {
    if (!m_hover) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(continuousRoundedRect(rect(), 8), HVN::muted().opacity(0.08).resolve(this));
}

// Builds the menu from the item's present state and leaves showing and deleting it to the caller.
// The parent may be another widget, so the menu can outlive the row: toggling and deleting
// therefore capture the store and the id, not the row. The store has to outlive the menu.
QMenu *HomeworkLine::makeMenu(QWidget *parent) {
    auto *menu = new QMenu(parent);
    const QUuid id = m_h.id;
    QPointer<HomeworkLine> self(this);
    CalendarStore *store = &m_store;
    menu->addAction(m_h.done ? QStringLiteral("Mark as Not Done") : QStringLiteral("Mark as Done"),
                    [store, id] { store->toggle(id); });
    QMenu *type = menu->addMenu(QStringLiteral("Type"));
    auto *group = new QActionGroup(type);
    group->setExclusive(true);
    const HomeworkKind current = m_h.kind();
    for (const HomeworkKind kind : allHomeworkKinds()) {
        QAction *a = type->addAction(SymbolTable::icon(icon(kind), HVN::ink().resolve(this)), label(kind));
        a->setCheckable(true);
        a->setChecked(kind == current);
        a->setData(toString(kind));
        group->addAction(a);
        connect(a, &QAction::triggered, menu, [self, kind] {
            // Changing the type goes through the row, so it does nothing once the row is gone.
            if (self) self->setKind(kind);
        });
    }
    menu->addSeparator();
    HVNStyle::setDestructive(
        menu->addAction(QStringLiteral("Delete"), [store, id] { store->deleteHomework(id); }));
    return menu;
}

// Finds the item in the store by its id, so an item deleted in the meantime is left alone. The
// change is made on a copy of the whole data and handed back through setData(), since the store's
// own list is only read here.
void HomeworkLine::setKind(HomeworkKind kind) {
    const QList<Homework> &all = m_store.data().homework;
    const auto it = std::find_if(all.cbegin(), all.cend(), [&](const Homework &h) { return h.id == m_h.id; });
    if (it == all.cend()) return;
    // The iterator belongs to the store's list; its position is what carries over to the copy,
    // which has the same order.
    const qsizetype index = it - all.cbegin();
    AppData copy = m_store.data();
    copy.homework[index].setKind(kind);
    m_store.setData(std::move(copy));
}

void HomeworkLine::contextMenuEvent(QContextMenuEvent *event) {
    QMenu *menu = makeMenu(this);
    // popup() returns at once, so the menu can't be deleted here. Without this attribute each
    // right click would leave one more menu behind as a child of the row.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace CalendarKit
