/*
 * Turns the engine's state at one instant into a card of rows. A timer tick, a new engine or the
 * card being shown leads to refresh(), which asks the store's engine for a Now value; display()
 * then picks the rows and texts for it. The widgets are built once in the constructor and
 * afterwards shown, hidden and refilled. The same pass sets the screen reader's text, and
 * m_spokenWhat carries over between passes to tell a new state from a later second of the same
 * one.
 */
#include "CalendarKit/Screens/ClassCountdown.h"

#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Engine/Engine.h"
#include "CalendarKit/Screens/BoundaryTimer.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/DigitsLabel.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/ProgressTrack.h"
#include "ThemeKit/TextStyle.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
QFont stateFont() {
    QFont f = HVNFont::mono(11, QFont::Medium);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    return f;
}

// display() runs at each tick while the card is visible, so an equal font is not set again and the
// label is spared needless font handling.
void setFontIfChanged(QWidget *w, const QFont &f) {
    if (w->font() != f) w->setFont(f);
}

QString nextSchoolText(const Day &day) {
    return QStringLiteral("Next school day: ") + day.formatted(QStringLiteral("EEEEMMMMd"));
}
} // namespace

ClassCountdown::ClassCountdown(CalendarStore &store, bool compact, QWidget *parent)
    : Card(parent, compact ? 14 : 20, 20)
    , m_store(store)
    , m_compact(compact)
    , m_timer(new BoundaryTimer(BoundaryTimer::Unit::second, this)) {
    setFill(HVN::surface2());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QVBoxLayout *col = body();
    col->setSpacing(6);

    m_plain = new Label(QStringLiteral("Set up your school to see your classes."), textFont(TextStyle::body),
                        HVN::ink(), this);
    m_plain->setWordWrap(true);
    col->addWidget(m_plain);

    m_stateRow = new QWidget(this);
    auto *stateRow = new QHBoxLayout(m_stateRow);
    stateRow->setContentsMargins(0, 0, 0, 0);
    m_state = new Label(QString(), stateFont(), HVN::highlight(), m_stateRow);
    m_state->setUpperCase(true);
    m_state->setElideMode(Qt::ElideRight);
    stateRow->addWidget(m_state, 1);
    m_percent = new Label(QString(), textFont(TextStyle::caption, QFont::DemiBold), HVN::ink().opacity(0.85),
                          m_stateRow);
    stateRow->addWidget(m_percent);
    col->addWidget(m_stateRow);

    m_title = new Label(QString(), textFont(TextStyle::title, QFont::Bold), HVN::ink(), this);
    col->addWidget(m_title);

    m_clockRow = new QWidget(this);
    auto *clockRow = new QHBoxLayout(m_clockRow);
    clockRow->setContentsMargins(0, 0, 0, 0);
    clockRow->setSpacing(6);
    m_clock = new DigitsLabel(HVNFont::sans(compact ? 44 : 64, QFont::Medium), HVN::ink(), m_clockRow);
    clockRow->addWidget(m_clock, 0, Qt::AlignBottom);
    m_tail = new Label(QString(), textFont(TextStyle::title3), HVN::ink().opacity(0.8), m_clockRow);
    m_tail->setElideMode(Qt::ElideRight);
    // Both texts sit on one baseline.
    const int lift =
        int(std::lround(QFontMetricsF(m_clock->font()).descent() - QFontMetricsF(m_tail->font()).descent()));
    // Both widgets are aligned at the bottom, so the larger font's deeper descent would leave the
    // tail too low. With descents of 14 and 5 the tail gets a bottom margin of 9, which raises its
    // text to the clock's baseline. A negative difference counts as 0.
    m_tail->setContentsMargins(0, 0, 0, std::max(0, lift));
    clockRow->addWidget(m_tail, 1, Qt::AlignBottom);
    col->addWidget(m_clockRow);

    m_progress = new ProgressTrack(this);
    col->addWidget(m_progress);

    m_line = new Label(QString(), textFont(TextStyle::callout), HVN::ink().opacity(0.85), this);
    m_line->setWordWrap(true);
    col->addWidget(m_line);

    // Off screen nothing is drawn: the next showing catches up.
    connect(m_timer, &BoundaryTimer::tick, this, [this](const QDateTime &at) {
        if (isVisible()) refresh(at);
    });
    // Not tied to visibility, unlike the tick: a new set-up reaches a hidden card at once.
    connect(&store, &CalendarStore::engineChanged, this, [this] { refresh(Clock::now()); });
    // Needs the rows above to exist, since display() writes to them whatever the state is.
    refresh(Clock::now());
    m_timer->start();
}

