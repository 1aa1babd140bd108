/*
 * Builds and updates the row that edits one period label's class. The constructor lays out fixed
 * parts and hands its editors Bindings that read the store and write through setClass(), so the
 * row holds no copy of the class. refresh() compares the current Shape with the one last built,
 * calls rebuild() if they differ, then shows the parts that fit and refreshes the editors. The row
 * connects to no store signal itself, so refresh() has to run after the data changes.
 */
#include "CalendarKit/Setup/PeriodRow.h"

#include "CalendarKit/Setup/LunchPicker.h"
#include "CalendarKit/Setup/SetupBinder.h"
#include "CalendarKit/Setup/SlotFields.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

// Day rows and the lunch picker are not made here: they depend on the data, so the closing
// refresh() builds them. That call must stay last, because it uses the widgets created above it.
PeriodRow::PeriodRow(CalendarStore &store, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_label(label)
    , m_binder(new SetupBinder(this)) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    col->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    m_title = new Label(QStringLiteral("Period ") + label, textFont(TextStyle::headline), HVN::ink(), this);
    m_title->setFixedWidth(74);
    top->addWidget(m_title);
    // The every-day fields and the text added below share the same place in the top line, each
    // with stretch 1. refresh() shows exactly one of them.
    m_everyDay = new SlotFields(everyDayBinding(), this);
    m_everyDay->setRowName(QStringLiteral("Period ") + label);
    top->addWidget(m_everyDay, 1);
    m_differentText =
        new Label(QStringLiteral("Different on each day"), textFont(TextStyle::body), HVN::muted(), this);
    top->addWidget(m_differentText, 1);
    col->addLayout(top);

    m_daysBox = new QWidget(this);
    m_daysLayout = new QVBoxLayout(m_daysBox);
    // The left margin of 84 is the title's fixed width of 74 plus the spacing of 10, so day rows
    // start exactly under the every-day fields. Change the three numbers together; the bottom line
    // uses 84 too.
    m_daysLayout->setContentsMargins(84, 0, 0, 0);
    m_daysLayout->setSpacing(6);
    col->addWidget(m_daysBox);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(84, 0, 0, 0);
    bottom->setSpacing(10);
    m_meets = new Label(QString(), textFont(TextStyle::caption), HVN::muted(), this);
    bottom->addWidget(m_meets);
    m_different = new QCheckBox(QStringLiteral("Different on each day"), this);
    m_different->setFont(textFont(TextStyle::caption));
    m_different->setToolTip(
        QStringLiteral("Use this if this period has different classes or minis on different letter days"));
    m_different->setAccessibleName(m_different->text() + QStringLiteral(", Period ") + label);
    bottom->addWidget(m_different);
    bottom->addStretch(1);
    // An empty holder that fixes the lunch picker's place in the bottom line. rebuild() fills or
    // empties it, and refresh() hides it while there is no picker.
    m_lunchBox = new QWidget(this);
    auto *lunchLine = new QHBoxLayout(m_lunchBox);
    lunchLine->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(m_lunchBox);
    col->addLayout(bottom);

    CalendarStore *st = &store;
    const QString l = label;
    m_binder->check(m_different,
                    Binding<bool>{[this] { return current().differentByDay(); },
                                  [st, l](const bool &on) {
                                      // The setter captures the store pointer and a copy of the
                                      // label. It takes its own copy of the meetings before
                                      // setClass() starts, so setDifferent() works from the list
                                      // as it stood before the edit. Without a setup nothing is
                                      // written.
                                      const auto &setup = st->data().setup;
                                      if (!setup) return;
                                      const auto meetings = setup->meetings(l);
                                      st->setClass(l, [&](MyClass &cls) { setDifferent(cls, on, meetings); });
                                  }});
    refresh();
}

