#pragma once
// A one-of-N choice drawn as buttons of ours (a segmented picker, a row of swatches, a row of tabs),
// worked by keyboard as a set of radio buttons or a tab bar is:
// - one Tab stop, on the chosen button (the first one while none is chosen);
// - the arrow keys go to the previous or next button and choose it (round the end), Home and End
//   to the first and the last;
// - a tab row also switches tabs by Ctrl+Tab and Ctrl+PgDn (next), Ctrl+Shift+Tab and Ctrl+PgUp
//   (previous) from anywhere in its scope, the innermost row whose scope holds the keyboard first.
// A button is chosen while it is checked; choosing by keyboard clicks it, so the owner's click
// handling decides as for a click. A screen reader hears each button as a radio button (a page tab
// in a tab row), and the box, when given, as a group (a tab list) read by its accessible name or
// the label it is the buddy of.
#include <QList>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QHBoxLayout;
class QTabBar;
class QWidget;

namespace ThemeKit {

class OptionGroup : public QObject {
    Q_OBJECT
public:
    enum class Kind { options, tabs };
    explicit OptionGroup(Kind kind, QObject *parent = nullptr);
    ~OptionGroup() override;

    Kind kind() const { return m_kind; }
    // The widget that holds the buttons and nothing else; read as the group.
    void setBox(QWidget *box);
    // Tab rows: the part of the window whose keys switch tabs (by default its whole window).
    void setScope(QWidget *scope);

    // A row of page tabs in a box of its own, read as one list of tabs named "Pages", without the
    // buttons beside it; the tabs go into `row`.
    struct PageTabs {
        QWidget *box;
        QHBoxLayout *row;
        OptionGroup *group;
    };
    static PageTabs pageTabs(QWidget *owner, int spacing);

    // In reading order. A button stays in the group until it is destroyed.
    void add(QAbstractButton *button);
    QList<QAbstractButton *> buttons() const;
    // The checked button, or null.
    QAbstractButton *chosen() const;
    // The button Tab stops at: the chosen one, else the first that can be chosen.
    QAbstractButton *stop() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // A tab bar of Qt's (a QTabWidget's) made one more tab row of the app: the arrows go round the
    // ends, Home and End go to the first and last tab, and the tab row's keys switch tabs from
    // anywhere in `scope` (by default the bar's window). Lasts as long as the bar.
    static void addTabBar(QTabBar *bar, QWidget *scope = nullptr);

private:
    void sync();
    // Chooses by keyboard; the keyboard goes to `button` when `focus`, or wherever the old focus
    // went away with its page.
    void choose(QAbstractButton *button, bool focus);
    QList<QAbstractButton *> choosable() const;
    QWidget *scope() const;

    Kind m_kind;
    QList<QPointer<QObject>> m_buttons;
    QPointer<QWidget> m_scope;
    friend class TabKeys;
};

} // namespace ThemeKit