QString ClassCountdown::spokenTime(int seconds) {
    const int s = std::max(seconds, 0);
    const auto part = [](int n, const char *one, const char *many) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    QStringList parts;
    if (s >= 3600) parts << part(s / 3600, "hour", "hours");
    // Parts that are zero are left out: 3605 seconds is 1 hour, 3605 / 60 % 60 = 0 minutes and 5
    // seconds, so "1 hour 5 seconds". The next line makes an exception for zero in total, so the
    // text is never empty.
    if (s / 60 % 60) parts << part(s / 60 % 60, "minute", "minutes");
    if (s % 60 || s == 0) parts << part(s % 60, "second", "seconds");
    return parts.join(QLatin1Char(' '));
}

QString ClassCountdown::clock(int seconds) {
    const int s = std::max(seconds, 0);
    // Hours appear from 3600 on. 3907 seconds gives 3907 / 3600 = 1, 65 % 60 = 5 and 3907 % 60 =
    // 7, shown as "1:05:07"; minutes are padded to two digits just in that form.
    if (s < 3600) return QString::asprintf("%d:%02d", s / 60, s % 60);
    return QString::asprintf("%d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
}

int ClassCountdown::percent(double progress) {
    // The cast cuts towards zero: 0.999 gives 99, so a class still running is not rounded up to
    // 100.
    return int(progress * 100);
}

void ClassCountdown::refresh(const QDateTime &at) {
    const auto engine = m_store.engine();
    // A store without an engine is shown as the no-set-up state, so display() needs no case for a
    // missing engine.
    display(engine ? engine->now(at) : Now(Now::NoSetup{}));
}

void ClassCountdown::display(const Now &now) {
    // Which rows this state has, and their texts.
    bool plain = false, stateRow = false, title = false, clockRow = false, progress = false;
    QString state, percentText, titleText, clockText, tail, line;
    // What a screen reader reads: what is counted down and the time in words. `what` changes only
    // with the state, never with the clock, so a tick is not announced.
    QString spoken, what;
    QFont lineFont = textFont(TextStyle::callout);
    HVNColor lineColor = HVN::ink().opacity(0.85);

    // Each branch fills in just what its state uses. Flags left false and texts left empty hide
    // their widgets below, so nothing of the previous state stays on the card.
    if (now.is<Now::NoSetup>()) {
        plain = true;
        spoken = what = m_plain->fullText();
    } else if (const auto *s = now.as<Now::NoSchool>()) {
        stateRow = title = true;
        state = QStringLiteral("Day off");
        titleText = QStringLiteral("No classes today");
        // Without a known next school day the line stays empty, and its label is hidden.
        if (s->next) line = nextSchoolText(*s->next);
        lineFont = textFont(TextStyle::body);
        lineColor = HVN::ink().opacity(0.8);
        spoken = what = state + QStringLiteral(", ") + titleText;
    } else if (const auto *s = now.as<Now::Before>()) {
        stateRow = clockRow = true;
        state = QStringLiteral("School starts in");
        clockText = clock(s->secondsLeft);
        line = QStringLiteral("First up: ") + s->first.title() + QStringLiteral(" at ") +
               Period::time(s->first.period.start);
        lineFont = textFont(TextStyle::body);
        what = state;
        spoken = state + QLatin1Char(' ') + spokenTime(s->secondsLeft);
    } else if (const auto *s = now.as<Now::During>()) {
        stateRow = clockRow = progress = true;
        state = s->block.title();
        percentText = QString::number(percent(s->progress)) + QStringLiteral("% done");
        clockText = clock(s->secondsLeft);
        tail = QStringLiteral("left");
        // The optional parts are skipped rather than left blank, so the separators stay right: a
        // block without a subtitle and with no next block shows its time range alone.
        QStringList parts;
        if (const auto sub = s->block.subtitle()) parts.append(*sub);
        parts.append(s->block.period.range());
        if (s->next) parts.append(QStringLiteral("Next: ") + s->next->title());
        line = parts.join(QStringLiteral(" · "));
        // Set in this state alone. The bar keeps its old value while hidden, which is why
        // progress() checks visibility before it reads the value.
        m_progress->setValue(s->progress);
        // The block's id, not its title: two blocks in a row with the same title still count as a
        // change and are announced.
        what = s->block.id;
        spoken = state + QStringLiteral(", ") + spokenTime(s->secondsLeft) + QStringLiteral(" left");
    } else if (const auto *s = now.as<Now::Between>()) {
        stateRow = clockRow = true;
        state = QStringLiteral("Between classes");
        clockText = clock(s->secondsLeft);
        tail = QStringLiteral("until ") + s->next.title();
        line = s->next.period.range();
        // The next block's id is part of it, so one break differs from another although the state
        // text is the same.
        what = state + s->next.id;
        spoken = state + QStringLiteral(", ") + spokenTime(s->secondsLeft) + QLatin1Char(' ') + tail;
    } else if (const auto *s = now.as<Now::After>()) {
        stateRow = title = true;
        state = QStringLiteral("After school");
        titleText = QStringLiteral("Classes are over");
        if (s->nextSchool) line = nextSchoolText(*s->nextSchool);
        lineFont = textFont(TextStyle::body);
        lineColor = HVN::ink().opacity(0.8);
        spoken = what = state + QStringLiteral(", ") + titleText;
    }

    // Texts are set even on rows that are hidden, which clears what an earlier state left there.
    m_plain->setVisible(plain);
    m_stateRow->setVisible(stateRow);
    m_state->setText(state);
    m_percent->setText(percentText);
    m_percent->setVisible(!percentText.isEmpty());
    m_title->setVisible(title);
    m_title->setText(titleText);
    m_clockRow->setVisible(clockRow);
    m_clock->setText(clockText);
    m_tail->setText(tail);
    m_tail->setVisible(!tail.isEmpty());
    m_progress->setVisible(progress);
    m_line->setVisible(!line.isEmpty());
    m_line->setText(line);
    setFontIfChanged(m_line, lineFont);
    m_line->setColor(lineColor);

    QStringList more;
    if (!percentText.isEmpty()) more << percentText;
    if (!line.isEmpty()) more << line;
    // The first display is silent, as m_spokenWhat is still null. Going from a break to a class
    // changes `what` and is announced; the next tick of that class has the same block id and is
    // not.
    const bool announce = !m_spokenWhat.isNull() && what != m_spokenWhat;
    // A null string is stored as an empty one, because null is kept to mean that nothing has been
    // displayed yet.
    m_spokenWhat = what.isNull() ? QStringLiteral("") : what;
    // The main sentence goes in as `spoken`; the percentage and the detail line follow as extra
    // text, joined into sentences.
    Accessibility::setReading(this, spoken, more.join(QStringLiteral(". ")), announce);
}

QString ClassCountdown::spoken() const {
    // Qt's query takes a non-const object, hence the cast; the interface is just read here.
    // Without an interface the result is an empty string.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(const_cast<ClassCountdown *>(this));
    return read ? read->text(QAccessible::Name) : QString();
}

void ClassCountdown::paintEvent(QPaintEvent *event) {
    // The card paints first, so the focus ring lies on top of its fill.
    Card::paintEvent(event);
    if (!hasFocus()) return;
    QPainter p(this);
    FocusRing::paint(p, this, QRectF(rect()), radius());
}

QStringList ClassCountdown::texts() const {
    QStringList out;
    const auto add = [&](const QWidget *w, const QString &text) {
        // isVisibleTo() asks whether the row would show if the card did, so the list is right even
        // while the card itself is hidden or not yet shown.
        if (w->isVisibleTo(this) && !text.isEmpty()) out.append(text);
    };
    add(m_plain, m_plain->fullText());
    add(m_state, m_state->fullText().toUpper());
    add(m_percent, m_percent->fullText());
    add(m_title, m_title->fullText());
    add(m_clock, m_clock->text());
    add(m_tail, m_tail->fullText());
    add(m_line, m_line->fullText());
    return out;
}

std::optional<double> ClassCountdown::progress() const {
    if (!m_progress->isVisibleTo(this)) return std::nullopt;
    return m_progress->value();
}

void ClassCountdown::showEvent(QShowEvent *event) {
    Card::showEvent(event);
    // Ticks are ignored while the card is hidden, so without this it would show an old time until
    // the next tick.
    refresh(Clock::now());
}

} // namespace CalendarKit
