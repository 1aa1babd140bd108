#pragma once
// The "Bell times" section: one folding group per set of bell times, labelled with its name, the
// days it serves and its block count, and opening that set's editor; at most one is open. Adds a
// new set copied from the regular one and opens it. The groups are rebuilt only when sets come,
// go or move; an editor exists only while its group is open.
#include <QList>
#include <QStringList>
#include <QUuid>
#include <QWidget>

class QVBoxLayout;

namespace ThemeKit {
class ActionButton;
class Label;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;
class Disclosure;
class FormSection;
class ScheduleEditor;

class BellSection : public QWidget {
    Q_OBJECT
public:
    explicit BellSection(CalendarStore &store, QWidget *parent = nullptr);

    // The set whose editor is open; null when all are closed (also when it names no set).
    QUuid editing() const { return m_editing; }
    void setEditing(const QUuid &id);

    // Appends "Late start": the regular set's blocks with new ids and no lunch waves; opens it.
    void addSet();

    // The tags a set's label shows: its roles, then "Every <weekday>" for each weekday it serves.
    QStringList tags(const QUuid &id) const;

    struct Group {
        QUuid id;
        Disclosure *group;
        QWidget *tagsBox;
        QStringList tags;
        ThemeKit::Label *count;
        ScheduleEditor *editor;
    };
    const QList<Group> &groups() const { return m_groups; }
    ScheduleEditor *openEditor() const;
    FormSection *section() const { return m_section; }
    ThemeKit::ActionButton *addButton() const { return m_add; }

    void refresh();

private:
    void rebuildGroups(const QList<QUuid> &ids);
    void applyOpen();

    CalendarStore &m_store;
    QUuid m_editing;
    FormSection *m_section;
    QWidget *m_groupsBox;
    QVBoxLayout *m_groupsLayout;
    QList<Group> m_groups;
    ThemeKit::ActionButton *m_add;
};

} // namespace CalendarKit
