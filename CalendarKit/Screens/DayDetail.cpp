/*
 * Shows one day in a scrolling pane and lets the user change its kind, reason, rotation day and
 * bell times. refresh() is the one place that fills the widgets: it reads the store and its
 * engine, then hides the parts that don't apply. The edit methods go the other way and write the
 * user's choice to the store, whose change signals lead back to refresh(). Pickers react to
 * `activated`, which Qt sends for a user's choice and not for an index set by code, so filling
 * them writes nothing back.
 */
#include "CalendarKit/Screens/DayDetail.h"

#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Screens/BlockList.h"
#include "CalendarKit/Screens/HomeworkLineList.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Divider.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"
#include "ThemeKit/WheelGuard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
// A picker with its title to the left, as the system draws a labelled pop-up.
QWidget *pickerRow(const QString &title, QComboBox *picker, QWidget *parent) {
    // Takes over a picker made without a parent: the row becomes its owner. The constructor later
    // finds the title with findChild(), so the row should hold one Label.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new Label(title, textFont(TextStyle::body), HVN::ink(), row));
    picker->setParent(row);
    picker->setAccessibleName(title);
    // The width follows the minimum length set below and not the longest entry, so a long schedule
    // name can't widen the pane.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(8);
    layout->addWidget(picker, 1);
    return row;
}

// Refills a picker only when its options changed, so an open or focused picker is left alone.
void setOptions(QComboBox *picker, const QList<std::pair<QString, QVariant>> &options) {
    // Compares both text and data, since a renamed entry and a changed id each need a refill. A
    // refill loses the current choice, so refresh() calls setCurrent() right after.
    bool same = picker->count() == options.size();
    for (int i = 0; same && i < picker->count(); ++i)
        same = picker->itemText(i) == options[i].first && picker->itemData(i) == options[i].second;
    if (same) return;
    const QSignalBlocker block(picker);
    picker->clear();
    for (const auto &[text, data] : options)
        picker->addItem(text, data);
}

void setCurrent(QComboBox *picker, int index) {
    // An index of -1, which findData() returns for a value not in the list, leaves the picker with
    // nothing chosen.
    if (picker->currentIndex() == index) return;
    const QSignalBlocker block(picker);
    picker->setCurrentIndex(index);
}

Label *wrapping(Label *label) {
    label->setWordWrap(true);
    return label;
}
} // namespace

