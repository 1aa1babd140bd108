#include "ThemeKit/Access/DateTimeTyping.h"

#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/TextStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QValidator>
#include <optional>

namespace ThemeKit::DateTimeTyping {

namespace {

using Section = QDateTimeEdit::Section;

QLineEdit *lineOf(const QDateTimeEdit *edit) {
    return edit->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

bool showsDate(const QDateTimeEdit *edit) {
    return edit->displayedSections() & QDateTimeEdit::DateSections_Mask;
}

bool showsTime(const QDateTimeEdit *edit) {
    return edit->displayedSections() & QDateTimeEdit::TimeSections_Mask;
}

// A field of one kind only: the app has no field holding both a date and a time.
bool handled(const QDateTimeEdit *edit) {
    return edit->isEnabled() && !edit->isReadOnly() && showsDate(edit) != showsTime(edit) && lineOf(edit);
}

// A time as written: "7:30 PM", "7:30p", "7 p.m.", "19:30", "730p", "1930", "7". Without AM or PM
// the hour is read on the 24-hour clock.
std::optional<QTime> readTime(const QString &typed, const QLocale &locale, bool seconds) {
    QString s = typed.simplified().toLower();
    std::optional<bool> pm;
    const auto markedBy = [&s](const QString &marker) {
        const QString m = marker.toLower();
        if (m.isEmpty() || !s.endsWith(m)) return false;
        s.chop(m.size());
        return true;
    };
    if (markedBy(locale.pmText()))
        pm = true;
    else if (markedBy(locale.amText()))
        pm = false;
    else {
        static const QRegularExpression english(QStringLiteral("^(.*?)\\s*([ap])(?:\\.?\\s*m)?\\.?$"));
        const QRegularExpressionMatch m = english.match(s);
        if (m.hasMatch()) {
            pm = m.captured(2) == QLatin1String("p");
            s = m.captured(1);
        }
    }
    s = s.trimmed();
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2})(?:[:.](\\d{2}))?(?:[:.](\\d{2}))?$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{1,2})(\\d{2})$"));
    QRegularExpressionMatch m = packed.match(s);
    if (!m.hasMatch()) m = clock.match(s);
    if (!m.hasMatch()) return std::nullopt;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const QString secondText = m.lastCapturedIndex() >= 3 ? m.captured(3) : QString();
    if (!secondText.isEmpty() && !seconds) return std::nullopt;
    const int second = secondText.isEmpty() ? 0 : secondText.toInt();
    if (pm) {
        if (hour < 1 || hour > 12) return std::nullopt;
        hour = hour % 12 + (*pm ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid()) return std::nullopt;
    return time;
}

// A date as written, its day, month and year in the field's order ("1/4/27" is January 4 on a
// field showing 12/23/26): a two-digit year is this century's; a month may be named.
std::optional<QDate> readDate(const QString &typed, const QDateTimeEdit *edit) {
    static const QRegularExpression between(QStringLiteral("[^\\p{L}\\p{N}]+"));
    const QStringList words = typed.split(between, Qt::SkipEmptyParts);
    if (words.size() != 3) return std::nullopt;
    QList<Section> order;
    for (int i = 0; i < edit->sectionCount(); ++i) {
        const Section s = edit->sectionAt(i);
        if ((s == QDateTimeEdit::DaySection || s == QDateTimeEdit::MonthSection ||
             s == QDateTimeEdit::YearSection) &&
            !order.contains(s))
            order.append(s);
    }
    if (order.size() != 3) return std::nullopt;

    const QLocale locale = edit->locale();
    const auto monthNamed = [&locale](const QString &word) {
        for (int m = 1; m <= 12; ++m)
            for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat})
                if (locale.monthName(m, f).compare(word, Qt::CaseInsensitive) == 0 ||
                    locale.standaloneMonthName(m, f).compare(word, Qt::CaseInsensitive) == 0)
                    return m;
        return 0;
    };
    int day = 0, month = 0, year = 0;
    QStringList numbers;
    for (const QString &w : words) {
        if (w.front().isLetter()) {
            if (month) return std::nullopt;
            month = monthNamed(w);
            if (!month) return std::nullopt;
        } else {
            numbers.append(w);
        }
    }
    for (const Section s : order) {
        if (s == QDateTimeEdit::MonthSection && month) continue;
        if (numbers.isEmpty()) return std::nullopt;
        const QString w = numbers.takeFirst();
        bool ok = false;
        const int v = w.toInt(&ok);
        if (!ok) return std::nullopt;
        switch (s) {
        case QDateTimeEdit::DaySection:
            if (w.size() > 2) return std::nullopt;
            day = v;
            break;
        case QDateTimeEdit::MonthSection:
            if (w.size() > 2) return std::nullopt;
            month = v;
            break;
        default:
            if (w.size() == 2)
                year = 2000 + v;
            else if (w.size() == 4)
                year = v;
            else
                return std::nullopt;
        }
    }
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// A key that only changes what the next one means.
bool modifierOnly(const QKeyEvent *e) {
    switch (e->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Mode_switch:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

// What a field can't read is said beside it, in its window, until the student does the next thing
// (a key or a click anywhere in the app) or for some seconds.
class Note : public QLabel {
public:
    explicit Note(QWidget *window)
        : QLabel(window) {
        setWordWrap(true);
        setTextFormat(Qt::PlainText);
        setFont(textFont(TextStyle::caption));
        setContentsMargins(10, 6, 10, 6);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        m_timer.setSingleShot(true);
        m_timer.setInterval(10000);
        connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    }

    void say(const QString &text, const QWidget *field) {
        setText(text);
        QWidget *window = parentWidget();
        const int margin = 8;
        const int width = std::min(360, window->width() - 2 * margin);
        const int height = heightForWidth(width);
        QPoint at = field->mapTo(window, QPoint(0, field->height() + 4));
        if (at.y() + height > window->height()) at.setY(field->mapTo(window, QPoint()).y() - height - 4);
        at.setX(std::clamp(at.x(), margin, std::max(margin, window->width() - width - margin)));
        setGeometry(QRect(at, QSize(width, height)));
        raise();
        show();
        m_timer.start();
        // Watched from the next event on: the key or click that committed the typing is still
        // going round (a Return goes on to the window).
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isVisible()) qApp->installEventFilter(this);
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress && !modifierOnly(static_cast<QKeyEvent *>(event))) ||
            type == QEvent::MouseButtonPress)
            hide();
        return false;
    }
    void hideEvent(QHideEvent *event) override {
        qApp->removeEventFilter(this);
        m_timer.stop();
        QLabel::hideEvent(event);
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        p.fillPath(box, HVN::surface2().resolve(this));
        p.setPen(QPen(HVN::danger().resolve(this), 1));
        p.drawPath(box);
        p.setPen(HVN::ink().resolve(this));
        p.setFont(font());
        p.drawText(contentsRect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QTimer m_timer;
};

enum class Leave { stay, forward, backward };

const char *const sessionKey = "hvnDateTimeTyping";
const char *const partKey = "hvnDateTimePart";

// The highest value a part can hold, for telling whether a first digit can have a second.
int highest(Section s, bool twelveHours) {
    switch (s) {
    case QDateTimeEdit::DaySection:
        return 31;
    case QDateTimeEdit::MonthSection:
        return 12;
    case QDateTimeEdit::HourSection:
        return twelveHours ? 12 : 23;
    case QDateTimeEdit::MinuteSection:
    case QDateTimeEdit::SecondSection:
        return 59;
    case QDateTimeEdit::MSecSection:
        return 999;
    default:
        return 9999;
    }
}

int widest(Section s) {
    switch (s) {
    case QDateTimeEdit::YearSection:
        return 4;
    case QDateTimeEdit::MSecSection:
        return 3;
    default:
        return 2;
    }
}

// One field's typing. The student types into the parts of the field: the part the keyboard is on
// takes digits until it is full, then the typing moves on; a separator moves on too; a click, Left
// or Right picks another part, and each part typed counts. What the parts can't hold (a time on the
// 24-hour clock in a 12-hour field, a whole date typed from its middle, a month by name) makes the
// field plain text, the student's own, read whole. Either way the value changes once, when the
// typing is committed, and Qt's part-by-part reading is kept out of it (its check of each key and
// its notice of each cursor move).
class Session : public QObject {
public:
    explicit Session(QDateTimeEdit *edit)
        : QObject(edit)
        , m_edit(edit)
        , m_line(lineOf(edit)) {
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this] {
            // Set by someone else while typing (the pop-up, the program): that value stands.
            if (m_typing && !m_committing) end();
            // Qt says the value again on Return, changed or not.
            if (m_note && m_edit->dateTime() != m_before) m_note->hide();
        });
    }
    ~Session() override { delete m_note.data(); }

    static Session *existing(const QDateTimeEdit *edit) {
        return static_cast<Session *>(edit->property(sessionKey).value<QObject *>());
    }
    static Session *of(QDateTimeEdit *edit) {
        if (Session *s = existing(edit)) return s;
        auto *s = new Session(edit);
        edit->setProperty(sessionKey, QVariant::fromValue<QObject *>(s));
        return s;
    }

    bool typing() const { return m_typing; }
    // The part the typing is on, while the field is typed into part by part.
    int part() const { return m_typing && !m_free ? m_cur : -1; }

    bool key(QKeyEvent *e) {
        const Qt::KeyboardModifiers mods =
            e->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier | Qt::ShiftModifier);
        const QString text = e->text();
        const bool printable = mods == Qt::NoModifier && !text.isEmpty() &&
                               std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
        const bool erase =
            mods == Qt::NoModifier && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete);

        // The calendar's keys, as on Qt's own date fields and in browsers; never a silent step.
        const bool altArrow = mods == Qt::AltModifier && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up);
        if (altArrow || (e->key() == Qt::Key_F4 && mods == Qt::NoModifier)) {
            commit(Leave::stay);
            if (e->key() != Qt::Key_Up) openCalendar();
            return true;
        }
        // Tab leaves the field whether or not it was typed into: the field is one stop.
        if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
            commit(back ? Leave::backward : Leave::forward);
            if (m_edit->sectionCount() > 0)
                m_edit->setCurrentSectionIndex(back ? 0 : m_edit->sectionCount() - 1);
            return false;
        }

        if (!m_typing) {
            // Left and Right go part by part, as they do while typing (Qt's go by a character).
            if (mods == Qt::NoModifier && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
                const int n = m_edit->sectionCount();
                const int at =
                    std::clamp(m_edit->currentSectionIndex() + (e->key() == Qt::Key_Right ? 1 : -1), 0,
                               std::max(0, n - 1));
                if (n > 0) {
                    m_edit->setCurrentSectionIndex(at);
                    m_edit->setSelectedSection(m_edit->sectionAt(at));
                }
                return true;
            }
            if (printable) {
                if (switchAmPm(text)) return true;
                if (!begin()) return false;
                for (const QChar c : text)
                    type(c);
                return true;
            }
            if (erase) {
                if (!begin()) return false;
                this->erase(e);
                return true;
            }
            if (e->matches(QKeySequence::Paste)) {
                if (!begin()) return false;
                for (const QChar c : pasted())
                    type(c);
                return true;
            }
            return false;
        }
        if (printable) {
            for (const QChar c : text)
                type(c);
            return true;
        }
        if (e->matches(QKeySequence::Paste)) {
            for (const QChar c : pasted())
                type(c);
            return true;
        }
        if (erase) {
            this->erase(e);
            return true;
        }
        if (editing(e)) {
            if (m_free || e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll))
                QCoreApplication::sendEvent(m_line, e);
            else
                move(e);
            return true;
        }
        if (modifierOnly(e)) return false;
        // Any other key ends the typing before it does what it does (a step, Return).
        commit(Leave::stay);
        return false;
    }

    // A part clicked on: it is selected, so what is typed replaces it.
    void selectPart() {
        if (m_typing) {
            if (m_free || m_line->hasSelectedText()) return;
            m_cur = partAt(m_line->cursorPosition());
            m_justMoved = false;
            m_raw.clear();
            render();
            return;
        }
        if (m_line->hasSelectedText()) return;
        const int index = m_edit->currentSectionIndex();
        if (index < 0 || index >= m_edit->sectionCount()) return;
        m_edit->setSelectedSection(m_edit->sectionAt(index));
    }

    void commit(Leave leave) {
        if (!m_typing) return;
        QString typed = m_line->text();
        const bool free = m_free;
        const int at = m_cur;
        std::optional<QDateTime> parts;
        if (!free) {
            parts = fromParts();
            // A part moved on to and left empty is no part of what was typed.
            while (!typed.isEmpty() && !typed.back().isLetterOrNumber())
                typed.chop(1);
        }
        m_committing = true;
        end();
        bool read = false;
        if (showsTime(m_edit)) {
            const bool seconds = m_edit->displayedSections() & QDateTimeEdit::SecondSection;
            const std::optional<QTime> t = free
                                               ? readTime(typed, m_edit->locale(), seconds)
                                               : (parts ? std::optional<QTime>(parts->time()) : std::nullopt);
            read = t && *t >= m_edit->minimumTime() && *t <= m_edit->maximumTime();
            // The same value again is no change: Qt only redraws it.
            m_edit->setTime(read ? *t : m_before.time());
        } else {
            const std::optional<QDate> d =
                free ? readDate(typed, m_edit) : (parts ? std::optional<QDate>(parts->date()) : std::nullopt);
            read = d && *d >= m_edit->minimumDate() && *d <= m_edit->maximumDate();
            m_edit->setDate(read ? *d : m_before.date());
        }
        // The keyboard stays on the part it was typing in (an arrow step then steps that part).
        if (leave == Leave::stay && !free && at >= 0 && at < m_edit->sectionCount())
            m_edit->setCurrentSectionIndex(at);
        m_committing = false;
        if (!read) unreadable(typed);
    }

    void openCalendar() {
        if (!m_edit->calendarPopup() || !showsDate(m_edit)) return;
        // Opened as a click on the field's arrow opens it, placed and dated by Qt.
        QStyleOptionComboBox option;
        option.initFrom(m_edit);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QPoint at = m_edit->style()
                              ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, m_edit)
                              .center();
        QMouseEvent press(QEvent::MouseButtonPress, at, m_edit->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_edit, &press);
    }

