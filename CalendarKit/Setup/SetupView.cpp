/*
 * Builds the scrolling set-up form and keeps its outline in step with the store. The constructor
 * makes the fixed parts, the preset offer and the start-over row, around an empty column that
 * rebuild() fills with sections. Each dataChanged from the store runs refresh(), which works out
 * the mode, rebuilds the column only if that changed and shows or hides the offer. The buttons
 * change nothing on screen themselves: they ask, edit the store and leave the rest to that signal.
 */
#include "CalendarKit/Setup/SetupView.h"

#include "CalendarKit/Engine/Presets.h"
#include "CalendarKit/Setup/BellSection.h"
#include "CalendarKit/Setup/ClassesSection.h"
#include "CalendarKit/Setup/Confirm.h"
#include "CalendarKit/Setup/DatesSection.h"
#include "CalendarKit/Setup/PrefsSection.h"
#include "CalendarKit/Setup/RotationSection.h"
#include "CalendarKit/Setup/SchoolSection.h"
#include "CalendarKit/Setup/SchoologySection.h"
#include "CalendarKit/Setup/ShareSection.h"
#include "CalendarKit/Setup/YourClassesSection.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Card.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/TextStyle.h"
#include "ThemeKit/WheelGuard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

// refresh() compares this with the stored school name to decide whether to offer the preset. It
// must match the name the preset itself carries, or the offer would stay up after being accepted.
const QString SetupView::presetName = QStringLiteral("Tarrowby High School");

namespace {
constexpr int kSectionSpacing = 22;

QVBoxLayout *column(QWidget *w) {
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(kSectionSpacing);
    return col;
}
} // namespace

// The closing refresh() needs the form, the offer and the section column, so it comes after all of
// them are made.
SetupView::SetupView(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("setupForm"));
    m_formLayout = new QVBoxLayout(m_form);
    m_formLayout->setContentsMargins(24, 20, 24, 24);
    m_formLayout->setSpacing(kSectionSpacing);
    m_scroll->setWidget(m_form);
    // The page's own background shows through the scroll area.
    m_scroll->viewport()->setAutoFillBackground(false);
    // This has to follow setWidget(), which turns the form's background filling on.
    m_form->setAutoFillBackground(false);

    // 1. The preset offer.
    auto *offerCard = new Card(m_form, 12, 10);
    m_offer = offerCard;
    auto *offerLine = new QHBoxLayout;
    auto *offerText = new QVBoxLayout;
    offerText->setSpacing(2);
    offerText->addWidget(new Label(QStringLiteral("Go to Tarrowby High School?"),
                                   textFont(TextStyle::headline), HVN::ink(), offerCard));
    auto *offerCaption =
        new Label(QStringLiteral(
                      "Get the official 2026–27 bell times, Advisory, lunch waves, the A–D rotation, and the "
                      "school’s calendar of days off and special days."),
                  textFont(TextStyle::caption), HVN::muted(), offerCard);
    offerCaption->setWordWrap(true);
    offerText->addWidget(offerCaption);
    offerLine->addLayout(offerText, 1);
    m_presetButton = new ActionButton(QStringLiteral("Use Tarrowby High School 2026–27"),
                                      ActionButton::Kind::prominent, offerCard);
    offerLine->addWidget(m_presetButton);
    offerCard->body()->addLayout(offerLine);
    m_formLayout->addWidget(m_offer);
    connect(m_presetButton, &QAbstractButton::clicked, this, &SetupView::useTarrowby);

    // 2.–5. The set-up's own sections, days off, sharing and preferences, made by rebuild() only
    // while there is a set-up.
    m_own = new QWidget(m_form);
    m_ownLayout = column(m_own);
    m_formLayout->addWidget(m_own);

    // 6. Starting over.
    auto *resetCard = new Card(m_form, 12, 10);
    m_resetRow = resetCard;
    auto *resetLine = new QHBoxLayout;
    m_resetPreset = new ActionButton(QStringLiteral("Start over with Tarrowby High School…"),
                                     ActionButton::Kind::standard, resetCard);
    m_resetBlank = new ActionButton(QStringLiteral("Set up a different school…"),
                                    ActionButton::Kind::standard, resetCard);
    resetLine->addWidget(m_resetPreset);
    resetLine->addWidget(m_resetBlank);
    resetLine->addStretch(1);
    resetCard->body()->addLayout(resetLine);
    m_formLayout->addWidget(m_resetRow);
    m_formLayout->addStretch(1);
    connect(m_resetPreset, &QAbstractButton::clicked, this, [this] { confirmReset(false); });
    connect(m_resetBlank, &QAbstractButton::clicked, this, [this] { confirmReset(true); });

    connect(&store, &CalendarStore::dataChanged, this, &SetupView::refresh);
    refresh();
    WheelGuard::guard(this);
}

// Showing the tab or changing its font, style or palette can alter the heights inside the form, so
// each of these queues a settle. The event still goes on to QWidget.
bool SetupView::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
        scheduleSettle();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// The flag folds a burst of changes into one pass: five calls before the event loop runs again
// queue a single settle(). The timer is bound to this view, so nothing runs once the view is gone.
void SetupView::scheduleSettle() {
    if (m_settleQueued) return;
    m_settleQueued = true;
    QTimer::singleShot(0, this, &SetupView::settle);
}

