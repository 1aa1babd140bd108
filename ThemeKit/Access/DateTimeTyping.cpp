#include "ThemeKit/Access/DateTimeTyping.h"

#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/TextStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegularExpression>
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

// One field's typing: while it lasts the field's text is the student's, and Qt's part-by-part
// reading is kept out of it (its check of each key and its notice of each cursor move).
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

    static Session *of(QDateTimeEdit *edit) {
        static constexpr const char *key = "hvnDateTimeTyping";
        if (auto *s = edit->property(key).value<QObject *>()) return static_cast<Session *>(s);
        auto *s = new Session(edit);
        edit->setProperty(key, QVariant::fromValue<QObject *>(s));
        return s;
    }

    bool typing() const { return m_typing; }

    bool key(QKeyEvent *e) {
        const Qt::KeyboardModifiers mods =
            e->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier | Qt::ShiftModifier);
        const QString text = e->text();
        const bool printable = mods == Qt::NoModifier && !text.isEmpty() &&
                               std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
        const bool erase =
            mods == Qt::NoModifier && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete);
        if (!m_typing) {
            if (printable) {
                if (switchAmPm(text)) return true;
                begin();
                insert(text);
                return true;
            }
            if (erase) {
                const bool selected = m_line->hasSelectedText();
                begin();
                // The selection went with the start of the typing; a key at a bare cursor still acts.
                if (!selected) QCoreApplication::sendEvent(m_line, e);
                return true;
            }
            if (e->matches(QKeySequence::Paste)) {
                begin();
                insert(pasted());
                return true;
            }
            return false;
        }
        if (printable) {
            insert(text);
            return true;
        }
        if (e->matches(QKeySequence::Paste)) {
            insert(pasted());
            return true;
        }
        if (editing(e)) {
            QCoreApplication::sendEvent(m_line, e);
            return true;
        }
        if (modifierOnly(e)) return false;
        // Any other key ends the typing before it does what it does (a step, the pop-up, Return).
        const bool tab = (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
                         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
        commit(tab ? (back ? Leave::backward : Leave::forward) : Leave::stay);
        return false;
    }

    // A part clicked on: it is selected, so what is typed replaces it.
    void selectPart() {
        if (m_typing || m_line->hasSelectedText()) return;
        const int index = m_edit->currentSectionIndex();
        if (index < 0 || index >= m_edit->sectionCount()) return;
        m_edit->setSelectedSection(m_edit->sectionAt(index));
    }

    void commit(Leave leave) {
        if (!m_typing) return;
        const QString typed = m_line->text();
        m_committing = true;
        end();
        bool read = false;
        if (showsTime(m_edit)) {
            const bool seconds = m_edit->displayedSections() & QDateTimeEdit::SecondSection;
            const std::optional<QTime> t = readTime(typed, m_edit->locale(), seconds);
            read = t && *t >= m_edit->minimumTime() && *t <= m_edit->maximumTime();
            // The same value again is no change: Qt only redraws it.
            m_edit->setTime(read ? *t : m_before.time());
        } else {
            const std::optional<QDate> d = readDate(typed, m_edit);
            read = d && *d >= m_edit->minimumDate() && *d <= m_edit->maximumDate();
            m_edit->setDate(read ? *d : m_before.date());
        }
        // Typing is the field's whole entry: Tab goes on to the next control, not to the next part.
        if (leave == Leave::forward) m_edit->setCurrentSectionIndex(m_edit->sectionCount() - 1);
        if (leave == Leave::backward) m_edit->setCurrentSectionIndex(0);
        m_committing = false;
        if (!read) unreadable(typed);
    }