// Returns a copy. A missing setup or a label without a class gives a default MyClass, so callers
// need no check of their own.
MyClass PeriodRow::current() const {
    const auto &setup = m_store.data().setup;
    return setup ? setup->myClasses.value(m_label) : MyClass();
}

// The index counts from 0 while the fallback counts from 1: with the names A and B, index 1 gives
// "B" and index 2 gives "Day 3". The range check lets a meeting refer to a day the name list
// doesn't have.
QString PeriodRow::dayName(const SchoolSetup &setup, int rotation) {
    if (rotation >= 0 && rotation < setup.rotation.size()) return setup.rotation.at(rotation);
    return QStringLiteral("Day ") + QString::number(rotation + 1);
}

// Reads an empty slot when there is no setup or no class for the label. A write copies only the
// three slot fields and leaves cls.days as it is, so it neither adds nor drops per-day slots.
Binding<ClassSlot> PeriodRow::everyDayBinding() const {
    CalendarStore *st = &m_store;
    const QString l = m_label;
    return {[st, l] {
                const auto &setup = st->data().setup;
                if (!setup || !setup->myClasses.contains(l)) return ClassSlot();
                return setup->myClasses.value(l).everyDay();
            },
            [st, l](const ClassSlot &slot) {
                st->setClass(l, [&](MyClass &cls) {
                    cls.name = slot.name;
                    cls.minis = slot.minis;
                    cls.secondMini = slot.secondMini;
                });
            }};
}

// Bound to one rotation index for good, held by value. Slots are keyed by the index as decimal
// text, so rotation 0 is stored under "0"; setDifferent() must use the same form.
Binding<ClassSlot> PeriodRow::dayBinding(int rotation) const {
    CalendarStore *st = &m_store;
    const QString l = m_label;
    return {[st, l, rotation] {
                const auto &setup = st->data().setup;
                if (!setup || !setup->myClasses.contains(l)) return ClassSlot();
                return setup->myClasses.value(l).slot(rotation);
            },
            [st, l, rotation](const ClassSlot &slot) {
                st->setClass(l, [&](MyClass &cls) {
                    // Works on a copy of the map and puts it back whole, which keeps the other
                    // days' slots. If the class has no per-day slots yet, the write starts a map
                    // holding just this day.
                    QMap<QString, ClassSlot> days = cls.days.value_or(QMap<QString, ClassSlot>());
                    days.insert(QString::number(rotation), slot);
                    cls.days = days;
                });
            }};
}

void PeriodRow::setDifferent(MyClass &cls, bool on, const QList<SchoolSetup::Meeting> &meetings) {
    if (on) {
        // Filled aside and assigned after the loop, so each everyDay() call sees the class
        // unchanged. Meetings on rotations 0 and 2 give the keys "0" and "2"; two meetings on one
        // rotation share a single entry.
        QMap<QString, ClassSlot> days;
        for (const SchoolSetup::Meeting &m : meetings)
            days.insert(QString::number(m.rotation), cls.everyDay());
        cls.days = days;
        return;
    }
    if (!meetings.isEmpty()) {
        // Copied out before days is reset below, since the per-day slots are gone after that.
        const ClassSlot first = cls.slot(meetings.first().rotation);
        cls.name = first.name;
        cls.minis = first.minis;
        cls.secondMini = first.secondMini;
    }
    cls.days.reset();
}

// Gathers all that decides which widgets must exist; class names and minis are left out, so
// editing them causes no rebuild. Without a setup the default Shape means no day rows and no lunch
// picker.
PeriodRow::Shape PeriodRow::currentShape() const {
    Shape shape;
    const auto &setup = m_store.data().setup;
    if (!setup) return shape;
    shape.different = current().differentByDay();
    shape.meetings = setup->meetings(m_label);
    // The first meeting whose block has lunch waves wins and later ones are ignored, so a row has
    // at most one lunch picker.
    for (const SchoolSetup::Meeting &m : std::as_const(shape.meetings))
        if (!setup->lunchWaves(m.block).isEmpty()) {
            shape.lunch = m;
            break;
        }
    return shape;
}

