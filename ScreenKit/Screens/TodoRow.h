#pragma once
// One to-do of the list: check box, title with its details (due day, reminder, source app), the
// reminder menu while it is open, and a delete button that shows under the pointer. Every action goes
// to the store by the to-do's id; the row shows the to-do as it was when the list was drawn.
#include "ScreenKit/Core/Todo.h"
#include "ScreenKit/Screens/FilledBox.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class QMenu;

namespace ThemeKit {
class SymbolButton;
}

namespace ScreenKit {

class Assistant;
class TextLine;

class TodoRow : public FilledBox {
    Q_OBJECT
public:
    struct Detail {
        QString symbol;
        QString text;
        bool operator==(const Detail &) const = default;
    };
    // One item of the reminder menu; a divider comes before "No reminder".
    struct Option {
        QString label;
        std::optional<QDateTime> at;
        bool divider = false;
    };

    TodoRow(Assistant *a, const Todo &t, QWidget *parent = nullptr);

    const Todo &todo() const { return m_t; }
    bool hover() const { return m_hover; }
    void setHover(bool hover);

    static QList<Detail> details(const Todo &t, const QDateTime &now);
    // Taken anew each time the menu opens, so a relative choice never lands in the past.
    static QList<Option> remindOptions(const Todo &t, const QDateTime &now);

    ThemeKit::SymbolButton *checkButton() const { return m_check; }
    TextLine *titleLabel() const { return m_title; }
    // Null while the to-do is done.
    ThemeKit::SymbolButton *bellButton() const { return m_bell; }
    QMenu *reminderMenu() const { return m_menu; }
    ThemeKit::SymbolButton *deleteButton() const { return m_delete; }
    // The opacity the bell and the delete button are drawn at now.
    qreal bellOpacity() const;
    qreal deleteOpacity() const { return m_hover ? 1 : 0; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void fillMenu();
    void applyHover();

    Assistant *m_a;
    Todo m_t;
    bool m_hover = false;
    ThemeKit::SymbolButton *m_check;
    TextLine *m_title;
    ThemeKit::SymbolButton *m_bell = nullptr;
    QMenu *m_menu = nullptr;
    ThemeKit::SymbolButton *m_delete;
};

} // namespace ScreenKit