void SetupView::settle() {
    // Cleared before the walk, so that a change raised during it can queue another pass.
    m_settleQueued = false;
    // findChildren goes down through all levels, so rows deep inside a section are reached as well
    // as the sections themselves.
    const QList<QWidget *> all = m_form->findChildren<QWidget *>();
    for (QWidget *w : all)
        w->updateGeometry();
}

// Drops the present sections and makes the set for the given mode: none without a set-up,
// otherwise five in the mode's order plus the three both modes end with, eight in all. Anything
// held only in the old widgets, such as a half-pasted code, is lost, which is why refresh() calls
// this only on a change of mode.
void SetupView::rebuild(Mode mode) {
    for (QWidget *s : std::as_const(m_ownSections)) {
        m_ownLayout->removeWidget(s);
        // Once out of the layout the old section is still a child of m_own and would stay painted
        // until it is deleted, so it is hidden at once. Deletion waits for the event loop because
        // the change may have come from a control inside this very section, whose handler is still
        // running.
        s->hide();
        s->deleteLater();
    }
    m_ownSections.clear();
    m_mode = mode;
    // m_mode starts as none, so this flag is what tells a first refresh() without a set-up from a
    // later one.
    m_built = true;
    if (mode == Mode::none) return;
    if (mode == Mode::periodNumbers)
        m_ownSections = {new YourClassesSection(m_store, m_own), new SchoologySection(m_store, m_own),
                         new SchoolSection(m_store, m_own), new RotationSection(m_store, m_own),
                         new BellSection(m_store, m_own)};
    else
        m_ownSections = {new SchoolSection(m_store, m_own), new RotationSection(m_store, m_own),
                         new BellSection(m_store, m_own), new ClassesSection(m_store, m_own),
                         new SchoologySection(m_store, m_own)};
    m_ownSections += {new DatesSection(m_store, m_own), new ShareSection(m_store, m_own),
                      new PrefsSection(m_store, m_own)};
    for (QWidget *s : std::as_const(m_ownSections)) {
        m_ownLayout->addWidget(s);
        // A child made while its parent is already on screen starts out hidden.
        s->show();
    }
}

QList<QWidget *> SetupView::sections() const {
    QList<QWidget *> list;
    if (!m_store.data().setup) return list;
    // isHidden() asks whether the offer itself was hidden, so the answer is right even while the
    // whole tab is off screen, where isVisible() would be false.
    if (!m_offer->isHidden()) list.append(m_offer);
    list += m_ownSections;
    list.append(m_resetRow);
    return list;
}

void SetupView::useTarrowby() {
    // The view may be destroyed while the question is open. The guard is tested before m_store is
    // touched, since a member read through a dead view would be invalid.
    const QPointer<SetupView> self(this);
    const bool use = Confirm::ask(
        this, QStringLiteral("Use Tarrowby High School 2026–27?"),
        QStringLiteral(
            "This replaces your bell times, rotation, and days off with Tarrowby High School’s official "
            "2026–27 schedule. Your homework stays. Then type your 8 classes under Your classes."),
        QStringLiteral("Use Tarrowby High School"));
    if (!self || !use) return;
    // Only the setup member is assigned; the rest of the data stays as it is.
    m_store.edit([](AppData &data) { data.setup = Presets::tarrowbyHigh(); });
}

// Works like useTarrowby(), with the wording and the new set-up both chosen by `blank`. A blank
// start takes today's date when the edit is made, after the answer, not when the question opened.
void SetupView::confirmReset(bool blank) {
    const QPointer<SetupView> self(this);
    const bool reset =
        blank ? Confirm::ask(
                    this, QStringLiteral("Set up a different school?"),
                    QStringLiteral("You’ll start from a blank school and type in its bell times, classes, "
                                   "and days off. Your homework list stays."),
                    QStringLiteral("Start Over"))
              : Confirm::ask(
                    this, QStringLiteral("Start over with Tarrowby High School?"),
                    QStringLiteral("This puts back Tarrowby High School’s official 2026–27 schedule and "
                                   "clears your classes. Your homework list stays."),
                    QStringLiteral("Start Over"));
    if (!self || !reset) return;
    m_store.edit([blank](AppData &data) {
        data.setup = blank ? SchoolSetup::starter(Day::today()) : Presets::tarrowbyHigh();
    });
}

// Safe to call at any time, as it derives everything from the store. Moving from one set-up to
// another of the same mode keeps the section widgets, and with them the focus and scroll position;
// a set-up that comes, goes or switches mode replaces them.
void SetupView::refresh() {
    const auto &setup = m_store.data().setup;
    const Mode mode = !setup                       ? Mode::none
                      : setup->usesPeriodNumbers() ? Mode::periodNumbers
                                                   : Mode::typedClasses;
    if (!m_built || mode != m_mode) rebuild(mode);
    // Without a set-up the tab shows nothing at all.
    m_form->setVisible(setup.has_value());
    // Changing the school's name away from the preset's brings the offer back, even if all else
    // still matches the preset.
    m_offer->setVisible(setup && setup->schoolName != presetName);
    scheduleSettle();
}

} // namespace CalendarKit