private:
    static bool editing(const QKeyEvent *e) {
        for (QKeySequence::StandardKey k : {QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo,
                                            QKeySequence::Copy, QKeySequence::Cut})
            if (e->matches(k)) return true;
        const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (mods != Qt::NoModifier && mods != Qt::ControlModifier) return false;
        switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
        }
    }

    static QString pasted() {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard ? clipboard->text().simplified() : QString();
    }

    bool twelveHours() const { return m_ampm >= 0; }

    // "a" or "p" on the AM/PM part: the other half of the day at once ("m" of "PM" is let be).
    bool switchAmPm(const QString &text) {
        if (m_edit->currentSection() != QDateTimeEdit::AmPmSection || text.size() != 1) return false;
        if (m_line->hasSelectedText() &&
            m_line->selectedText() != m_edit->sectionText(QDateTimeEdit::AmPmSection))
            return false;
        const int half = halfOfDay(text.front());
        if (half < 0) return text.compare(QLatin1String("m"), Qt::CaseInsensitive) == 0;
        const QTime t = m_edit->time();
        if (half == 1 && t.hour() < 12) m_edit->setTime(t.addSecs(12 * 3600));
        if (half == 0 && t.hour() >= 12) m_edit->setTime(t.addSecs(-12 * 3600));
        m_edit->setSelectedSection(QDateTimeEdit::AmPmSection);
        return true;
    }

    // 0 for a letter that means AM, 1 for PM, -1 for any other.
    int halfOfDay(QChar c) const {
        const QChar l = c.toLower();
        const QLocale locale = m_edit->locale();
        const bool am = l == QLatin1Char('a') || l == locale.amText().left(1).toLower().front();
        const bool pm = l == QLatin1Char('p') || l == locale.pmText().left(1).toLower().front();
        if (am == pm) return -1;
        return pm ? 1 : 0;
    }

    // Where each part shows in the field's text, from the text as it was when the typing began.
    bool layOut(const QString &shown) {
        const int n = m_edit->sectionCount();
        m_sections.clear();
        m_old.clear();
        m_seps.clear();
        m_ampm = -1;
        int from = 0;
        for (int i = 0; i < n; ++i) {
            const Section s = m_edit->sectionAt(i);
            const QString text = m_edit->sectionText(s);
            const qsizetype at = shown.indexOf(text, from);
            if (text.isEmpty() || at < 0) return false;
            if (i == 0)
                m_lead = shown.left(at);
            else
                m_seps.append(shown.mid(from, at - from));
            m_sections.append(s);
            m_old.append(text);
            if (s == QDateTimeEdit::AmPmSection) m_ampm = i;
            from = int(at + text.size());
        }
        m_tail = shown.mid(from);
        return n > 0;
    }

    // The part at a place of the field's text (a place between two parts is the earlier's).
    int partAt(int position) const {
        int found = 0;
        for (int i = 0; i < m_starts.size(); ++i)
            if (position >= m_starts.at(i)) found = i;
        return found;
    }

    bool begin() {
        const QString shown = m_line->text();
        if (!layOut(shown)) return false;
        m_before = m_edit->dateTime();
        m_validator = m_line->validator();
        m_line->setValidator(nullptr);
        m_signalsBlocked = m_line->blockSignals(true);
        m_typing = true;
        m_free = false;
        m_justMoved = false;
        m_raw.clear();
        m_typed = QStringList(m_sections.size(), QString());
        m_touched = QList<bool>(m_sections.size(), false);
        // The old text's places, for the selection the typing starts over.
        m_blank = false;
        m_starts.clear();
        int place = int(m_lead.size());
        for (int i = 0; i < m_sections.size(); ++i) {
            if (i > 0) place += int(m_seps.at(i - 1).size());
            m_starts.append(place);
            place += int(m_old.at(i).size());
        }
        const bool selected = m_line->hasSelectedText();
        const int start = selected ? m_line->selectionStart() : m_line->cursorPosition();
        m_cur = partAt(start);
        const int index = m_edit->currentSectionIndex();
        if (!selected && index >= 0 && index < m_sections.size()) m_cur = index;
        // Typed over more than a part (Ctrl+A, a triple click): what was there before is gone.
        if (selected && m_line->selectionEnd() > m_starts.at(m_cur) + m_old.at(m_cur).size()) restart();
        return true;
    }

    void restart() {
        m_blank = true;
        m_cur = 0;
        m_justMoved = false;
        m_raw.clear();
        m_typed = QStringList(m_sections.size(), QString());
        m_touched = QList<bool>(m_sections.size(), false);
    }

    void end() {
        m_typing = false;
        m_free = false;
        m_line->blockSignals(m_signalsBlocked);
        m_line->setValidator(m_validator);
        m_edit->setProperty(partKey, -1);
    }

    QString shownPart(int i) const {
        if (m_touched.at(i)) return m_typed.at(i);
        if (!m_blank) return m_old.at(i);
        // Minutes not typed are :00 ("7p"); a date's part not typed is missing.
        const Section s = m_sections.at(i);
        const bool zero = s == QDateTimeEdit::MinuteSection || s == QDateTimeEdit::SecondSection ||
                          s == QDateTimeEdit::MSecSection;
        return zero && i < m_cur ? QString(widest(s), QLatin1Char('0')) : QString();
    }

    // The parts as typed so far, the one the keyboard is on selected while nothing is typed in it.
    void render() {
        QString text = m_lead;
        int last = int(m_sections.size()) - 1;
        if (m_blank) {
            // Typed over the whole: the parts typed, and the one the student moved on to.
            last = m_justMoved ? -1 : m_cur;
            for (int i = 0; i < m_sections.size(); ++i)
                if (m_touched.at(i)) last = std::max(last, i);
        }
        m_starts.clear();
        int curEnd = -1;
        for (int i = 0; i <= last; ++i) {
            if (i > 0) text += m_seps.at(i - 1);
            m_starts.append(int(text.size()));
            text += shownPart(i);
            if (i == m_cur) curEnd = int(text.size());
        }
        if (!m_blank) text += m_tail;
        m_line->setText(text);
        if (curEnd < 0)
            m_line->setCursorPosition(int(text.size()));
        else if (m_touched.at(m_cur) || m_blank)
            m_line->setCursorPosition(curEnd);
        else
            m_line->setSelection(m_starts.at(m_cur), curEnd - m_starts.at(m_cur));
        // A screen reader hears the part the keyboard is on (DateTimeParts).
        m_edit->setProperty(partKey, m_cur);
    }

    // What the parts can't hold: from here on the field is the student's text, read whole.
    void goFree() {
        m_free = true;
        m_line->setText(m_raw);
        m_line->setCursorPosition(int(m_raw.size()));
        m_edit->setProperty(partKey, -1);
    }

    // Whether digits typed into a part could still be a value of it.
    bool holds(int i, const QString &digits) const {
        const Section s = m_sections.at(i);
        if (digits.size() > widest(s)) return false;
        if (digits.size() < widest(s) || s == QDateTimeEdit::YearSection) return true;
        const int v = digits.toInt();
        const int low = s == QDateTimeEdit::DaySection || s == QDateTimeEdit::MonthSection ? 1 : 0;
        if (s == QDateTimeEdit::HourSection && hourOnTwelve()) return v >= 1 && v <= 12;
        return v >= low && v <= highest(s, false);
    }

    // Whether no digit can follow: the part is full and the typing moves on.
    bool full(int i, const QString &digits) const {
        const Section s = m_sections.at(i);
        if (digits.size() >= widest(s)) return true;
        if (digits.size() != 1 || s == QDateTimeEdit::YearSection || s == QDateTimeEdit::MSecSection)
            return false;
        return digits.toInt() * 10 > highest(s, hourOnTwelve());
    }

    // The hour is on the 12-hour clock unless the whole time is being typed and has no AM/PM yet.
    bool hourOnTwelve() const { return twelveHours() && !(m_blank && !m_touched.at(m_ampm)); }

    void moveTo(int i, bool bySelf) {
        m_cur = std::clamp(i, 0, int(m_sections.size()) - 1);
        m_justMoved = bySelf;
    }

    void type(QChar c) {
        if (m_free) {
            m_raw += c;
            m_line->insert(QString(c));
            return;
        }
        // Typed over what was selected across parts (Ctrl+A while typing): a new start.
        if (m_line->hasSelectedText() && m_line->selectedText().size() > shownPart(m_cur).size()) restart();
        m_raw += c;
        const int last = int(m_sections.size()) - 1;
        const Section s = m_sections.at(m_cur);
        if (!c.isLetterOrNumber()) {
            // The separator after a part that moved on by itself is already done.
            if (std::exchange(m_justMoved, false)) return;
            if (m_cur == last) return goFree();
            moveTo(m_cur + 1, false);
            return render();
        }
        m_justMoved = false;
        if (c.isDigit()) {
            if (s == QDateTimeEdit::AmPmSection) return goFree();
            const QString digits = (m_touched.at(m_cur) ? m_typed.at(m_cur) : QString()) + c;
            if (!holds(m_cur, digits)) return goFree();
            m_typed[m_cur] = digits;
            m_touched[m_cur] = true;
            if (full(m_cur, digits) && m_cur < last) moveTo(m_cur + 1, true);
            return render();
        }
        const int half = twelveHours() ? halfOfDay(c) : -1;
        if (half >= 0) {
            // AM or PM, from whichever part it is typed in.
            const QLocale locale = m_edit->locale();
            QString marker = half ? locale.pmText() : locale.amText();
            if (m_old.at(m_ampm) == m_old.at(m_ampm).toLower()) marker = marker.toLower();
            m_typed[m_ampm] = marker;
            m_touched[m_ampm] = true;
            moveTo(m_ampm, false);
            return render();
        }
        // The "m" of "PM".
        if (s == QDateTimeEdit::AmPmSection && m_touched.at(m_cur) && c.toLower() == QLatin1Char('m')) return;
        goFree();
    }

    // Backspace takes the last digit typed in the part (or the part before, once it is empty);
    // Delete empties the part.
    void erase(const QKeyEvent *e) {
        if (m_free) {
            QCoreApplication::sendEvent(m_line, const_cast<QKeyEvent *>(e));
            m_raw = m_line->text();
            return;
        }
        if (m_line->hasSelectedText() && m_line->selectedText().size() > shownPart(m_cur).size()) {
            restart();
            return render();
        }
        m_justMoved = false;
        if (e->key() == Qt::Key_Backspace && m_touched.at(m_cur) && m_typed.at(m_cur).isEmpty() && m_cur > 0)
            moveTo(m_cur - 1, false);
        QString &typed = m_typed[m_cur];
        if (e->key() == Qt::Key_Backspace && m_touched.at(m_cur))
            typed.chop(1);
        else
            typed.clear();
        m_touched[m_cur] = true;
        m_raw.chop(1);
        render();
    }

    // Left and Right (Home, End) go to another part, keeping what was typed in the one left.
    void move(const QKeyEvent *e) {
        // Right just after the typing moved on by itself is already done, as a separator is.
        if (e->key() == Qt::Key_Right && std::exchange(m_justMoved, false)) return;
        m_justMoved = false;
        switch (e->key()) {
        case Qt::Key_Left:
            moveTo(m_cur - 1, false);
            break;
        case Qt::Key_Right:
            moveTo(m_cur + 1, false);
            break;
        case Qt::Key_Home:
            moveTo(0, false);
            break;
        case Qt::Key_End:
            moveTo(int(m_sections.size()) - 1, false);
            break;
        default:
            return;
        }
        render();
    }

    // The value the parts make: each part typed, the others as they were (none, when the whole was
    // typed over: then the minutes are :00 and, without AM/PM, the hour is on the 24-hour clock).
    std::optional<QDateTime> fromParts() const {
        const QDateTime before = m_before;
        const auto number = [this](Section s, int old, int none) -> std::optional<int> {
            const int i = int(m_sections.indexOf(s));
            if (i < 0) return m_blank && none >= 0 ? none : old;
            if (!m_touched.at(i)) {
                if (m_blank) return none < 0 ? std::nullopt : std::optional<int>(none);
                return old;
            }
            if (m_typed.at(i).isEmpty()) return std::nullopt;
            bool ok = false;
            const int v = m_typed.at(i).toInt(&ok);
            return ok ? std::optional<int>(v) : std::nullopt;
        };
        if (showsTime(m_edit)) {
            const QTime old = before.time();
            const std::optional<int> minute = number(QDateTimeEdit::MinuteSection, old.minute(), 0);
            const std::optional<int> second = number(QDateTimeEdit::SecondSection, old.second(), 0);
            const std::optional<int> msec = number(QDateTimeEdit::MSecSection, old.msec(), 0);
            std::optional<int> hour;
            if (!twelveHours()) {
                hour = number(QDateTimeEdit::HourSection, old.hour(), -1);
            } else {
                std::optional<bool> pm;
                if (m_touched.at(m_ampm))
                    pm = m_typed.at(m_ampm).compare(m_edit->locale().pmText(), Qt::CaseInsensitive) == 0;
                else if (!m_blank)
                    pm = old.hour() >= 12;
                const int oldTwelve = old.hour() % 12 == 0 ? 12 : old.hour() % 12;
                const std::optional<int> h = number(QDateTimeEdit::HourSection, oldTwelve, -1);
                if (h && !pm)
                    hour = *h; // typed whole with no AM or PM: the 24-hour clock
                else if (h && *h >= 1 && *h <= 12)
                    hour = *h % 12 + (*pm ? 12 : 0);
            }
            if (!hour || !minute || !second || !msec) return std::nullopt;
            const QTime t(*hour, *minute, *second, *msec);
            if (!t.isValid()) return std::nullopt;
            return QDateTime(before.date(), t);
        }
        const QDate old = before.date();
        const std::optional<int> day = number(QDateTimeEdit::DaySection, old.day(), -1);
        const std::optional<int> month = number(QDateTimeEdit::MonthSection, old.month(), -1);
        std::optional<int> year = number(QDateTimeEdit::YearSection, old.year(), -1);
        const int yearAt = int(m_sections.indexOf(QDateTimeEdit::YearSection));
        if (year && yearAt >= 0 && m_touched.at(yearAt)) {
            // Two digits are this century's year; one or three are not a year.
            const qsizetype digits = m_typed.at(yearAt).size();
            if (digits == 2)
                *year += 2000;
            else if (digits != 4)
                year.reset();
        }
        if (!day || !month || !year) return std::nullopt;
        const QDate d(*year, *month, *day);
        if (!d.isValid()) return std::nullopt;
        return QDateTime(d, before.time());
    }

    void unreadable(const QString &typed) {
        const bool time = showsTime(m_edit);
        const QString kind = time ? QStringLiteral("time") : QStringLiteral("date");
        const QString example = time ? m_edit->locale().toString(QTime(19, 30), m_edit->displayFormat())
                                     : m_edit->locale().toString(QDate(2027, 1, 4), m_edit->displayFormat());
        const QString shown = m_edit->text();
        const QString text =
            typed.trimmed().isEmpty()
                ? QStringLiteral("No %1 typed, so it stays %2.").arg(kind, shown)
                : QStringLiteral("Can't read \u201c%1\u201d as a %2, so it stays %3. Type a %2 like %4.")
                      .arg(typed.simplified(), kind, shown, example);
        QWidget *window = m_edit->window();
        if (!window || !window->isVisible()) return;
        if (!m_note || m_note->parentWidget() != window) {
            delete m_note.data();
            m_note = new Note(window);
        }
        m_note->say(text, m_edit);
        QString name = m_edit->accessibleName();
        if (name.isEmpty()) name = Accessibility::buddyText(m_edit);
        const QString heard = name.isEmpty() ? text : name + QStringLiteral(": ") + text;
        // After the key at hand has moved the keyboard on: what moves it is read first.
        QTimer::singleShot(0, m_edit, [edit = QPointer<QDateTimeEdit>(m_edit), heard] {
            if (edit) Accessibility::announce(edit, heard);
        });
    }

    QDateTimeEdit *m_edit;
    QLineEdit *m_line;
    bool m_typing = false;
    bool m_committing = false;
    bool m_signalsBlocked = false;
    QPointer<const QValidator> m_validator;
    QDateTime m_before;

    // The field's parts and what stands between them, as shown when the typing began.
    QList<Section> m_sections;
    QStringList m_old;
    QStringList m_seps;
    QString m_lead;
    QString m_tail;
    int m_ampm = -1;
    // Where each part starts in the text as now shown.
    QList<int> m_starts;

    // What was typed into each part (touched: typed or erased).
    QStringList m_typed;
    QList<bool> m_touched;
    int m_cur = 0;
    // The typing moved on to m_cur by itself: a separator typed now is already done.
    bool m_justMoved = false;
    // The whole field was typed over: parts not typed are empty, not as they were.
    bool m_blank = false;
    // The field is the student's text, read whole at the commit.
    bool m_free = false;
    // What was typed since the typing began or a part was clicked, as typed.
    QString m_raw;
    QPointer<Note> m_note;
};