DayDetail::DayDetail(CalendarStore &store, const Day &day, QWidget *parent)
    : QScrollArea(parent)
    , m_store(store)
    , m_day(day) {
    // No Tab stop of its own (no ring to show); the controls on it are.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Always shown, so the width for the content does not jump as the page grows or shrinks from
    // day to day.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Made without a parent; setWidget() below hands it to the scroll area. m_content is a
    // separate widget inside it so that refresh() can hide the whole page content at once.
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(page);
    pageLayout->addWidget(m_content);
    // Takes the spare height, so a short day stays at the top.
    pageLayout->addStretch();

    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(14);

    auto *header = new QVBoxLayout;
    header->setSpacing(2);
    m_date = wrapping(new Label(QString(), textFont(TextStyle::title2, QFont::Bold), HVN::ink(), m_content));
    header->addWidget(m_date);
    m_summary = wrapping(new Label(QString(), textFont(TextStyle::body), HVN::muted(), m_content));
    header->addWidget(m_summary);
    m_reason = wrapping(new Label(QString(), textFont(TextStyle::body), HVN::muted(), m_content));
    header->addWidget(m_reason);
    col->addLayout(header);

    m_blocks = new BlockList(store, currentInfo(), false, false, m_content);
    col->addWidget(m_blocks);

    m_homeworkTitle =
        new Label(QStringLiteral("Homework due"), textFont(TextStyle::headline), HVN::ink(), m_content);
    col->addWidget(m_homeworkTitle);
    m_homework = new HomeworkLineList(store, 14, m_content);
    col->addWidget(m_homework);

    auto *divider = new Divider(m_content);
    col->addWidget(divider);
    auto *editorTitle =
        new Label(QStringLiteral("Change this day"), textFont(TextStyle::headline), HVN::ink(), m_content);
    col->addWidget(editorTitle);

    m_kindPicker = new QComboBox;
    // Each entry carries its kind as data, so the handler does not depend on the order of the
    // entries.
    for (const DayKind kind : allDayKinds())
        m_kindPicker->addItem(label(kind), int(kind));
    connect(m_kindPicker, &QComboBox::activated, this,
            [this](int index) { chooseKind(DayKind(m_kindPicker->itemData(index).toInt())); });
    auto *kindRow = pickerRow(QStringLiteral("Day type"), m_kindPicker, m_content);
    col->addWidget(kindRow);

    m_noteField = new QLineEdit(m_content);
    m_noteField->setPlaceholderText(QStringLiteral("Reason (optional), like “Snow day”"));
    m_noteField->setAccessibleName(QStringLiteral("Reason"));
    // Typing alone saves nothing: the reason is stored on Return or together with a newly chosen
    // kind.
    connect(m_noteField, &QLineEdit::returnPressed, this, &DayDetail::submitNote);
    col->addWidget(m_noteField);

    m_rotationPicker = new QComboBox;
    connect(m_rotationPicker, &QComboBox::activated, this,
            [this](int index) { chooseRotation(m_rotationPicker->itemData(index).toInt()); });
    m_rotationRow = pickerRow(QStringLiteral("Rotation day"), m_rotationPicker, m_content);
    col->addWidget(m_rotationRow);
    m_rotationCaption = wrapping(new Label(QStringLiteral("Changing it also moves the days after it."),
                                           textFont(TextStyle::caption), HVN::muted(), m_content));
    col->addWidget(m_rotationCaption);

    m_schedulePicker = new QComboBox;
    connect(m_schedulePicker, &QComboBox::activated, this,
            [this](int index) { chooseSchedule(QUuid(m_schedulePicker->itemData(index).toString())); });
    m_scheduleRow = pickerRow(QStringLiteral("Bell times"), m_schedulePicker, m_content);
    col->addWidget(m_scheduleRow);

    // These share one condition in refresh(). The rotation and bell time rows are left out because
    // each has a further condition of its own.
    m_editor = {divider, editorTitle, kindRow, m_noteField};

    // The pickers line up under one another, as in a form.
    QList<Label *> titles;
    for (QWidget *row : {kindRow, m_rotationRow, m_scheduleRow})
        titles << row->findChild<Label *>();
    // The widest title sets the width for the three rows, so the pickers start at the same
    // distance from the left.
    int titleWidth = 0;
    for (const Label *title : std::as_const(titles))
        titleWidth = std::max(titleWidth, title->sizeHint().width());
    for (Label *title : std::as_const(titles))
        title->setFixedWidth(titleWidth);

    setWidget(page);
    viewport()->setAutoFillBackground(false);

    connect(&store, &CalendarStore::dataChanged, this, &DayDetail::refresh);
    connect(&store, &CalendarStore::engineChanged, this, &DayDetail::refresh);
    // Comes last because it writes to the widgets made above.
    refresh();
    WheelGuard::guard(this);
}

void DayDetail::setDay(const Day &day) {
    // Setting the same day again keeps a reason that is half typed. A new day clears the field, or
    // the old day's reason could be saved on the new one.
    if (day == m_day) return;
    m_day = day;
    m_noteField->clear();
    refresh();
}

QString DayDetail::note() const {
    return m_noteField->text();
}

QString DayDetail::summary(const DayInfo &info) {
    QStringList parts{label(info.kind)};
    if (info.rotationName) parts << *info.rotationName;
    // Bell times mean nothing on a day off, so the schedule's name is left out there even if the
    // info has one. On another day, "Day 2" and "Late start" follow the kind as " · Day 2 · Late
    // start".
    if (info.schedule && info.kind != DayKind::off) parts << info.schedule->name;
    return parts.join(QStringLiteral(" · "));
}

DayInfo DayDetail::currentInfo() const {
    const auto engine = m_store.engine();
    // Without an engine the info holds just the date, with the other fields at their defaults.
    // That is enough to build the block list before there is a set-up.
    return engine ? engine->info(m_day) : DayInfo{.day = m_day};
}

