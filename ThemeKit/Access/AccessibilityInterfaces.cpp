#include "ThemeKit/Access/AccessibilityInternal.h"
#include "ThemeKit/Access/ReadOnlyText.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QValidator>

namespace ThemeKit::Accessibility::detail {

namespace {

// A title as drawn: "&&" is one "&", a single "&" marks the mnemonic and is not read.
QString withoutMnemonic(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) ++i;
        out += text.at(i);
    }
    return out;
}

// Qt's own combo box interface but for the name: the list and, when editable, the text field as
// children, opening and closing the list as the action. It reads by its label and gives its choice
// as its text and as the selected item of its list, where a screen reader looks for it (Qt 6.4's
// bridge offers no value and no selection of a combo box, and Qt reads the choice as the name).
class NamedComboBox : public QAccessibleWidget, public ReadOnlyText {
public:
    explicit NamedComboBox(QComboBox *box)
        : QAccessibleWidget(box, QAccessible::ComboBox) {
        selectChoice();
        m_changed = QObject::connect(box, &QComboBox::currentIndexChanged, box, [this] {
            selectChoice();
            // Chosen by Up/Down with the list closed: Qt's bridge tells a reader only by a name
            // change, which Orca leaves unsaid for a combo box.
            if (this->box()->hasFocus() && !this->box()->view()->isVisible()) announce(this->box(), choice());
        });
    }
    ~NamedComboBox() override { QObject::disconnect(m_changed); }

