/*
 * Draws one calendar day by hand as a button. The cell keeps the day's info and its homework
 * count; whether it is today, selected or inside the school year is asked afresh from the clock
 * and the store. A click writes the selected day to the store, and the repaint comes back through
 * selectedChanged, so the cell that loses the selection redraws too. Painting and tool tips use
 * the same rectangle methods, so they agree on where things are. Keys that move between days just
 * emit moveFocus() and leave the move to the listener.
 */
#include "CalendarKit/Screens/DayCell.h"

#include "CalendarKit/Engine/ClockTicks.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/Access/ReadingOrder.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/TextStyle.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
constexpr qreal kPadding = 6;
constexpr qreal kRadius = 8;
constexpr int kMinHeight = 62;

// Today's number is bold and so wider; numberRect() must measure with the same font that
// paintEvent() draws with.
QFont numberFont(bool today) {
    return textFont(TextStyle::callout, today ? QFont::Bold : QFont::Normal);
}

QFont badgeFont() {
    return textFont(TextStyle::caption2, QFont::Bold);
}
} // namespace

DayCell::DayCell(CalendarStore &store, const DayInfo &info, int dueCount, QWidget *parent)
    : QAbstractButton(parent)
    , m_store(store)
    , m_info(info)
    , m_dueCount(dueCount) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The grid gives one cell at a time a Tab stop; the arrow keys move between them, so each cell
    // holds its place in the Tab order meanwhile.
    setFocusPolicy(Qt::NoFocus);
    ThemeKit::ReadingOrder::keepPlace(this);
    setAccessibleName(spokenName());
    connect(this, &QAbstractButton::clicked, this, [this] { m_store.setSelected(m_info.day); });
    // update() has several overloads, so qOverload picks the one without arguments. The slot runs
    // in each cell, whether or not its own state changed.
    connect(&store, &CalendarStore::selectedChanged, this, qOverload<>(&QWidget::update));
    // The today mark moves at midnight.
    connect(&ClockTicks::shared(), &ClockTicks::dayChanged, this, [this] {
        if (const QString name = spokenName(); name != accessibleName()) setAccessibleName(name);
        update();
    });
}

void DayCell::set(const DayInfo &info, int dueCount) {
    if (info == m_info && dueCount == m_dueCount) return;
    m_info = info;
    m_dueCount = dueCount;
    // Must follow the two assignments, as spokenName() reads the new info and count.
    setAccessibleName(spokenName());
    update();
}

bool DayCell::isToday() const {
    return m_info.day == Day::today();
}

bool DayCell::isSelected() const {
    return m_info.day == m_store.selected();
}

bool DayCell::inYear() const {
    const auto engine = m_store.engine();
    // Without an engine no day counts as inside the year, so days off then fade and lose their
    // kind line.
    return engine && engine->inYear().contains(m_info.day);
}

QString DayCell::numberText() const {
    return m_info.day.formatted(QStringLiteral("d"));
}

QString DayCell::kindText(const DayInfo &info, bool inYear) {
    switch (info.kind) {
    case DayKind::school:
        return info.rotationName.value_or(QStringLiteral("School"));
    case DayKind::shortDay:
        return info.rotationName.value_or(QString()) + QStringLiteral(" · Short");
    case DayKind::special:
        return info.note.value_or(QStringLiteral("Special"));
    case DayKind::off:
        // A weekday off inside the year shows its note, such as "Thanksgiving", or "Off" without
        // one. Weekends and days outside the year give an empty line, which paintEvent() skips.
        if (inYear && !info.day.isWeekend()) return info.note.value_or(QStringLiteral("Off"));
        return {};
    }
    // Reached just for a value that is none of the enumerators. With no default label, compilers
    // can warn when a new kind is not handled; the other switches on the kind work the same way.
    return {};
}

HVNColor DayCell::kindColor(DayKind kind) {
    switch (kind) {
    case DayKind::school:
        return HVN::ink();
    case DayKind::shortDay:
        return SystemColor::blue();
    case DayKind::special:
        return SystemColor::orange();
    case DayKind::off:
        return SystemColor::red();
    }
    return HVN::ink();
}