private:
    static bool editing(const QKeyEvent *e) {
        for (QKeySequence::StandardKey k : {QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo,
                                            QKeySequence::Copy, QKeySequence::Cut})
            if (e->matches(k)) return true;
        const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (mods != Qt::NoModifier && mods != Qt::ControlModifier) return false;
        switch (e->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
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

    // "a" or "p" on the AM/PM part: the other half of the day at once ("m" of "PM" is let be).
    bool switchAmPm(const QString &text) {
        if (m_edit->currentSection() != QDateTimeEdit::AmPmSection || text.size() != 1) return false;
        if (m_line->hasSelectedText() &&
            m_line->selectedText() != m_edit->sectionText(QDateTimeEdit::AmPmSection))
            return false;
        const QString c = text.toLower();
        const QLocale locale = m_edit->locale();
        const bool am = c == QLatin1String("a") || c == locale.amText().left(1).toLower();
        const bool pm = c == QLatin1String("p") || c == locale.pmText().left(1).toLower();
        if (am == pm) return c == QLatin1String("m");
        const QTime t = m_edit->time();
        if (pm && t.hour() < 12) m_edit->setTime(t.addSecs(12 * 3600));
        if (am && t.hour() >= 12) m_edit->setTime(t.addSecs(-12 * 3600));
        m_edit->setSelectedSection(QDateTimeEdit::AmPmSection);
        return true;
    }

    void begin() {
        m_before = m_edit->dateTime();
        m_validator = m_line->validator();
        m_line->setValidator(nullptr);
        m_signalsBlocked = m_line->blockSignals(true);
        m_typing = true;
        const QString shown = m_line->text();
        const bool selected = m_line->hasSelectedText();
        const int start = selected ? m_line->selectionStart() : m_line->cursorPosition();
        const int end = selected ? m_line->selectionEnd() : start;
        m_part = m_edit->currentSection();
        m_partStart = start;
        const bool onePart = end - start <= m_edit->sectionText(m_part).size();
        m_rest = onePart ? shown.mid(end) : QString();
        if (selected) m_line->del();
    }

    void end() {
        m_typing = false;
        m_line->blockSignals(m_signalsBlocked);
        m_line->setValidator(m_validator);
        m_rest.clear();
    }

    // Whether what was typed into the part it started on still fits that part.
    bool fits(const QString &typed) const {
        const bool digits = std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.isDigit(); });
        const bool letters = std::all_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.isLetter(); });
        switch (m_part) {
        case QDateTimeEdit::AmPmSection:
            return letters && typed.size() <= 4;
        case QDateTimeEdit::YearSection:
            return digits && typed.size() <= 4;
        case QDateTimeEdit::MSecSection:
            return digits && typed.size() <= 3;
        case QDateTimeEdit::MonthSection:
            return (digits && typed.size() <= 2) || letters;
        default:
            return digits && typed.size() <= 2;
        }
    }

    void insert(const QString &text) {
        if (!m_rest.isEmpty() && !m_line->hasSelectedText()) {
            const QString now = m_line->text();
            const int cursor = m_line->cursorPosition();
            // Typed past its part: what followed the part goes, what came before stays.
            if (now.endsWith(m_rest) && cursor == now.size() - m_rest.size() && cursor >= m_partStart &&
                !fits(now.mid(m_partStart, cursor - m_partStart) + text)) {
                m_line->setText(now.left(cursor));
                m_rest.clear();
            }
        }
        m_line->insert(text);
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
    Section m_part = QDateTimeEdit::NoSection;
    int m_partStart = 0;
    // What followed the part the typing started on, while it still does.
    QString m_rest;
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
            if (auto *edit = qobject_cast<QDateTimeEdit *>(watched); edit && handled(edit))
                return Session::of(edit)->key(static_cast<QKeyEvent *>(event));
            return false;
        case QEvent::FocusOut:
            if (auto *edit = qobject_cast<QDateTimeEdit *>(watched))
                if (auto *s = edit->property("hvnDateTimeTyping").value<QObject *>())
                    static_cast<Session *>(s)->commit(Leave::stay);
            return false;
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
            if (!edit || !handled(edit) || Session::of(edit)->typing()) return false;
            // The part under the pointer, not the word the line would take.
            auto *line = static_cast<QLineEdit *>(watched);
            line->deselect();
            line->setCursorPosition(line->cursorPositionAt(mouse->position().toPoint()));
            Session::of(edit)->selectPart();
            return true;
        }
        default:
            return false;
        }
    }
};

} // namespace

void install() {
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->property("hvnDateTimeTyping").toBool()) return;
    app->setProperty("hvnDateTimeTyping", true);
    app->installEventFilter(new Filter(app));
}

} // namespace ThemeKit::DateTimeTyping
