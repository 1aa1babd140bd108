/*
 * Presents a QDateTimeEdit to assistive tools as a group with one spin button per section. The
 * factory makes a Field, which creates its Watcher at once and its Part children when they are
 * first asked for. A Part stores only the edit and an index, and reads name, value and range from
 * the edit at each query. Signals and events of the edit make the Watcher queue a single sync(),
 * which compares the keyboard's part and the section values with those last seen and sends what
 * differs. Field owns both the Watcher and the Parts, so both go when it goes.
 */
#include "ThemeKit/Access/DateTimeParts.h"

#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/DateTimeTyping.h"
#include "ThemeKit/Access/ReadOnlyText.h"

#include <QAccessibleWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QPointer>

namespace ThemeKit::DateTimeParts {

namespace {

using Section = QDateTimeEdit::Section;

QString word(Section s) {
    switch (s) {
    case QDateTimeEdit::DaySection:
        return QStringLiteral("day");
    case QDateTimeEdit::MonthSection:
        return QStringLiteral("month");
    case QDateTimeEdit::YearSection:
        return QStringLiteral("year");
    case QDateTimeEdit::HourSection:
        return QStringLiteral("hour");
    case QDateTimeEdit::MinuteSection:
        return QStringLiteral("minute");
    case QDateTimeEdit::SecondSection:
        return QStringLiteral("second");
    case QDateTimeEdit::MSecSection:
        return QStringLiteral("millisecond");
    case QDateTimeEdit::AmPmSection:
        return QStringLiteral("AM/PM");
    default:
        return {};
    }
}

// The part the keyboard is on: the one typed into, while the student types part by part.
int currentPart(const QDateTimeEdit *edit) {
    // DateTimeTyping blocks the line's signals while it takes keys, so Qt's own section index can
    // lag behind. The answer is -1 when nothing is being typed, and also once the field has turned
    // into free text; Qt's index serves then.
    const int typing = DateTimeTyping::typingPart(edit);
    return typing >= 0 ? typing : edit->currentSectionIndex();
}

// The AM/PM section in the display format decides, not the locale. valueOf() and rangeOf() both
// ask here, so an hour's value and its range stay on the same clock.
bool twelveHours(const QDateTimeEdit *edit) {
    for (int i = 0; i < edit->sectionCount(); ++i)
        if (edit->sectionAt(i) == QDateTimeEdit::AmPmSection) return true;
    return false;
}

// A part's value as a number (AM is 0, PM 1), and its range.
double valueOf(const QDateTimeEdit *edit, Section s) {
    // This is the edit's set value, not the digits being typed: those count only once the typing
    // is committed.
    const QDateTime at = edit->dateTime();
    switch (s) {
    case QDateTimeEdit::DaySection:
        return at.date().day();
    case QDateTimeEdit::MonthSection:
        return at.date().month();
    case QDateTimeEdit::YearSection:
        return at.date().year();
    case QDateTimeEdit::HourSection: {
        const int h = at.time().hour();
        if (!twelveHours(edit)) return h;
        // Midnight and noon both read as 12: hour 0 gives 12, hour 12 gives 12, hour 13 gives 1.
        return h % 12 == 0 ? 12 : h % 12;
    }
    case QDateTimeEdit::MinuteSection:
        return at.time().minute();
    case QDateTimeEdit::SecondSection:
        return at.time().second();
    case QDateTimeEdit::MSecSection:
        return at.time().msec();
    case QDateTimeEdit::AmPmSection:
        return at.time().hour() >= 12 ? 1 : 0;
    default:
        return 0;
    }
}

// The ranges are fixed per section: a day goes up to 31 in any month, and only the year follows
// the edit's own limits. The default serves AM/PM, whose value is 0 or 1.
std::pair<double, double> rangeOf(const QDateTimeEdit *edit, Section s) {
    switch (s) {
    case QDateTimeEdit::DaySection:
        return {1, 31};
    case QDateTimeEdit::MonthSection:
        return {1, 12};
    case QDateTimeEdit::YearSection:
        return {edit->minimumDate().year(), edit->maximumDate().year()};
    case QDateTimeEdit::HourSection:
        return twelveHours(edit) ? std::pair{1.0, 12.0} : std::pair{0.0, 23.0};
    case QDateTimeEdit::MinuteSection:
    case QDateTimeEdit::SecondSection:
        return {0, 59};
    case QDateTimeEdit::MSecSection:
        return {0, 999};
    default:
        return {0, 1};
    }
}

// A name set on the edit wins over its buddy label's text. The result can be empty, and the
// callers handle that themselves.
QString fieldName(QDateTimeEdit *edit) {
    QString name = edit->accessibleName();
    if (name.isEmpty()) name = Accessibility::buddyText(edit);
    return name;
}

// One part of the field: a spin button whose text is the part as drawn ("12", "Dec", "PM"), the
// year in full.
class Part : public QAccessibleInterface,
             public QAccessibleValueInterface,
             public ReadOnlyText,
             public QAccessibleActionInterface {
public:
    Part(QDateTimeEdit *edit, int index)
        : m_edit(edit)
        , m_index(index) {}

    QDateTimeEdit *edit() const { return m_edit; }
    Section section() const { return isValid() ? m_edit->sectionAt(m_index) : QDateTimeEdit::NoSection; }
    // The part as drawn, but a year whole: "26" on screen is heard as "2026".
    QString shown() const {
        if (!isValid()) return {};
        if (section() == QDateTimeEdit::YearSection) return QString::number(m_edit->date().year());
        return m_edit->sectionText(section());
    }

    // Both checks can fail during a Part's life: the edit may be destroyed, or a new display
    // format may have fewer sections than m_index needs. The other methods test this before they
    // touch the edit.
    bool isValid() const override { return m_edit && m_index < m_edit->sectionCount(); }
    // No QObject stands behind a part, so an event about it has to name the edit with a child
    // index, or carry the interface itself.
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_edit); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::SpinBox; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
        case QAccessible::Name: {
            const QString field = fieldName(m_edit);
            const QString part = word(section());
            // With no field name the part stands alone with its first letter raised: "month"
            // becomes "Month".
            if (field.isEmpty()) return part.left(1).toUpper() + part.mid(1);
            return field + QStringLiteral(", ") + part;
        }
        case QAccessible::Value:
            return shown();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Disabled, read-only and similar flags come from the field. Field::state() clears the
        // focus there, so it is worked out anew below, for the one part the keyboard is on.
        s = parent()->state();
        s.focusable = true;
        s.focused = m_edit->hasFocus() && currentPart(m_edit) == m_index;
        return s;
    }
    QRect rect() const override {
        if (!isValid() || !m_edit->isVisible()) return {};
        // Each part gives the whole edit's rectangle, so a position on screen can't tell one part
        // from another.
        return QRect(m_edit->mapToGlobal(QPoint(0, 0)), m_edit->size());
    }