HVNColor DayCell::fill(const DayInfo &info) {
    switch (info.kind) {
    case DayKind::school:
        return HVN::muted().opacity(0.08);
    case DayKind::shortDay:
        return SystemColor::blue().opacity(0.12);
    case DayKind::special:
        return SystemColor::orange().opacity(0.12);
    case DayKind::off:
        // The default colour is invalid, and paintEvent() tests for that before it fills the box.
        return info.day.isWeekend() ? HVNColor() : SystemColor::red().opacity(0.1);
    }
    return {};
}

qreal DayCell::drawOpacity() const {
    // Both conditions are needed: a day off during the year keeps full strength, and so does a day
    // outside it that is not off.
    return !inYear() && m_info.kind == DayKind::off ? 0.45 : 1.0;
}

QString DayCell::badgeHelp() const {
    return m_dueCount > 0 ? QString::number(m_dueCount) + QStringLiteral(" homework due") : QString();
}

QRectF DayCell::numberRect() const {
    const bool today = isToday();
    const QFontMetricsF fm(numberFont(today));
    // Today's rectangle is also the highlight capsule, so it gets 6 more on each side: a number 16
    // wide makes it 28 wide. The text is drawn centred in it and so keeps that margin.
    const qreal w = fm.horizontalAdvance(numberText()) + (today ? 12 : 0);
    return {kPadding, kPadding, w, fm.height()};
}

QString DayCell::spokenKind(const DayInfo &info, bool inYear) {
    switch (info.kind) {
    case DayKind::school:
    case DayKind::special:
        return kindText(info, inYear);
    case DayKind::shortDay:
        return info.rotationName ? *info.rotationName + QStringLiteral(", short day")
                                 : QStringLiteral("Short day");
    case DayKind::off:
        // The weekend is tested before the school year, so a Saturday in the holidays reads
        // "Weekend" and not "No school".
        if (info.day.isWeekend()) return QStringLiteral("Weekend");
        if (!inYear) return QStringLiteral("No school");
        return info.note ? QStringLiteral("Day off, ") + *info.note : QStringLiteral("Day off");
    }
    return {};
}

QString DayCell::spokenName() const {
    // Parts are joined with commas, and those that don't apply are left out. The name depends on
    // the current date, so it is checked again at midnight and when the cell takes the focus.
    QStringList parts{m_info.day.formatted(QStringLiteral("yMMMMEEEEd"))};
    if (isToday()) parts << QStringLiteral("today");
    const QString kind = spokenKind(m_info, inYear());
    if (!kind.isEmpty()) parts << kind;
    if (m_dueCount > 0) parts << badgeHelp();
    return parts.join(QStringLiteral(", "));
}

QRectF DayCell::kindRect() const {
    const QFontMetricsF fm(textFont(TextStyle::caption));
    // Sits on the bottom padding: in a cell 62 high with a font height of 14 the line starts at 62
    // - 6 - 14 = 42.
    return {kPadding, height() - kPadding - fm.height(), width() - 2 * kPadding, fm.height()};
}

QString DayCell::shownKindText() const {
    const QFontMetricsF fm(textFont(TextStyle::caption));
    return fm.elidedText(kindText(m_info, inYear()), Qt::ElideRight, kindRect().width());
}

QRectF DayCell::badgeRect() const {
    if (m_dueCount <= 0) return {};
    const QFontMetricsF fm(badgeFont());
    // Never narrower than it is high, so a single digit gets a round badge and not an upright
    // oval. Longer numbers widen it, with 5 to spare on each side.
    const qreal w = std::max(fm.horizontalAdvance(QString::number(m_dueCount)) + 10, fm.height());
    const QRectF number = numberRect();
    const qreal h = fm.height();
    // Placed against the right padding and centred on the number's height. In a cell 80 wide, a
    // badge 17 wide starts at 80 - 6 - 17 = 57.
    return {width() - kPadding - w, number.center().y() - h / 2, w, h};
}

QSize DayCell::sizeHint() const {
    return {60, kMinHeight};
}

QSize DayCell::minimumSizeHint() const {
    return {10, kMinHeight};
}

