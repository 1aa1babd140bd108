#include "ScreenKit/Screens/TodoList.h"

#include "Platform/Notifications.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/Brand.h"
#include "ScreenKit/Screens/FilledBox.h"
#include "ScreenKit/Screens/Notice.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ScreenKit/Screens/TodoRow.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/FocusKeeper.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace ScreenKit {

TodoList::TodoList(Assistant *a, QWidget *parent)
    : QWidget(parent)
    , m_a(a) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(14, 14, 14, 14);
    m_column->setSpacing(10);

    auto *entry = new FilledBox(13, ThemeKit::HVN::ink().opacity(0.06), this);
    auto *entryRow = new QHBoxLayout(entry);
    entryRow->setContentsMargins(12, 9, 12, 9);
    entryRow->setSpacing(8);
    entryRow->addWidget(
        new ThemeKit::SymbolView(QStringLiteral("plus.circle.fill"), 18, Brand::gradient(), entry));
    m_field = new QLineEdit(entry);
    m_field->setFrame(false);
    m_field->setPlaceholderText(QStringLiteral("Add a to-do…"));
    m_field->setAccessibleName(QStringLiteral("New to-do"));
    m_field->setFont(ThemeKit::HVNFont::sans(14));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    connect(m_field, &QLineEdit::returnPressed, this, &TodoList::submit);
    entryRow->addWidget(m_field, 1);
    m_column->addWidget(entry);

    connect(a, &Assistant::dataChanged, this, &TodoList::rebuild);
    connect(&Platform::Notifications::shared(), &Platform::Notifications::serviceChanged, this,
            &TodoList::refreshReminderNote);
    rebuild();
}

void TodoList::refreshReminderNote() {
    const QList<Todo> &todos = m_a->data().todos;
    const bool reminding =
        std::any_of(todos.begin(), todos.end(), [](const Todo &t) { return !t.done && t.remindAt; });
    const std::optional<QString> problem =
        reminding ? Platform::Notifications::shared().reminderProblem() : std::nullopt;
    if (m_reminderNote && (!problem || m_reminderNote->text() != *problem)) {
        m_reminderNote->hide();
        m_reminderNote->deleteLater();
        m_reminderNote = nullptr;
    }
    if (!problem || m_reminderNote) return;
    // Said once, above the list, however many to-dos have a reminder.
    m_reminderNote = new Notice(QStringLiteral("bell"), *problem, Notice::orange(), this);
    m_column->insertWidget(1, m_reminderNote);
    m_reminderNote->show();
}

QList<Todo> TodoList::sorted(const QList<Todo> &todos) {
    QList<Todo> open;
    QList<Todo> done;
    for (const Todo &t : todos)
        (t.done ? done : open).append(t);
    // No due date counts as due at the end of time, after every dated one.
    std::stable_sort(open.begin(), open.end(), [](const Todo &x, const Todo &y) {
        if (x.due.has_value() != y.due.has_value()) return x.due.has_value();
        if (x.due && *x.due != *y.due) return *x.due < *y.due;
        return x.created < y.created;
    });
    return open + done;
}

int TodoList::scrollHeight(int measured) {
    return std::min(std::max(measured, 40), 420);
}

QList<TodoRow *> TodoList::rows() const {
    return m_rows ? m_rows->findChildren<TodoRow *>(Qt::FindDirectChildrenOnly) : QList<TodoRow *>{};
}

void TodoList::submit() {
    m_a->addTodo(m_field->text());
    m_field->clear();
}

ThemeKit::FocusKeeper::Rows TodoList::keyedRows() const {
    ThemeKit::FocusKeeper::Rows out;
    for (TodoRow *row : rows())
        out.append({row, row->todo().id});
    // Its button acts on the rows: after it, the keyboard goes back to them.
    if (m_footer) out.append({m_footer, QStringLiteral("footer")});
    return out;
}

void TodoList::sayChange() {
    const QList<Todo> &todos = m_a->data().todos;
    QStringList added, changed;
    for (const Todo &t : todos) {
        const auto known = m_known.constFind(t.id);
        if (known == m_known.cend())
            added << t.title;
        else if (*known != t.done)
            changed << (t.done ? QStringLiteral("Done: %1.") : QStringLiteral("Not done: %1.")).arg(t.title);
    }
    const bool first = !m_built;
    m_built = true;
    m_known.clear();
    for (const Todo &t : todos)
        m_known.insert(t.id, t.done);
    if (first || (added.isEmpty() && changed.isEmpty())) return;
    QStringList said;
    // Each one added by its title, several (an answer's lines) in one sentence.
    if (!added.isEmpty())
        said << QStringLiteral("Added %1.").arg(QLocale(QLocale::English).createSeparatedList(added));
    said << changed << QStringLiteral("%1 to do").arg(m_a->openTodos());
    // After the keyboard has found its place in the new rows.
    QTimer::singleShot(0, this,
                       [this, text = said.join(u' ')] { ThemeKit::Accessibility::announce(this, text); });
}