    // Each interface is a separate base at its own address, so the cast must be to the exact type
    // asked for before it becomes a void pointer.
    void *interface_cast(QAccessible::InterfaceType t) override {
        switch (t) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface *>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::ActionInterface:
            return static_cast<QAccessibleActionInterface *>(this);
        default:
            return nullptr;
        }
    }

    // Value
    QVariant currentValue() const override { return isValid() ? valueOf(m_edit, section()) : 0.0; }
    void setCurrentValue(const QVariant &value) override {
        if (!isValid() || m_edit->isReadOnly()) return;
        // The edit is changed by steps, so a target becomes a difference: minute 10 set to 15 is 5
        // steps. A target of 10.4 rounds to 0 steps, which step() ignores.
        const int steps = qRound(value.toDouble() - currentValue().toDouble());
        step(steps);
    }
    QVariant maximumValue() const override { return isValid() ? rangeOf(m_edit, section()).second : 0.0; }
    QVariant minimumValue() const override { return isValid() ? rangeOf(m_edit, section()).first : 0.0; }
    QVariant minimumStepSize() const override { return 1.0; }

    // Text: the part as drawn, read only.
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(shown().size()); }

    // Actions
    QStringList actionNames() const override {
        // The same conditions as in step(), which tests them again because an action may be called
        // after the field has been disabled.
        if (!isValid() || !m_edit->isEnabled() || m_edit->isReadOnly()) return {};
        return {increaseAction(), decreaseAction()};
    }
    void doAction(const QString &action) override {
        if (action == increaseAction())
            step(1);
        else if (action == decreaseAction())
            step(-1);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    void step(int steps) {
        if (!isValid() || !steps || !m_edit->isEnabled() || m_edit->isReadOnly()) return;
        // stepBy() acts on the current section, so this must come first. It also moves the
        // keyboard's part to the one stepped.
        m_edit->setCurrentSectionIndex(m_index);
        m_edit->stepBy(steps);
    }

    // A listener may still hold the interface after the edit is gone; the pointer is then null and
    // isValid() turns false.
    QPointer<QDateTimeEdit> m_edit;
    int m_index;
};

