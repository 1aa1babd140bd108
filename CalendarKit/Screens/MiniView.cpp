/*
 * Shows one of two faces above a shared row of buttons, depending on whether the store has an
 * engine. The set-up face is made at once; the face for today is built by the first refresh() that
 * finds an engine, and afterwards only hidden or shown. Changes of the engine, the data or the day
 * all run refresh(), which fills in the date, the day's label and the blocks. The buttons pass a
 * tab to the callback given at construction.
 */
#include "CalendarKit/Screens/MiniView.h"

#include "CalendarKit/Engine/ClockTicks.h"
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Screens/BlockList.h"
#include "CalendarKit/Screens/ClassCountdown.h"
#include "CalendarKit/Screens/DueSoon.h"
#include "CalendarKit/Screens/QuickAdd.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Divider.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

// The callback may be empty; the buttons then do nothing.
MiniView::MiniView(CalendarStore &store, Open open, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_open(std::move(open)) {
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(12);

    m_setUpFace = new QWidget(this);
    auto *setUp = new QVBoxLayout(m_setUpFace);
    setUp->setContentsMargins(0, 0, 0, 0);
    setUp->setSpacing(12);
    setUp->addWidget(
        new Label(QStringLiteral("Bellquill"), textFont(TextStyle::headline), HVN::ink(), m_setUpFace));
    auto *sentence = new Label(QStringLiteral("Set up your school to see your classes and a countdown here."),
                               textFont(TextStyle::body), HVN::muted(), m_setUpFace);
    sentence->setWordWrap(true);
    setUp->addWidget(sentence);
    col->addWidget(m_setUpFace);

    auto *buttons = new QHBoxLayout;
    m_openButton = new ActionButton(QStringLiteral("Open in Halvenor"), ActionButton::Kind::prominent, this);
    m_openButton->setSymbol(QStringLiteral("arrow.up.forward.app"));
    connect(m_openButton, &QAbstractButton::clicked, this, [this] {
        // Decided at the press: the set-up may have appeared since the card was drawn.
        const Open open = m_open; // the call may close the pop-up and delete this view
        if (open) open(m_store.engine() ? CalTab::calendar : CalTab::today);
    });
    buttons->addWidget(m_openButton);
    buttons->addStretch();
    m_setUpButton = new ActionButton(QStringLiteral("Set Up"), ActionButton::Kind::standard, this);
    connect(m_setUpButton, &QAbstractButton::clicked, this, [this] {
        // Copied for the same reason as above: the function must outlive this view while it runs.
        const Open open = m_open;
        if (open) open(CalTab::setup);
    });
    buttons->addWidget(m_setUpButton);
    col->addLayout(buttons);
    // Given more room than it needs (a tall pop-up), the card keeps to the top.
    col->addStretch(1);

    connect(&store, &CalendarStore::engineChanged, this, &MiniView::refresh);
    connect(&store, &CalendarStore::dataChanged, this, &MiniView::refresh);
    // A new day, however it came, brings a new date, kind of day and block list.
    connect(&ClockTicks::shared(), &ClockTicks::dayChanged, this, &MiniView::refresh);
    refresh();
}

// Called once, from refresh(), so the members set here are null until an engine has been seen. The
// texts and the block list start empty and are filled by the same refresh().
void MiniView::buildToday() {
    m_todayFace = new QWidget(this);
    auto *col = new QVBoxLayout(m_todayFace);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto *head = new QHBoxLayout;
    m_date = new Label(QString(), textFont(TextStyle::headline), HVN::ink(), m_todayFace);
    head->addWidget(m_date);
    head->addStretch();
    m_dayLabel = new Label(QString(), textFont(TextStyle::body), HVN::muted(), m_todayFace);
    head->addWidget(m_dayLabel);
    col->addLayout(head);

    m_countdown = new ClassCountdown(m_store, true, m_todayFace);
    col->addWidget(m_countdown);
    m_blocks = new BlockList(m_store, DayInfo{}, true, true, m_todayFace);
    col->addWidget(m_blocks);
    col->addWidget(new Divider(m_todayFace));
    col->addWidget(
        new Label(QStringLiteral("Homework"), textFont(TextStyle::headline), HVN::ink(), m_todayFace));
    m_quickAdd = new QuickAdd(m_store, m_todayFace);
    col->addWidget(m_quickAdd);
    m_dueSoon = new DueSoon(m_store, 3, m_todayFace);
    col->addWidget(m_dueSoon);

    // The constructor put the set-up face at index 0 and the buttons after it, so index 1 places
    // this face between them. The cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, m_todayFace);
}

void MiniView::refresh() {
    const auto engine = m_store.engine();
    m_setUpFace->setVisible(!engine);
    if (!engine) {
        // The face is kept when the set-up goes away, so its widgets are there again if an engine
        // comes back.
        if (m_todayFace) m_todayFace->setVisible(false);
        return;
    }
    // Has to come before the lines below, which use the labels and the block list without a null
    // check.
    if (!m_todayFace) buildToday();
    m_todayFace->setVisible(true);
    const Day today = Day::today();
    const DayInfo info = engine->info(today);
    m_date->setText(today.formatted(QStringLiteral("EEEEMMMd")));
    QString dayLabel;
    // A day off is tested first, so it reads "No school" even if it carries a rotation name. On
    // other days the rotation name wins, and the label of the kind stands in when there is none.
    if (info.kind == DayKind::off)
        dayLabel = QStringLiteral("No school");
    else
        dayLabel = info.rotationName.value_or(label(info.kind));
    m_dayLabel->setText(dayLabel);
    m_blocks->setInfo(info);
    // Hiding the list is also what makes blockList() return null on such a day.
    m_blocks->setVisible(info.isSchool());
}

// Null before the face for today is built, on days without school, and while the set-up face
// shows, because isVisibleTo() also takes the hidden parent into account.
BlockList *MiniView::blockList() const {
    return m_blocks && m_blocks->isVisibleTo(this) ? m_blocks : nullptr;
}

bool MiniView::showsSetUpFace() const {
    return m_setUpFace->isVisibleTo(this);
}

// Empty until the first refresh() with an engine. While the face for today is hidden, this is
// still the text last set.
QString MiniView::dateText() const {
    return m_date ? m_date->fullText() : QString();
}

QString MiniView::dayLabelText() const {
    return m_dayLabel ? m_dayLabel->fullText() : QString();
}

} // namespace CalendarKit