bool DayCell::event(QEvent *event) {
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString kind = kindText(m_info, inYear());
        // An empty rectangle contains no point, so a cell without a badge goes on to the kind
        // line.
        if (badgeRect().contains(help->pos())) {
            QToolTip::showText(help->globalPos(), badgeHelp(), this, badgeRect().toAlignedRect());
        } else if (shownKindText() != kind) {
            // Cut short at this width: the whole line.
            QToolTip::showText(help->globalPos(), kind, this, rect());
        } else {
            // Nothing to explain here: a tip still open is closed, and ignoring the event lets Qt
            // offer it to the parent widget.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QAbstractButton::event(event);
}

void DayCell::keyPressEvent(QKeyEvent *event) {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Goes through clicked, so the keyboard selects a day by the same path as the mouse.
        click();
        return;
    case Qt::Key_Left:
        // In a right-to-left layout the next day lies to the left, so the sign flips.
        emit moveFocus(rtl ? 1 : -1);
        return;
    case Qt::Key_Right:
        emit moveFocus(rtl ? -1 : 1);
        return;
    case Qt::Key_Up:
        emit moveFocus(-7);
        return;
    case Qt::Key_Down:
        emit moveFocus(7);
        return;
    case Qt::Key_Home:
    case Qt::Key_End: {
        // To the first or the last day of the week, as the row reads.
        const std::optional<QDate> date = m_info.day.calendarDate();
        if (!date) return;
        // Days since the start of the week, 0 to 6; adding 7 keeps the remainder from going
        // negative. With weeks starting on Sunday (7), a Wednesday (3) gives (3 - 7 + 7) % 7 = 3,
        // so Home moves by -3 and End by 6 - 3 = 3.
        const int intoWeek = (date->dayOfWeek() - int(locale().firstDayOfWeek()) + 7) % 7;
        emit moveFocus(event->key() == Qt::Key_Home ? -intoWeek : 6 - intoWeek);
        return;
    }
    default:
        // Space is left to the base class, which presses the button. The arrows are taken above
        // because QAbstractButton would use them to move between buttons itself.
        QAbstractButton::keyPressEvent(event);
    }
}

void DayCell::mousePressEvent(QMouseEvent *event) {
    // The day clicked takes the keyboard, as any control clicked does, so the arrows go on from it.
    // Qt gives none to a cell that isn't the grid's one stop (it takes no focus meanwhile).
    if (event->button() == Qt::LeftButton) setFocus(Qt::MouseFocusReason);
    QAbstractButton::mousePressEvent(event);
}

void DayCell::focusInEvent(QFocusEvent *event) {
    // The day may have become today, or stopped being it, since the name was set.
    if (const QString name = spokenName(); name != accessibleName()) setAccessibleName(name);
    QAbstractButton::focusInEvent(event);
    emit focused();
}

void DayCell::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Applies to what is painted from here until the opacity goes back to 1 for the focus ring, so
    // the ring stays clear on a faded day.
    p.setOpacity(drawOpacity());
    const QRectF box(rect());

    if (const HVNColor bg = fill(m_info); bg.isValid())
        p.fillPath(continuousRoundedRect(box, kRadius), bg.resolve(this));
    if (isSelected()) {
        p.setPen(QPen(HVN::accent().resolve(this), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(continuousBorder(box, kRadius, 2));
    }

    const bool today = isToday();
    const QRectF number = numberRect();
    if (today) {
        p.setPen(Qt::NoPen);
        p.setBrush(HVN::highlight().resolve(this));
        p.drawRoundedRect(number, number.height() / 2, number.height() / 2);
    }
    p.setFont(numberFont(today));
    // The look's text colour for its highlight: white in light mode, dark on the bright dark-mode accent.
    p.setPen((today ? HVN::onHighlight() : HVN::ink()).resolve(this));
    p.drawText(number, Qt::AlignCenter, numberText());

    if (m_dueCount > 0) {
        const QRectF badge = badgeRect();
        p.setPen(Qt::NoPen);
        p.setBrush(SystemColor::orange().resolve(this));
        p.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        p.setFont(badgeFont());
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, QString::number(m_dueCount));
    }

    const QString kind = shownKindText();
    if (!kind.isEmpty()) {
        p.setFont(textFont(TextStyle::caption));
        p.setPen(kindColor(m_info.kind).resolve(this));
        p.drawText(kindRect(), Qt::AlignLeft | Qt::AlignVCenter, kind);
    }
    // Inside the selection ring, so both show on the selected day.
    p.setOpacity(1);
    FocusRing::paint(p, this, box.adjusted(3, 3, -3, -3), kRadius - 3);
}

} // namespace CalendarKit