class Field;

// Tells a listener when the keyboard goes to another part and when a part's value changes: the
// field doesn't say, it only moves its text selection.
class Watcher : public QObject {
public:
    Watcher(QDateTimeEdit *edit, Field *field);
    void later();
    void sync();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Plain pointers are enough here: the edit is this object's parent, and Field deletes the
    // Watcher in its destructor.
    QDateTimeEdit *m_edit;
    Field *m_field;
    bool m_pending = false;
    // The part last announced as focused; -1 makes the next sync() announce the current one
    // afresh.
    int m_focused = -1;
    QList<double> m_values;
};

// The field: a group named as the field, its parts as children, its whole text as its text.
class Field : public QAccessibleWidget, public ReadOnlyText {
public:
    // The Watcher receives this before m_parts is constructed, so its constructor may only store
    // the pointer. Its first sync() is queued and runs later.
    explicit Field(QDateTimeEdit *edit)
        : QAccessibleWidget(edit, QAccessible::Grouping)
        , m_watcher(new Watcher(edit, this)) {}
    ~Field() override {
        // The Watcher goes first because it calls back into this Field. The edit may already have
        // deleted it as its child, and then the QPointer is null.
        delete m_watcher.data();
        for (QAccessible::Id id : std::as_const(m_parts))
            QAccessible::deleteAccessibleInterface(id);
    }

    QDateTimeEdit *edit() const { return static_cast<QDateTimeEdit *>(object()); }

    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = fieldName(edit());
            if (!name.isEmpty()) return name;
        }
        if (t == QAccessible::Value) return edit()->text();
        return QAccessibleWidget::text(t);
    }
    // The part on the keyboard holds the focus, not the field.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // With no sections there is no part to carry the focus, so the field keeps it.
        if (edit()->sectionCount() > 0) s.focused = false;
        return s;
    }

    int childCount() const override { return edit()->sectionCount(); }
    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= edit()->sectionCount()) return nullptr;
        // An index not seen yet gives id 0. Handing out the same Part each time keeps the pointer
        // comparison in indexOfChild() true; after a format change that Part simply reads whatever
        // section is now at its index.
        if (QAccessible::Id id = m_parts.value(index)) return QAccessible::accessibleInterface(id);
        auto *part = new Part(edit(), index);
        m_parts.insert(index, QAccessible::registerAccessibleInterface(part));
        return part;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        for (auto it = m_parts.cbegin(); it != m_parts.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override {
        return edit()->hasFocus() ? child(currentPart(edit())) : nullptr;
    }

    // Text: the whole field as drawn, read only (the parts hold the keyboard's place).
    QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
    int characterCount() const override { return int(edit()->text().size()); }

private:
    QPointer<Watcher> m_watcher;
    mutable QHash<int, QAccessible::Id> m_parts;
};