void PeriodRow::rebuild(const Shape &shape) {
    // deleteLater() keeps each old row alive until control returns to the event loop, so it is
    // taken out of the layout and hidden now to stop it showing beside the new rows.
    for (QWidget *row : std::as_const(m_dayRows)) {
        m_daysLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    // The three lists run in parallel, one entry per meeting in the same order, and must be
    // cleared and filled together. Leaving them filled would let refresh() reach fields that are
    // about to be deleted.
    m_dayRows.clear();
    m_dayTitles.clear();
    m_dayFields.clear();
    const auto &setup = m_store.data().setup;
    if (shape.different && setup)
        for (const SchoolSetup::Meeting &m : shape.meetings) {
            auto *row = new QWidget(m_daysBox);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(10);
            auto *title = new Label(dayName(*setup, m.rotation) + QStringLiteral(" · ") + m.block,
                                    textFont(TextStyle::callout), HVN::muted(), row);
            title->setFixedWidth(170);
            line->addWidget(title);
            // The fields are bound by rotation, not by block: two meetings on the same rotation
            // day get two rows that edit the same slot.
            auto *fields = new SlotFields(dayBinding(m.rotation), row);
            fields->setRowName(QStringLiteral("Period ") + m_label + QStringLiteral(", ") +
                               title->fullText());
            line->addWidget(fields, 1);
            m_daysLayout->addWidget(row);
            m_dayRows.append(row);
            m_dayTitles.append(title);
            m_dayFields.append(fields);
        }
    // The picker is replaced only when its meeting changes, so it survives a rebuild caused by the
    // per-day switch alone. This needs m_shape to still hold the previous shape.
    if (!m_built || shape.lunch != m_shape.lunch) {
        if (m_lunch) {
            m_lunch->hide();
            m_lunch->deleteLater();
            // Cleared at once because refresh() tests this pointer to decide whether the lunch box
            // shows and whether to refresh a picker.
            m_lunch = nullptr;
        }
        if (shape.lunch) {
            m_lunch =
                new LunchPicker(m_store, m_label, shape.lunch->rotation, shape.lunch->block, m_lunchBox);
            m_lunchBox->layout()->addWidget(m_lunch);
        }
    }
    // Stored last, after the lunch comparison above has used the old value. From here on refresh()
    // skips rebuild() until the shape differs.
    m_shape = shape;
    m_built = true;
}

QStringList PeriodRow::dayTitles() const {
    QStringList texts;
    for (const Label *l : m_dayTitles)
        texts.append(l->fullText());
    return texts;
}

// Rebuilding comes first, so that the visibility and refresh calls below act on the current
// widgets.
void PeriodRow::refresh() {
    const auto &setup = m_store.data().setup;
    const Shape shape = currentShape();
    if (!m_built || shape != m_shape) rebuild(shape);
    m_everyDay->setVisible(!shape.different);
    m_differentText->setVisible(shape.different);
    m_meets->setVisible(!shape.different);
    if (setup) {
        // Meetings on the first day in block B and the third in block D, with no day names set,
        // read "Meets Day 1 B, Day 3 D".
        QStringList parts;
        for (const SchoolSetup::Meeting &m : shape.meetings)
            parts.append(dayName(*setup, m.rotation) + QLatin1Char(' ') + m.block);
        m_meets->setText(QStringLiteral("Meets ") + parts.join(QStringLiteral(", ")));
    }
    m_lunchBox->setVisible(m_lunch != nullptr);
    // Refreshed even while hidden, so the fields already hold the current class when the per-day
    // switch is turned off.
    m_everyDay->refresh();
    for (SlotFields *f : std::as_const(m_dayFields))
        f->refresh();
    if (m_lunch) m_lunch->refresh();
    m_binder->refresh();
}

} // namespace CalendarKit