void DayDetail::chooseKind(DayKind kind) {
    m_store.setKind(kind, m_day, note());
    // A choice that changed nothing (a day off only through the feed) shows the day as it is again.
    refresh();
}

void DayDetail::submitNote() {
    const DayKind kind = currentInfo().kind;
    // Keeps the day's present kind and stores the reason with it. An ordinary school day is
    // skipped, so Return does nothing there until another kind is chosen.
    if (kind != DayKind::school) m_store.setKind(kind, m_day, note());
}

void DayDetail::chooseRotation(int index) {
    const Day day = m_day;
    // Ties this day to a position in the rotation list; the index is the data that refresh()
    // stored with the entry.
    m_store.update([&](SchoolSetup &setup) { setup.anchors.insert(day, index); });
    refresh();
}

void DayDetail::chooseSchedule(const QUuid &id) {
    const Day day = m_day;
    // The override is stored under this day, so the choice is made for one date and the schedule
    // itself is not edited.
    m_store.update([&](SchoolSetup &setup) { setup.scheduleOverride.insert(day, id); });
    refresh();
}

void DayDetail::refresh() {
    const auto engine = m_store.engine();
    const auto &setup = m_store.data().setup;
    m_content->setVisible(engine && setup);
    // The labels may still hold an earlier day's texts here, but m_content is hidden by now. Below
    // this line both the engine and the set-up can be used without a check.
    if (!engine || !setup) return;

    const DayInfo info = engine->info(m_day);
    m_date->setText(m_day.formatted(QStringLiteral("EEEEMMMMd")));
    m_summary->setText(summary(info));
    // A note on a school day or a short day is not shown here.
    const bool showReason = info.note && (info.kind == DayKind::off || info.kind == DayKind::special);
    m_reason->setText(showReason ? *info.note : QString());
    m_reason->setVisible(showReason);

    m_blocks->setInfo(info);
    m_blocks->setVisible(info.isSchool());

    QList<Homework> due;
    // The due date is the one test, and items keep the order they have in the store.
    for (const Homework &item : m_store.data().homework)
        if (item.due == m_day) due << item;
    m_homework->setItems(due);
    m_homeworkTitle->setVisible(!due.isEmpty());
    m_homework->setVisible(!due.isEmpty());

    // Weekends and days outside the school year can be viewed but not changed.
    const bool editable = !m_day.isWeekend() && engine->inYear().contains(m_day);
    for (QWidget *w : std::as_const(m_editor))
        w->setVisible(editable);
    setCurrent(m_kindPicker, m_kindPicker->findData(int(info.kind)));

    // With fewer than two rotation days there is nothing to choose between, so the row and its
    // caption stay hidden.
    const bool rotation = editable && info.isSchool() && setup->rotation.size() >= 2;
    QList<std::pair<QString, QVariant>> names;
    for (int i = 0; i < setup->rotation.size(); ++i)
        names.append({setup->rotation[i], i});
    setOptions(m_rotationPicker, names);
    // A day without a rotation position selects entry 0; with an empty rotation list nothing is
    // found and the picker shows no choice.
    setCurrent(m_rotationPicker, m_rotationPicker->findData(info.rotation.value_or(0)));
    m_rotationRow->setVisible(rotation);
    m_rotationCaption->setVisible(rotation);

    QList<std::pair<QString, QVariant>> schedules;
    for (const BellSchedule &schedule : setup->schedules)
        schedules.append({schedule.name, schedule.id.toString()});
    setOptions(m_schedulePicker, schedules);
    // A day with no schedule of its own falls back to the regular one, so the picker has something
    // to show.
    const QUuid shown = info.schedule ? info.schedule->id : setup->regularID;
    setCurrent(m_schedulePicker, m_schedulePicker->findData(shown.toString()));
    m_scheduleRow->setVisible(editable && info.isSchool());
}

bool DayDetail::showsContent() const {
    // Tells whether the content would show if the pane did, so the answer holds before the pane is
    // first shown.
    return m_content->isVisibleTo(this);
}

bool DayDetail::showsEditor() const {
    // The picker follows the visibility of its row, which refresh() sets along with the rest of
    // m_editor, so this one widget stands for the editor.
    return showsContent() && m_kindPicker->isVisibleTo(this);
}

} // namespace CalendarKit