Watcher::Watcher(QDateTimeEdit *edit, Field *field)
    : QObject(edit)
    , m_edit(edit)
    , m_field(field) {
    edit->installEventFilter(this);
    // These signals tell of moves made outside typing; during typing they are blocked.
    if (auto *line = edit->findChild<QLineEdit *>()) {
        connect(line, &QLineEdit::cursorPositionChanged, this, &Watcher::later);
        connect(line, &QLineEdit::selectionChanged, this, &Watcher::later);
    }
    connect(edit, &QDateTimeEdit::dateTimeChanged, this, &Watcher::later);
    // A baseline, so the first comparison doesn't take existing values for changes.
    for (int i = 0; i < edit->sectionCount(); ++i)
        m_values << valueOf(edit, edit->sectionAt(i));
    later();
}

void Watcher::later() {
    // After the event at hand: Qt names the field itself as focused once its focus-in is handled.
    if (m_pending) return;
    // One key can move the cursor, change the selection and set a new value; the flag folds all of
    // that into one sync().
    m_pending = true;
    QMetaObject::invokeMethod(this, &Watcher::sync, Qt::QueuedConnection);
}

// Focus-in forgets the last part so that coming back to the same one is announced again. Any
// dynamic property change queues a check, since the typing leaves its current part in such a
// property; sync() finds out whether the part really moved. Events are only observed, never
// consumed.
bool Watcher::eventFilter(QObject *, QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        m_focused = -1;
        later();
    } else if (event->type() == QEvent::FocusOut) {
        m_focused = -1;
    } else if (event->type() == QEvent::DynamicPropertyChange) {
        // The typing moved on to another part.
        later();
    }
    return false;
}

void Watcher::sync() {
    m_pending = false;
    QList<double> values;
    for (int i = 0; i < m_edit->sectionCount(); ++i)
        values << valueOf(m_edit, m_edit->sectionAt(i));
    // Stored even when nobody listens or the field lacks the focus, so changes made meanwhile are
    // not reported late as new.
    const QList<double> before = std::exchange(m_values, values);
    if (!m_edit->hasFocus() || !QAccessible::isActive()) {
        m_focused = -1;
        return;
    }
    const int at = currentPart(m_edit);
    if (at < 0 || at >= m_edit->sectionCount()) return;
    // A move is sent alone: the listener reads the new part with its value, and any value changed
    // in the same round is already stored and gets no event.
    if (at != m_focused) {
        m_focused = at;
        QAccessibleEvent focus(m_edit, QAccessible::Focus);
        focus.setChild(at);
        QAccessible::updateAccessibility(&focus);
        return;
    }
    // Another number of sections means a new display format, and the indexes no longer match.
    if (before.size() != values.size()) return;
    // More than one part can change at once: 11:59 AM set to 12:00 PM sends the hour (11 to 12),
    // the minute (59 to 0) and AM/PM (0 to 1).
    for (int i = 0; i < values.size(); ++i)
        if (values.at(i) != before.at(i))
            if (QAccessibleInterface *part = m_field->child(i)) {
                QAccessibleValueChangeEvent changed(part, values.at(i));
                QAccessible::updateAccessibility(&changed);
            }
}

} // namespace

// Qt asks with the object's own class name and then with those of its base classes, so this exact
// match also serves QDateEdit and QTimeEdit. The caller takes over the new Field.
QAccessibleInterface *factory(const QString &className, QObject *object) {
    if (className != QLatin1String("QDateTimeEdit")) return nullptr;
    auto *edit = qobject_cast<QDateTimeEdit *>(object);
    return edit ? new Field(edit) : nullptr;
}

} // namespace ThemeKit::DateTimeParts