    QComboBox *box() const { return static_cast<QComboBox *>(object()); }

    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The text: the choice as drawn, read only.
    QString choice() const { return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText(); }
    QString text(int start, int end) const override { return choice().mid(start, end - start); }
    int characterCount() const override { return int(choice().size()); }

    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    QAccessibleInterface *child(int index) const override {
        if (index == 0) {
            // A reader comes to the list through here: its items as they are now (the model may
            // have been replaced or filled since the choice last changed).
            const_cast<NamedComboBox *>(this)->selectChoice();
            return QAccessible::queryAccessibleInterface(box()->view());
        }
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child) return -1;
        if (child->object() == box()->view()) return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit()) return 1;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override {
        if (box()->isEditable() && box()->lineEdit()->rect().contains(x, y)) return child(1);
        return nullptr;
    }

    QString text(QAccessible::Text t) const override {
        QString str;
        switch (t) {
        case QAccessible::Name:
            str = box()->accessibleName();
            if (str.isEmpty()) str = buddyText(box());
            if (!str.isEmpty()) break;
            [[fallthrough]];
        case QAccessible::Value:
            str = choice();
            break;
        case QAccessible::Accelerator:
            str = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
            break;
        default:
            break;
        }
        return str.isEmpty() ? QAccessibleWidget::text(t) : str;
    }

    // Its labels wherever they sit in the window (Qt's own look only beside the box).
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override {
        QList<QPair<QAccessibleInterface *, QAccessible::Relation>> out;
        if (match & QAccessible::Label)
            for (QLabel *label : buddyLabels(box()))
                if (QAccessibleInterface *read = QAccessible::queryAccessibleInterface(label))
                    out.append({read, QAccessible::Label});
        return out;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    QString localizedActionDescription(const QString &action) const override {
        if (action == showMenuAction() || action == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return {};
    }
    void doAction(const QString &action) override {
        if (action != showMenuAction() && action != pressAction()) return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The list's selection follows the choice, as Qt sets it only while the list is open.
    void selectChoice() {
        QAbstractItemView *view = box()->view();
        if (!view || !view->selectionModel()) return;
        const QModelIndex current =
            box()->model()->index(box()->currentIndex(), box()->modelColumn(), box()->rootModelIndex());
        if (current.isValid())
            view->selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
        else
            view->selectionModel()->clearSelection();
    }

    QMetaObject::Connection m_changed;
};

// What a control is described as: its own description, else its tooltip unless that only repeats
// its name (a swatch "Lime" named "Lime accent" would be read "Lime accent … Lime").
QString descriptionBesides(const QWidget *w, const QString &name) {
    if (!w->accessibleDescription().isEmpty()) return w->accessibleDescription();
    const QString tip = w->toolTip().trimmed();
    return name.contains(tip, Qt::CaseInsensitive) ? QString() : tip;
}

bool isBeside(const QObject *o) {
    return o && o->property(besideProperty).isValid();
}

// The children a widget's interface reads as its own, but for those read beside it.
QList<QAccessibleInterface *> ownChildren(const QAccessibleWidget *read) {
    QList<QAccessibleInterface *> out;
    for (int i = 0, n = read->QAccessibleWidget::childCount(); i < n; ++i)
        if (QAccessibleInterface *c = read->QAccessibleWidget::child(i); c && !isBeside(c->object()))
            out << c;
    return out;
}

// A control drawn inside a button (setBesideButton): read as a child of what holds the button.
class Beside : public QAccessibleWidget {
public:
    explicit Beside(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Client) {}
    QAccessibleInterface *parent() const override {
        QWidget *holder = widget()->parentWidget();
        while (holder && !holder->isWindow() && qobject_cast<QAbstractButton *>(holder))
            holder = holder->parentWidget();
        return holder ? QAccessible::queryAccessibleInterface(holder) : QAccessibleWidget::parent();
    }
};

// The controls read beside the buttons among `children`, each right after its button.
QList<QAccessibleInterface *> withBeside(const QList<QAccessibleInterface *> &children) {
    QList<QAccessibleInterface *> out;
    for (QAccessibleInterface *c : children) {
        out << c;
        auto *button = qobject_cast<QAbstractButton *>(c->object());
        if (!button) continue;
        for (QWidget *w : button->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (isBeside(w) && !w->isWindow())
                if (QAccessibleInterface *read = QAccessible::queryAccessibleInterface(w)) out << read;
    }
    return out;
}

// A button of ours (a direct QAbstractButton subclass, which Qt reads as a plain button): read as
// Qt reads one, with the window's buddy label as a last name, and as a tab or fold-out header
// when marked so.
class OwnButton : public QAccessibleWidget {
public:
    explicit OwnButton(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(object()); }

    int childCount() const override { return int(ownChildren(this).size()); }
    QAccessibleInterface *child(int index) const override { return ownChildren(this).value(index); }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return int(ownChildren(this).indexOf(const_cast<QAccessibleInterface *>(child)));
    }

    QAccessible::Role role() const override {
        if (const std::optional<Kind> kind = kindOf(button())) {
            switch (*kind) {
            case Kind::tab:
                return QAccessible::PageTab;
            case Kind::foldOut:
                return QAccessible::Button;
            case Kind::option:
                return QAccessible::RadioButton;
            }
        }
        if (button()->isCheckable())
            return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const bool on = button()->isChecked();
        const std::optional<Kind> kind = kindOf(button());
        if (kind == Kind::tab) {
            s.selectable = true;
            s.selected = on;
        } else if (kind == Kind::foldOut) {
            s.expandable = true;
            s.expanded = on;
            s.collapsed = !on;
        } else {
            // A plain button, or an option read as Qt reads a radio button.
            s.checkable = button()->isCheckable();
            s.checked = on;
        }
        if (button()->isDown()) s.pressed = true;
        return s;
    }

    QString text(QAccessible::Text t) const override {
        QString str;
        switch (t) {
        case QAccessible::Name:
            str = button()->accessibleName();
            if (str.isEmpty()) str = withoutMnemonic(button()->text());
            if (str.isEmpty()) str = buddyText(button());
            break;
        case QAccessible::Accelerator:
            str = QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
            break;
        case QAccessible::Description:
            return descriptionBesides(button(), text(QAccessible::Name));
        default:
            break;
        }
        return str.isEmpty() ? QAccessibleWidget::text(t) : str;
    }

    QStringList actionNames() const override {
        QStringList names;
        if (button()->isEnabled())
            names << (button()->isCheckable() && !kindOf(button()) ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (!button()->isEnabled()) return;
        if (action == pressAction())
            button()->animateClick();
        else if (action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString &action) const override {
        if (action == pressAction()) return {button()->shortcut().toString(QKeySequence::NativeText)};
        return {};
    }
};

// A one-line field, as Qt's own but that its text reads as one run of attributes: Qt 6.4 gives
// every offset an empty run, and a screen reader that joins the runs to find the text's language
// (Orca) then reads one letter short ("Harness Hig selected."). A field that hides what is typed
// gives its text to no query.
class Field : public QAccessibleWidget,
              public QAccessibleTextInterface,
              public QAccessibleEditableTextInterface {
public:
    explicit Field(QLineEdit *field)
        : QAccessibleWidget(field, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(const QString&)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    QLineEdit *field() const { return static_cast<QLineEdit *>(object()); }
    bool shown() const { return field()->echoMode() == QLineEdit::Normal; }

    void *interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface *>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override {
        QString str;
        if (t == QAccessible::Value) {
            if (shown())
                str = field()->text();
            else if (field()->echoMode() != QLineEdit::NoEcho)
                str = QString(field()->text().size(), u'*');
        }
        if (str.isEmpty()) str = QAccessibleWidget::text(t);
        if (str.isEmpty() && t == QAccessible::Description) str = field()->placeholderText();
        return str;
    }
    void setText(QAccessible::Text t, const QString &text) override {
        if (t != QAccessible::Value) return QAccessibleWidget::setText(t, text);
        QString checked = text;
        int at = 0;
        if (const QValidator *v = field()->validator();
            v && v->validate(checked, at) != QValidator::Acceptable)
            return;
        field()->setText(checked);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = !field()->isReadOnly();
        s.readOnly = field()->isReadOnly();
        s.passwordEdit = !shown();
        s.selectableText = true;
        return s;
    }

    QString text(int start, int end) const override {
        if (start > end || !shown()) return {};
        return field()->text().mid(start, end - start);
    }
    int characterCount() const override { return int(field()->text().size()); }
    QString attributes(int offset, int *start, int *end) const override {
        // No attributes, the same over the whole text.
        const int count = characterCount();
        if (offset < 0 || offset > count) {
            *start = *end = -1;
            return {};
        }
        *start = 0;
        *end = count;
        return {};
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                             int *end) const override {
        if (!shown()) return none(start, end);
        return QAccessibleTextInterface::textBeforeOffset(at(offset), type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                            int *end) const override {
        if (!shown()) return none(start, end);
        return QAccessibleTextInterface::textAfterOffset(at(offset), type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int *start,
                         int *end) const override {
        if (!shown()) return none(start, end);
        return QAccessibleTextInterface::textAtOffset(at(offset), type, start, end);
    }

    void selection(int index, int *start, int *end) const override {
        *start = *end = 0;
        if (index != 0) return;
        *start = field()->selectionStart();
        *end = field()->selectionEnd();
        if (*start < 0) *start = *end = 0;
    }
    int selectionCount() const override { return field()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) field()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) field()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return field()->cursorPosition(); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }
    void scrollToSubstring(int start, int end) override {
        field()->setCursorPosition(end);
        field()->setCursorPosition(start);
    }

    QRect characterRect(int offset) const override {
        const QString ch = text(offset, offset + 1);
        if (ch.isEmpty()) return {};
        // From where the cursor is drawn: the field may have scrolled its text.
        const QFontMetrics fm(field()->font());
        const QString all = field()->text();
        const QRect cursor = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int x = cursor.x() - fm.horizontalAdvance(all.left(field()->cursorPosition())) +
                      fm.horizontalAdvance(all.left(offset));
        const QRect r(x, cursor.y(), fm.horizontalAdvance(ch), cursor.height());
        return r.translated(field()->mapToGlobal(QPoint(0, 0)));
    }
    int offsetAtPoint(const QPoint &point) const override {
        return field()->cursorPositionAt(field()->mapFromGlobal(point));
    }

    void deleteText(int start, int end) override {
        field()->setText(field()->text().remove(start, end - start));
    }
    void insertText(int offset, const QString &text) override {
        field()->setText(field()->text().insert(offset, text));
    }
    void replaceText(int start, int end, const QString &text) override {
        field()->setText(field()->text().replace(start, end - start, text));
    }

private:
    int at(int offset) const { return offset == -2 ? cursorPosition() : offset; }
    static QString none(int *start, int *end) {
        *start = *end = -1;
        return {};
    }
};

// A widget read as one text (setReading): the text is asked for when read, so a clock's tick sends
// nothing; its parts are not read on their own.
class Reading : public QAccessibleWidget {
public:
    explicit Reading(QWidget *w)
        : QAccessibleWidget(w, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return widget()->property(readingProperty).toString();
        if (t == QAccessible::Description) return widget()->property(readingDescriptionProperty).toString();
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
};

// A container marked as a panel (setPanel): a panel by its name, else only layout (a filler, which a
// reader passes over).
class Panel : public QAccessibleWidget {
public:
    explicit Panel(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Grouping) {}
    QAccessible::Role role() const override {
        return widget()->accessibleName().isEmpty() ? QAccessible::Client : QAccessible::Grouping;
    }
};

// A stack of pages: read by its own name or else its page's; it tells a listener when that changes.
// Named, it is a layered pane, which Orca 43 says by its name alone as the keyboard comes into it
// (a panel it says with every label of three words or more under it: a whole page at each return
// to the window). Without a name it is only layout (Qt reads every stack as a "layered pane",
// named or not, and Orca says an unnamed one as "layered pane").
class Stack : public QAccessibleWidget {
public:
    explicit Stack(QStackedWidget *stack)
        : QAccessibleWidget(stack, QAccessible::LayeredPane) {
        m_changed = QObject::connect(stack, &QStackedWidget::currentChanged, stack, [this] {
            if (!this->stack()->accessibleName().isEmpty()) return;
            QAccessibleEvent event(this->stack(), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        });
    }
    ~Stack() override { QObject::disconnect(m_changed); }

    QStackedWidget *stack() const { return static_cast<QStackedWidget *>(object()); }
    QString name() const {
        QString name = stack()->accessibleName();
        if (name.isEmpty() && stack()->currentWidget()) name = stack()->currentWidget()->accessibleName();
        return name;
    }
    QAccessible::Role role() const override {
        return name().isEmpty() ? QAccessible::Client : QAccessible::LayeredPane;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? name() : QAccessibleWidget::text(t);
    }

private:
    QMetaObject::Connection m_changed;
};

// Text drawn by a widget of ours (DigitsLabel): read as a label of that text, asked for when read,
// so a clock's tick sends nothing.
class DrawnText : public QAccessibleWidget {
public:
    explicit DrawnText(QWidget *w)
        : QAccessibleWidget(w, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return widget()->property("text").toString();
        return QAccessibleWidget::text(t);
    }
};

// The widget holding a set of options or tabs of ours (AT-SPI: a panel or a page tab list), named
// as a picker is.
class Group : public QAccessibleWidget {
public:
    Group(QWidget *box, Kind kind)
        : QAccessibleWidget(box, kind == Kind::tab ? QAccessible::PageTabList : QAccessible::Grouping) {}

    // Its options or tabs and other controls; a heading drawn among them (the hub's "Apps") is left
    // out, so that a listener's "2 of 5" counts the options alone.
    int childCount() const override { return int(members().size()); }
    QAccessibleInterface *child(int index) const override { return members().value(index); }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return int(members().indexOf(const_cast<QAccessibleInterface *>(child)));
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            QString name = widget()->accessibleName();
            if (name.isEmpty()) name = buddyText(widget());
            return name;
        }
        return QAccessibleWidget::text(t);
    }

private:
    QList<QAccessibleInterface *> members() const {
        QList<QAccessibleInterface *> out;
        for (int i = 0, n = QAccessibleWidget::childCount(); i < n; ++i)
            if (QAccessibleInterface *c = QAccessibleWidget::child(i);
                c && !qobject_cast<QLabel *>(c->object()))
                out << c;
        return withBeside(out);
    }
};

// One tab of a tab bar, as Qt's own but that it says whether it is the selected one (Qt 6.4 says
// only that the current tab has the focus, whether the bar has it or not).
class BarTab : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    BarTab(QTabBar *bar, int index)
        : m_bar(bar)
        , m_index(index) {}

    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_bar); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
        case QAccessible::Name: {
            const QString name = m_bar->accessibleTabName(m_index);
            return name.isEmpty() ? withoutMnemonic(m_bar->tabText(m_index)) : name;
        }
        case QAccessible::Description:
            return m_bar->tabToolTip(m_index);
        case QAccessible::Help:
            return m_bar->tabWhatsThis(m_index);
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
        s = parent()->state();
        const bool current = m_index == m_bar->currentIndex();
        s.selectable = true;
        s.selected = current;
        s.focused = current && m_bar->hasFocus();
        s.disabled = !m_bar->isTabEnabled(m_index);
        s.invisible = !m_bar->isTabVisible(m_index);
        return s;
    }
    QRect rect() const override {
        if (!isValid() || !m_bar->isVisible()) return {};
        return m_bar->tabRect(m_index).translated(m_bar->mapToGlobal(QPoint(0, 0)));
    }

    void *interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override {
        if (isValid() && action == pressAction()) m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    int m_index;
};

// What a tab bar is named: by its own name or its label, as a tab row of ours; never after the tab
// chosen (Qt's reading), which a listener takes for the tab itself.
QString tabListName(const QTabBar *bar) {
    QString name = bar->accessibleName();
    if (name.isEmpty()) name = buddyText(bar);
    return name;
}

// As a tab bar takes the keyboard, a listener hears the chosen tab take it (Qt names the bar, and
// names a tab only when the choice moves).
class TabFocusIn : public QObject {
public:
    explicit TabFocusIn(QTabBar *bar)
        : QObject(bar) {
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::FocusIn)
            // After the event: Qt names the bar itself once its focus-in is handled.
            QMetaObject::invokeMethod(
                this,
                [bar = QPointer<QTabBar>(static_cast<QTabBar *>(watched))] {
                    if (!bar || !bar->hasFocus() || bar->currentIndex() < 0) return;
                    QAccessibleEvent focus(bar, QAccessible::Focus);
                    focus.setChild(bar->currentIndex());
                    QAccessible::updateAccessibility(&focus);
                },
                Qt::QueuedConnection);
        return false;
    }
};

// A tab bar: its tabs, then its two scroll buttons.
class TabBar : public QAccessibleWidget {
public:
    explicit TabBar(QTabBar *bar)
        : QAccessibleWidget(bar, QAccessible::PageTabList) {
        m_changed = QObject::connect(bar, &QTabBar::currentChanged, bar, [this](int now) {
            QAccessible::State selected;
            selected.selected = true;
            for (int i : {m_current, now})
                if (QAccessibleInterface *tab = child(i); tab && i < this->bar()->count()) {
                    QAccessibleStateChangeEvent event(tab, selected);
                    QAccessible::updateAccessibility(&event);
                }
            m_current = now;
        });
        m_current = bar->currentIndex();
        m_focusIn = new TabFocusIn(bar);
    }
    ~TabBar() override {
        delete m_focusIn.data();
        QObject::disconnect(m_changed);
        for (QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    QTabBar *bar() const { return static_cast<QTabBar *>(object()); }

    int childCount() const override { return bar()->count() + int(scrollButtons().size()); }
    QAccessibleInterface *child(int index) const override {
        if (index < 0) return nullptr;
        if (index < bar()->count()) {
            if (QAccessible::Id id = m_tabs.value(index)) return QAccessible::accessibleInterface(id);
            auto *tab = new BarTab(bar(), index);
            m_tabs.insert(index, QAccessible::registerAccessibleInterface(tab));
            return tab;
        }
        return QAccessible::queryAccessibleInterface(scrollButtons().value(index - bar()->count()));
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child) return -1;
        if (child->object()) {
            const int i = int(scrollButtons().indexOf(child->object()));
            return i < 0 ? -1 : bar()->count() + i;
        }
        for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child) return it.key();
        return -1;
    }
    QAccessibleInterface *focusChild() const override {
        return bar()->hasFocus() ? child(bar()->currentIndex()) : nullptr;
    }
    // The chosen tab holds the focus, as in a tab row of ours; not the list around it.
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (bar()->count() > 0) s.focused = false;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return tabListName(bar());
        return QAccessibleWidget::text(t);
    }

private:
    QList<QObject *> scrollButtons() const {
        QList<QObject *> out;
        for (const char *name : {"ScrollLeftButton", "ScrollRightButton"})
            if (QObject *b = bar()->findChild<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly))
                out << b;
        return out;
    }

    mutable QHash<int, QAccessible::Id> m_tabs;
    QMetaObject::Connection m_changed;
    int m_current = -1;
    QPointer<TabFocusIn> m_focusIn;
};

} // namespace

