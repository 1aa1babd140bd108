/*
 * Edits the class for each period on each rotation day, and the lunch wave picked there. Each
 * control is tied to the store by a binding under the key that classKey makes from day and period,
 * and one SetupBinder holds the bindings of the current grid. When the store changes, refresh
 * compares currentShape with m_shape, rebuilds the grid only if they differ, then updates titles,
 * accessible names and the copy button, and last has the binder refresh its controls.
 */
#include "CalendarKit/Setup/ClassesSection.h"

#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/SetupBinder.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

ClassesSection::ClassesSection(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_section = new FormSection(QStringLiteral("Classes"), this);
    m_section->setFooter(QStringLiteral(
        "Type the class you have in each period. Leave a box empty for a free period. Two minis in one "
        "block? Type both, like “Bio Mini / Speech”: the first shows before your lunch and the second "
        "after."));
    col->addWidget(m_section);

    m_empty = new Label(QStringLiteral("Add class periods under Bell times first."),
                        textFont(TextStyle::body), HVN::muted());
    m_section->body()->addWidget(m_empty);
    m_grid = new QWidget;
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(10);
    m_gridLayout->setVerticalSpacing(6);
    m_gridLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_section->body()->addWidget(m_grid);
    m_copy = new ActionButton(QString());
    auto *copyRow = new QHBoxLayout;
    copyRow->addWidget(m_copy);
    copyRow->addStretch(1);
    m_section->body()->addLayout(copyRow);
    connect(m_copy, &QAbstractButton::clicked, this, &ClassesSection::copyFirstDay);

    connect(&store, &CalendarStore::dataChanged, this, &ClassesSection::refresh);
    refresh();
}

// Takes from the set-up just what decides which controls exist. Names and waves run in parallel: a
// period without lunch waves still adds an empty list, so rebuild can use one index for both.
// Without a set-up the shape has no periods and no days.
ClassesSection::Shape ClassesSection::currentShape() const {
    Shape shape;
    const auto &setup = m_store.data().setup;
    if (!setup) return shape;
    shape.names = setup->classPeriodNames();
    shape.days = int(setup->rotation.size());
    for (const QString &name : std::as_const(shape.names)) {
        QStringList waves;
        for (const LunchWave &w : setup->lunchWaves(name))
            waves.append(w.name);
        shape.waves.append(waves);
    }
    return shape;
}

void ClassesSection::rebuild(const Shape &shape) {
    // Old controls go with the old binder (later: a write of its own may have led here); the new
    // one holds only the new grid's bindings.
    if (m_binder) m_binder->deleteLater();
    m_binder = new SetupBinder(this);
    // Taking an item out of the layout leaves its widget alive under m_grid, so the widget is
    // hidden now and deleted later, and the item itself is deleted here.
    while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These point at widgets that are about to be deleted, so they are emptied before anything can
    // look one up.
    m_headers.clear();
    m_fields.clear();
    m_pickers.clear();
    m_shape = shape;

    m_gridLayout->addWidget(new Label(QString(), m_grid), 0, 0);
    QFont bold = textFont(TextStyle::caption);
    bold.setBold(true);
    for (int day = 0; day < shape.days; ++day) {
        auto *title = new Label(QString(), bold, HVN::ink(), m_grid);
        m_headers.append(title);
        m_gridLayout->addWidget(title, 0, day + 1);
    }
    CalendarStore *store = &m_store;
    // Row 0 holds the day titles. A period takes one row, or two with lunch waves, so row runs
    // ahead of p: with waves only in the first of three periods, the class fields sit on rows 1, 3
    // and 4.
    int row = 1;
    for (int p = 0; p < shape.names.size(); ++p) {
        const QString period = shape.names.at(p);
        m_gridLayout->addWidget(new Label(period, textFont(TextStyle::body), HVN::muted(), m_grid), row, 0);
        for (int day = 0; day < shape.days; ++day) {
            const QString key = SchoolSetup::classKey(day, period);
            auto *field = new QLineEdit(m_grid);
            field->setPlaceholderText(QStringLiteral("Class"));
            field->setMinimumWidth(110);
            m_gridLayout->addWidget(field, row, day + 1);
            m_fields.insert(key, field);
            // The bindings outlive this call, so they capture the store's address and a copy of
            // the key, not references to locals. They look the set-up up on each read, because it
            // can be replaced or absent by then.
            m_binder->field(field, Binding<QString>{[store, key] {
                                                        const auto &setup = store->data().setup;
                                                        return setup ? setup->classes.value(key) : QString();
                                                    },
                                                    [store, key](const QString &text) {
                                                        // An emptied field removes the entry instead of
                                                        // storing an empty string. A free period is
                                                        // therefore a missing key, which is what
                                                        // copyFirstDay tests for.
                                                        store->update([&](SchoolSetup &s) {
                                                            if (text.isEmpty())
                                                                s.classes.remove(key);
                                                            else
                                                                s.classes.insert(key, text);
                                                        });
                                                    }});
        }
        ++row;
        const QStringList waves = shape.waves.at(p);
        // No lunch row and no pickers for this period, so lunchPicker returns nullptr for it.
        if (waves.isEmpty()) continue;
        m_gridLayout->addWidget(
            new Label(QStringLiteral("  Your lunch"), textFont(TextStyle::caption), HVN::muted(), m_grid),
            row, 0);
        for (int day = 0; day < shape.days; ++day) {
            const QString key = SchoolSetup::classKey(day, period);
            auto *picker = new QComboBox(m_grid);
            // The item data is the wave's index, with -1 for no pick, so data and position differ
            // by one: with two waves the items carry -1, 0 and 1.
            picker->addItem(QStringLiteral("Pick…"), -1);
            for (int w = 0; w < waves.size(); ++w)
                picker->addItem(waves.at(w), w);
            m_gridLayout->addWidget(picker, row, day + 1);
            m_pickers.insert(key, picker);
            m_binder->choice(picker, Binding<int>{[store, key] {
                                                      const auto &setup = store->data().setup;
                                                      return setup ? setup->lunchPick.value(key, -1) : -1;
                                                  },
                                                  [store, key](const int &value) {
                                                      // "Pick…" removes the entry, and a missing entry
                                                      // reads back as -1, so no negative number is ever
                                                      // stored from here.
                                                      store->update([&](SchoolSetup &s) {
                                                          if (value < 0)
                                                              s.lunchPick.remove(key);
                                                          else
                                                              s.lunchPick.insert(key, value);
                                                      });
                                                  }});
        }
        ++row;
    }
    m_built = true;
}

