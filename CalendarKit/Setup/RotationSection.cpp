/*
 * Edits the school's rotation: the number of days, their names and the first day's place among
 * them. The stepper calls setCount(), while the name fields and the picker write through bindings;
 * all of them change the setup in the store. The store's dataChanged signal then runs refresh(),
 * which makes new name fields if their number changed and updates the rest. Days removed with the
 * stepper are remembered in this widget only, so that adding them back can restore them.
 */
#include "CalendarKit/Setup/RotationSection.h"

#include "CalendarKit/Setup/FormSection.h"
#include "CalendarKit/Setup/SetupBinder.h"
#include "CalendarKit/Setup/SetupBindings.h"
#include "CalendarKit/Setup/Stepper.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
// Used for the stepper's range and again in setCount(), which can also be called directly with any
// number.
constexpr int kMinDays = 1, kMaxDays = 10;

QString footerFor(qsizetype days) {
    if (days < 2) return QStringLiteral("Same schedule every day? Leave this at 1.");
    return QStringLiteral("Schools with a rotation (like Day 1–4 or A/B days) move to the next day on every "
                          "school day. Days off are skipped. If the count ever gets off, pick a day on the "
                          "Calendar and set its rotation day.");
}
} // namespace

RotationSection::RotationSection(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_binder(new SetupBinder(this)) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    m_section = new FormSection(QStringLiteral("Rotation"), this);
    col->addWidget(m_section);

    auto *countRow = new QWidget;
    auto *line = new QHBoxLayout(countRow);
    line->setContentsMargins(0, 0, 0, 0);
    m_countLabel = new Label(QString(), textFont(TextStyle::body), HVN::ink(), countRow);
    line->addWidget(m_countLabel);
    line->addStretch(1);
    m_stepper = new Stepper(countRow);
    m_stepper->setRange(kMinDays, kMaxDays);
    m_stepper->setNames(QStringLiteral("Fewer days in the rotation"),
                        QStringLiteral("More days in the rotation"));
    line->addWidget(m_stepper);
    m_section->body()->addWidget(countRow);
    connect(m_stepper, &Stepper::stepped, this, &RotationSection::setCount);

    m_names = new QWidget;
    m_namesLayout = new QVBoxLayout(m_names);
    m_namesLayout->setContentsMargins(0, 0, 0, 0);
    m_namesLayout->setSpacing(10);
    m_section->body()->addWidget(m_names);

    m_firstPicker = new QComboBox;
    m_firstPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_firstPicker->setMinimumWidth(120);
    m_pickerRow = m_section->addRow(QStringLiteral("The first day of school is"), m_firstPicker);
    m_binder->custom(m_firstPicker, [this] {
        // The choices follow the names; the binding below picks among them.
        const auto &setup = m_store.data().setup;
        const QStringList names = setup ? setup->rotation : QStringList();
        QStringList shown;
        for (int i = 0; i < m_firstPicker->count(); ++i)
            shown.append(m_firstPicker->itemText(i));
        // With an equal count only changed texts are replaced. The selection stays, and each
        // item's data still equals its position.
        if (shown.size() == names.size()) {
            const QSignalBlocker block(m_firstPicker);
            for (int i = 0; i < names.size(); ++i)
                if (shown.at(i) != names.at(i)) m_firstPicker->setItemText(i, names.at(i));
            return;
        }
        // Clearing and filling move the current index, since the first item added to an empty
        // combo box becomes current. Unblocked, those moves could be taken for the user's choice
        // and written to the store.
        const QSignalBlocker block(m_firstPicker);
        m_firstPicker->clear();
        for (int i = 0; i < names.size(); ++i)
            m_firstPicker->addItem(names.at(i), i);
        // Leaves nothing selected, so the stored first day is what decides the selection, not the
        // item that happened to be added first.
        m_firstPicker->setCurrentIndex(-1);
    });
    m_binder->choice(m_firstPicker, bind(store, &SchoolSetup::firstRotation, 0));

    connect(&store, &CalendarStore::dataChanged, this, &RotationSection::refresh);
    refresh();
}

// isHidden() tells only whether the widget itself was hidden, so the answer is right even before
// the window is on screen, when isVisible() would be false.
bool RotationSection::showsNames() const {
    return !m_names->isHidden() && !m_pickerRow->isHidden();
}