QAccessibleInterface *factory(const QString &className, QObject *object) {
    // Asked along each object's class chain, most derived first, before Qt's own factory at each
    // step: a button reaches "QAbstractButton" here only when no Qt class below it (a push or tool
    // button, a check box) was answered for.
    if (!object || !object->isWidgetType()) return nullptr;
    if (className == QLatin1String("QComboBox")) {
        auto *box = qobject_cast<QComboBox *>(object);
        return box ? new NamedComboBox(box) : nullptr;
    }
    if (className == QLatin1String("QLineEdit")) {
        // A spin box's or date field's own field is read through its box.
        auto *field = qobject_cast<QLineEdit *>(object);
        return field && field->objectName() != QLatin1String("qt_spinbox_lineedit") ? new Field(field)
                                                                                    : nullptr;
    }
    if (className == QLatin1String("QTabBar")) {
        auto *bar = qobject_cast<QTabBar *>(object);
        return bar ? new TabBar(bar) : nullptr;
    }
    if (object->property(announcerProperty).toBool())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    if (object->property(readingProperty).isValid()) return new Reading(static_cast<QWidget *>(object));
    if (object->property(panelProperty).isValid()) return new Panel(static_cast<QWidget *>(object));
    if (isBeside(object)) return new Beside(static_cast<QWidget *>(object));
    if (className == QLatin1String("ThemeKit::DigitsLabel"))
        return new DrawnText(static_cast<QWidget *>(object));
    if (className == QLatin1String("QStackedWidget")) {
        auto *stack = qobject_cast<QStackedWidget *>(object);
        return stack ? new Stack(stack) : nullptr;
    }
    if (const QVariant group = object->property(groupProperty); group.isValid())
        return new Group(static_cast<QWidget *>(object), Kind(group.toInt()));
    if (className == QLatin1String("QAbstractButton")) {
        auto *button = qobject_cast<QAbstractButton *>(object);
        return button ? new OwnButton(button) : nullptr;
    }
    if (className == QLatin1String("QWidget")) {
        // A window of a plain widget reads as a window named by its title (Qt: a blank filler).
        auto *w = static_cast<QWidget *>(object);
        switch (w->isWindow() ? w->windowType() : Qt::Widget) {
        case Qt::Window:
        case Qt::Tool:
            return new QAccessibleWidget(w, QAccessible::Window);
        case Qt::Dialog:
        case Qt::Sheet:
            return new QAccessibleWidget(w, QAccessible::Dialog);
        default:
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace ThemeKit::Accessibility::detail
