/*
 * Keeps a combo box in step with one class's lunch choice through two bindings on a SetupBinder.
 * The first writes the entries from the block's waves and the suggested rule; the second maps the
 * stored choice to an entry and sends a pick to choose(). The two meet in the entries' data: -1
 * stands for no choice, and other values are wave indexes.
 */
#include "CalendarKit/Setup/LunchPicker.h"

#include "CalendarKit/Setup/SetupBinder.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace CalendarKit {

using namespace ThemeKit;

LunchPicker::LunchPicker(CalendarStore &store, const QString &label, int lunchRotation,
                         const QString &lunchBlock, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_label(label)
    , m_rotation(lunchRotation)
    , m_block(lunchBlock)
    , m_binder(new SetupBinder(this)) {
    setFixedWidth(300);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    auto *title = new Label(QStringLiteral("Lunch"), textFont(TextStyle::body), HVN::ink(), this);
    line->addWidget(title);
    m_picker = new QComboBox(this);
    m_picker->setAccessibleName(QStringLiteral("Lunch, Period ") + label);
    // On Linux Qt reads a combo box's value as its name and its label through the label it is the
    // buddy of: that label says whose lunch it is.
    title->setBuddy(m_picker);
    title->setAccessibleName(m_picker->accessibleName());
    line->addWidget(m_picker, 1);
    // The entries follow the waves and the suggestion; the choice below picks among them.
    m_binder->custom(m_picker, [this] {
        const auto &setup = m_store.data().setup;
        if (!setup) return;
        const MyClass cls = setup->myClasses.value(m_label);
        const QList<LunchWave> waves = setup->lunchWaves(m_block);
        const std::optional<LunchRule> rule = setup->suggestedLunch(cls.slot(m_rotation));
        // Entry 0 is the "no choice" entry even when it names a suggested wave, and that wave is
        // listed again below with its start. A suggestion is therefore only shown, not stored. The
        // range check keeps a rule whose wave this block lacks from indexing past the list.
        QStringList texts;
        if (rule && rule->wave >= 0 && rule->wave < waves.size())
            texts.append(waves.at(rule->wave).name + QStringLiteral(" (suggested)"));
        else
            texts.append(QStringLiteral("Pick your lunch…"));
        for (const LunchWave &w : waves)
            texts.append(w.name + QStringLiteral(" · ") + Period::time(w.start));
        m_picker->setToolTip(rule ? QStringLiteral("Suggested because of the class’s department: ") +
                                        rule->label
                                  : QStringLiteral("Pick the lunch wave on your schedule"));
        QStringList shown;
        for (int i = 0; i < m_picker->count(); ++i)
            shown.append(m_picker->itemText(i));
        if (shown == texts) return;
        // Changing the entries moves the current index, and without the blocker those signals
        // could be taken for a pick by the student.
        const QSignalBlocker block(m_picker);
        // With an equal count only the texts are replaced. An entry's data depends on its position
        // alone, so data and selection stay right.
        if (shown.size() == texts.size()) {
            for (int i = 0; i < texts.size(); ++i)
                m_picker->setItemText(i, texts.at(i));
            return;
        }
        m_picker->clear();
        // Three waves give four entries with the data -1, 0, 1 and 2. The selection is then
        // emptied, because addItem selects the first entry of an empty box; the choice binding
        // sets it from the store.
        for (int i = 0; i < texts.size(); ++i)
            m_picker->addItem(texts.at(i), i - 1);
        m_picker->setCurrentIndex(-1);
    });
    m_binder->choice(m_picker, Binding<int>{[this] {
                                                const auto &setup = m_store.data().setup;
                                                if (!setup) return -1;
                                                return setup->myClasses.value(m_label).lunch.value_or(-1);
                                            },
                                            [this](const int &value) { choose(value); }});
}

void LunchPicker::choose(int value) {
    m_store.setClass(m_label, [value](MyClass &cls) {
        if (value < 0)
            cls.lunch.reset();
        else
            cls.lunch = value;
    });
}

void LunchPicker::refresh() {
    m_binder->refresh();
}

} // namespace CalendarKit