// The whole step is one store update. Taking the last of A, B, C, D while the first day is D
// (index 3) records name D, before 3, after 2 and left A, B, C. Adding a day then returns D and
// sets the index from 2 back to 3.
void RotationSection::setCount(int count) {
    m_store.update([this, count](SchoolSetup &s) {
        const int n = std::clamp(count, kMinDays, kMaxDays);
        while (s.rotation.size() < n) {
            // + right after − is a mis-click undone: the day comes back with its name and, unless the
            // student picked another since, as the first day again; otherwise every label of the
            // year would shift by a day.
            if (!m_dropped.isEmpty() && m_dropped.last().left == s.rotation) {
                const Dropped day = m_dropped.takeLast();
                s.rotation.append(day.name);
                if (s.firstRotation == day.firstAfter) s.firstRotation = day.firstBefore;
                continue;
            }
            // The list no longer matches what the last removal left, for example because a day was
            // renamed. Older records rest on that same state, so all are dropped and a numbered
            // day is added: after two days comes "Day 3".
            m_dropped.clear();
            s.rotation.append(QStringLiteral("Day ") + QString::number(s.rotation.size() + 1));
        }
        // Records one entry per day even when the count falls by several, so they can be put back
        // one at a time in reverse order.
        while (s.rotation.size() > n) {
            Dropped day{s.rotation.takeLast(), s.firstRotation, 0, {}};
            // The list has already lost its last name here, so size minus 1 is the new last index.
            // What the clamp gives is kept as firstAfter, which later shows whether another first
            // day was picked.
            s.firstRotation = std::min(s.firstRotation, int(s.rotation.size()) - 1);
            day.firstAfter = s.firstRotation;
            day.left = s.rotation;
            m_dropped.append(std::move(day));
        }
        // Also covers a call in which neither loop ran but the stored index lies past the end.
        s.firstRotation = std::min(s.firstRotation, n - 1);
    });
}

void RotationSection::rebuildNames(int count) {
    for (QLineEdit *field : std::as_const(m_nameFields)) {
        // Relies on the row made by FormSection::row() being the field's direct parent; removing
        // the row takes its caption along. Deletion is deferred, so the row is hidden at once.
        QWidget *row = field->parentWidget();
        m_namesLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_nameFields.clear();
    for (int i = 0; i < count; ++i) {
        auto *field = new QLineEdit;
        field->setMinimumWidth(180);
        m_namesLayout->addWidget(FormSection::row(
            QStringLiteral("Name of rotation day ") + QString::number(i + 1), field, m_names));
        m_nameFields.append(field);
        CalendarStore *store = &m_store;
        // Both lambdas hold the store and a fixed index, not the field or this section. Reading an
        // index the list doesn't have gives an empty text.
        m_binder->field(field, Binding<QString>{[store, i] {
                                                    const auto &setup = store->data().setup;
                                                    return setup ? at(setup->rotation, i).value_or(QString())
                                                                 : QString();
                                                },
                                                [store, i](const QString &text) {
                                                    store->update([&](SchoolSetup &s) {
                                                        // A write for a day that has since been removed is
                                                        // ignored instead of going past the end of the list.
                                                        if (i < s.rotation.size()) s.rotation[i] = text;
                                                    });
                                                }});
    }
}

// Without a setup the section is hidden and the count is 0, which also removes the name fields.
void RotationSection::refresh() {
    const auto &setup = m_store.data().setup;
    m_section->setVisible(setup.has_value());
    const int days = setup ? int(setup->rotation.size()) : 0;
    m_countLabel->setText(QStringLiteral("Days in the rotation: ") + QString::number(days));
    m_stepper->setValue(days);
    m_section->setFooter(footerFor(days));
    const int fields = days >= 2 ? days : 0;
    // Compares numbers only, so typing a name, which changes the store too, doesn't replace the
    // field being typed in.
    if (fields != m_nameFields.size()) rebuildNames(fields);
    m_names->setVisible(days >= 2);
    m_pickerRow->setVisible(days >= 2);
    // Comes after any rebuild so that new name fields, just bound and still empty, are filled in
    // the same pass.
    m_binder->refresh();
}

} // namespace CalendarKit