QDateTimeEdit *fieldOfLine(QObject *watched) {
    auto *line = qobject_cast<QLineEdit *>(watched);
    auto *edit = line ? qobject_cast<QDateTimeEdit *>(line->parentWidget()) : nullptr;
    return edit && lineOf(edit) == line ? edit : nullptr;
}

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            m_doubleClicked = nullptr;
            if (auto *edit = qobject_cast<QDateTimeEdit *>(watched); edit && handled(edit))
                return Session::of(edit)->key(static_cast<QKeyEvent *>(event));
            return false;
        case QEvent::FocusIn: {
            // Shift+Tab comes in where Tab comes in, at the first part: the field is one stop.
            auto *edit = qobject_cast<QDateTimeEdit *>(watched);
            if (!edit || !handled(edit) ||
                static_cast<QFocusEvent *>(event)->reason() != Qt::BacktabFocusReason)
                return false;
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(edit, &in);
            return true;
        }
        case QEvent::FocusOut:
            if (auto *edit = qobject_cast<QDateTimeEdit *>(watched))
                if (Session *s = Session::existing(edit)) s->commit(Leave::stay);
            return false;
        case QEvent::MouseButtonPress: {
            // The third click of a triple click: the whole field, to be typed over.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            QDateTimeEdit *edit = mouse->button() == Qt::LeftButton ? fieldOfLine(watched) : nullptr;
            if (!edit || !handled(edit) || m_doubleClicked != watched || !m_sinceDouble.isValid() ||
                m_sinceDouble.elapsed() > QGuiApplication::styleHints()->mouseDoubleClickInterval() ||
                (mouse->globalPosition().toPoint() - m_doubleAt).manhattanLength() >
                    QGuiApplication::styleHints()->startDragDistance())
                return false;
            m_doubleClicked = nullptr;
            static_cast<QLineEdit *>(watched)->selectAll();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            QDateTimeEdit *edit = mouse->button() == Qt::LeftButton ? fieldOfLine(watched) : nullptr;
            if (!edit || !handled(edit)) return false;
            // Once the line has placed its cursor by the click (and Qt its current part by that).
            QPointer<Session> session = Session::of(edit);
            QMetaObject::invokeMethod(
                session, [session] { session->selectPart(); }, Qt::QueuedConnection);
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            QDateTimeEdit *edit = mouse->button() == Qt::LeftButton ? fieldOfLine(watched) : nullptr;
            if (!edit || !handled(edit)) return false;
            Session *session = Session::of(edit);
            if (session->typing() && session->part() < 0) return false;
            m_doubleClicked = watched;
            m_sinceDouble.start();
            m_doubleAt = mouse->globalPosition().toPoint();
            // The part under the pointer, not the word the line would take.
            auto *line = static_cast<QLineEdit *>(watched);
            line->deselect();
            line->setCursorPosition(line->cursorPositionAt(mouse->position().toPoint()));
            session->selectPart();
            return true;
        }
        default:
            return false;
        }
    }

private:
    QPointer<QObject> m_doubleClicked;
    QElapsedTimer m_sinceDouble;
    QPoint m_doubleAt;
};

} // namespace

int typingPart(const QDateTimeEdit *edit) {
    const Session *s = edit ? Session::existing(edit) : nullptr;
    return s ? s->part() : -1;
}

void install() {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->property("hvnDateTimeTyping").toBool()) return;
    app->setProperty("hvnDateTimeTyping", true);
    app->installEventFilter(new Filter(app));
}

} // namespace ThemeKit::DateTimeTyping
