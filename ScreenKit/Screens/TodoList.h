#pragma once
// The panel's To-dos tab: a field for a new to-do, the to-dos (open ones by due date, then the done
// ones as stored), the open count and a button that clears the done ones; an empty state without
// to-dos. Everything changes through the store, which saves and schedules the reminders.
#include "ScreenKit/Core/Todo.h"
#include "ThemeKit/Access/FocusKeeper.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ScreenKit {

class Assistant;
class Notice;
class TextLine;
class TodoRow;

class TodoList : public QWidget {
    Q_OBJECT
public:
    explicit TodoList(Assistant *a, QWidget *parent = nullptr);

    // Open to-dos by (due, created), undated last, ties in stored order; then the done ones as stored.
    static QList<Todo> sorted(const QList<Todo> &todos);
    // The scrolling area's height for the rows' measured height.
    static int scrollHeight(int measured);

    QLineEdit *field() const { return m_field; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QList<TodoRow *> rows() const;
    // Null without to-dos.
    TextLine *countLabel() const { return m_count; }
    // Null unless done to-dos exist.
    QPushButton *clearButton() const { return m_clear; }
    // Null while to-dos exist.
    QWidget *emptyState() const { return m_empty; }
    // Above the list while an open to-do has a reminder and none can be shown on this desktop; else
    // null.
    Notice *reminderNote() const { return m_reminderNote; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ThemeKit::FocusKeeper::Rows keyedRows() const;
    void rebuild();
    void measure();
    void submit();
    void refreshReminderNote();

    // What changed since the last build, said once: "Added Buy milk. 1 to do".
    void sayChange();

    Assistant *m_a;
    QHash<QUuid, bool> m_known; // each to-do's done, as last built
    bool m_built = false;
    QLineEdit *m_field;
    QVBoxLayout *m_column;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_rows = nullptr;
    QWidget *m_footer = nullptr;
    TextLine *m_count = nullptr;
    QPushButton *m_clear = nullptr;
    QWidget *m_empty = nullptr;
    Notice *m_reminderNote = nullptr;
    int m_height = 0;
};

} // namespace ScreenKit