void ClassesSection::copyFirstDay() {
    // A copy, so the loop does not depend on m_shape, which a refresh set off by this update may
    // replace.
    const QStringList names = m_shape.names;
    m_store.update([&](SchoolSetup &s) {
        for (const QString &period : names)
            for (int day = 1; day < s.rotation.size(); ++day) {
                // Day 0 is only read, since the loop starts at 1, so no copy can affect a later
                // one. With a single rotation day nothing changes.
                const QString first = SchoolSetup::classKey(0, period);
                const QString key = SchoolSetup::classKey(day, period);
                if (s.classes.contains(first))
                    s.classes.insert(key, s.classes.value(first));
                else
                    s.classes.remove(key);
            }
    });
}

QStringList ClassesSection::headers() const {
    QStringList texts;
    for (const Label *l : m_headers)
        texts.append(l->fullText());
    return texts;
}

// Days count from 0. An unknown day or period gives nullptr, and a returned field is good only
// until the next rebuild, so callers should look it up again rather than keep it.
QLineEdit *ClassesSection::classField(int rotation, const QString &period) const {
    return m_fields.value(SchoolSetup::classKey(rotation, period));
}

QComboBox *ClassesSection::lunchPicker(int rotation, const QString &period) const {
    return m_pickers.value(SchoolSetup::classKey(rotation, period));
}

void ClassesSection::refresh() {
    const auto &setup = m_store.data().setup;
    m_section->setVisible(setup.has_value());
    const Shape shape = currentShape();
    // m_built forces the first build. With no set-up or periods the shape equals the default
    // m_shape, and without the flag no binder would be made for the refresh call at the end of
    // this method.
    if (!m_built || shape != m_shape) rebuild(shape);
    const bool none = shape.names.isEmpty();
    m_empty->setVisible(none);
    m_grid->setVisible(!none);
    const QStringList rotation = setup ? setup->rotation : QStringList();
    for (int day = 0; day < m_headers.size(); ++day) {
        // The shape holds the number of days but not their names, so titles are set here: renaming
        // a day changes its title without a rebuild. A single day's column is headed "Class"
        // instead of the day's name.
        m_headers.at(day)->setText(rotation.size() < 2 ? QStringLiteral("Class") : rotation.value(day));
        // Read as seen: the row's period, then the column's day where there are several.
        const QString column = rotation.size() < 2 ? QString() : QStringLiteral(", ") + rotation.value(day);
        // Accepts nullptr, since a period without lunch waves has no picker, and leaves a name
        // alone when it already fits.
        const auto name = [](QWidget *w, const QString &text) {
            if (w && w->accessibleName() != text) w->setAccessibleName(text);
        };
        // For "Period 3" in the column of "Day B" the field is named "Period 3, Day B" and the
        // picker "Your lunch, Period 3, Day B". With one rotation day the last part drops out.
        for (const QString &period : std::as_const(m_shape.names)) {
            // A block without a name shows no row title: its field reads as it shows, "Class".
            name(classField(day, period), (period.isEmpty() ? QStringLiteral("Class") : period) + column);
            name(lunchPicker(day, period),
                 QStringLiteral("Your lunch") +
                     (period.isEmpty() ? QString() : QStringLiteral(", ") + period) + column);
        }
    }
    // Copying needs a second day to copy to. With an empty rotation value(0) gives an empty
    // string, but the button is hidden then.
    m_copy->setVisible(!none && rotation.size() >= 2);
    m_copy->setText(QStringLiteral("Copy ") + rotation.value(0) + QStringLiteral("’s classes to every day"));
    m_copy->updateGeometry();
    m_binder->refresh();
}

} // namespace CalendarKit