void TodoList::rebuild() {
    sayChange();
    refreshReminderNote();
    // Every row is made anew: the keyboard goes to the one the student acted on, or the next.
    ThemeKit::FocusKeeper keep(keyedRows());
    for (QWidget *w : {static_cast<QWidget *>(m_scroll), m_footer, m_empty})
        if (w) {
            // A press that changed the data may still be running inside a row.
            w->hide();
            w->deleteLater();
        }
    m_scroll = nullptr;
    m_rows = nullptr;
    m_footer = nullptr;
    m_count = nullptr;
    m_clear = nullptr;
    m_empty = nullptr;

    const QList<Todo> &todos = m_a->data().todos;
    if (todos.isEmpty()) {
        m_empty = new QWidget(this);
        auto *stack = new QVBoxLayout(m_empty);
        stack->setContentsMargins(0, 26, 0, 26);
        stack->setSpacing(6);
        stack->addWidget(
            new ThemeKit::SymbolView(QStringLiteral("checklist"), 26, Brand::gradient(), m_empty), 0,
            Qt::AlignHCenter);
        auto *title = new TextLine(QStringLiteral("No to-dos yet"), 13.5, QFont::DemiBold,
                                   ThemeKit::HVN::ink(), m_empty);
        stack->addWidget(title, 0, Qt::AlignHCenter);
        auto *hint = new TextLine(QString(), 12.5, QFont::Normal, ThemeKit::HVN::muted(), m_empty);
        hint->setTextFormat(Qt::RichText);
        hint->setText(QStringLiteral("Type one above, or open me on an assignment or email and click <b>Make "
                                     "to-dos</b>."));
        hint->setWrapping();
        hint->setAlignment(Qt::AlignHCenter);
        stack->addWidget(hint);
        m_column->addWidget(m_empty);
        // Where the list was: the keyboard lands here when its last row goes.
        title->setFocusPolicy(Qt::TabFocus);
        title->setContentsMargins(8, 3, 8, 3);
        m_empty->show();
        keep.restore({}, title);
        return;
    }

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // A stop of Tab, so that the arrows scroll a long list: named after what it holds.
    m_scroll->setAccessibleName(QStringLiteral("To-dos"));
    m_rows = new QWidget;
    m_rows->setAutoFillBackground(false);
    auto *stack = new QVBoxLayout(m_rows);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    for (const Todo &t : sorted(todos))
        stack->addWidget(new TodoRow(m_a, t, m_rows));
    // A short list keeps its rows at their own height at the top of the area.
    stack->addStretch(1);
    m_scroll->setWidget(m_rows);
    m_column->addWidget(m_scroll);

    int done = 0;
    for (const Todo &t : todos)
        done += t.done ? 1 : 0;
    m_footer = new QWidget(this);
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(6, 0, 6, 0);
    m_count = new TextLine(QStringLiteral("%1 to do").arg(m_a->openTodos()), 11.5, QFont::Normal,
                           ThemeKit::HVN::muted(), m_footer);
    footer->addWidget(m_count);
    footer->addStretch(1);
    if (done > 0) {
        m_clear = new QPushButton(QStringLiteral("Clear %1 done").arg(done), m_footer);
        m_clear->setFlat(true);
        m_clear->setCursor(Qt::PointingHandCursor);
        m_clear->setFont(ThemeKit::HVNFont::sans(11.5));
        m_clear->setStyleSheet(
            QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; "
                           "color: %1; }")
                .arg(Brand::violet().resolve(this).name()));
        connect(m_clear, &QPushButton::clicked, m_a, &Assistant::clearDone);
        footer->addWidget(m_clear);
    }
    m_column->addWidget(m_footer);
    m_scroll->show();
    m_footer->show();
    measure();
    keep.restore(keyedRows(), m_scroll);
}

void TodoList::measure() {
    if (!m_scroll) return;
    // The rows' width is the list's less its margins; the area's own viewport may not be laid out yet.
    const QMargins margins = m_column->contentsMargins();
    const int width = std::max(1, this->width() - margins.left() - margins.right());
    m_height = m_rows->layout()->totalHeightForWidth(width);
    if (m_height < 0) m_height = m_rows->layout()->totalSizeHint().height();
    m_scroll->setFixedHeight(scrollHeight(m_height));
    // Up to the cap the area is as tall as its rows: no bar for a pixel of wrapping slack.
    m_scroll->setVerticalScrollBarPolicy(m_height > 420 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TodoList::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    measure();
}

} // namespace ScreenKit
