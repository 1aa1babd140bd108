#pragma once
// The hub's pop-up under the tray item: header with "Open App", the school and mail tabs (the
// choice is kept under "hvnMenuTab"), the chosen tool's card or a note to turn it on, the screen
// tool's row, and a footer with Settings, Website and Quit. Follows the switches while open.
#include "main/Hub/HubPage.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace Halvenor {

class Hub;

class HubMenuView : public QWidget {
    Q_OBJECT
public:
    enum class MenuTab { school, email };
    static constexpr const char *tabKey = "hvnMenuTab";

    HubMenuView(Hub &hub, std::function<void()> close, std::function<void(HubPage)> open,
                QWidget *parent = nullptr);

    // "email" shows the mail tab; anything else (or nothing stored) the school tab.
    static MenuTab storedTab();
    static QString raw(MenuTab tab);
    static std::optional<MenuTab> tabFromRaw(const QString &raw);

    MenuTab tab() const { return m_tab; }
    void choose(MenuTab tab);
    // The mail tab's badge as shown (0: none).
    int badge() const;
    QWidget *tabContent() const { return m_content; }
    QAbstractButton *tabButton(MenuTab tab) const;
    // Null when the screen tool is off or can't run here.
    QAbstractButton *screenRow() const { return m_screenRow; }
    QString screenCaption() const { return m_screenCaption; }
    QString screenKey() const { return m_screenKey; }
    QAbstractButton *footerButton(const QString &title) const;
    QAbstractButton *openAppButton() const { return m_openApp; }

    // Test hook: the mail tool's open items (the tool's own count by default).
    static std::function<int()> openCount;

private:
    void rebuild();
    // The chosen tab's pane in the body, made on its first visit.
    void showPane();
    QWidget *tabPane();
    QWidget *note(const QString &text, const QString &button, std::function<void()> run);
    QWidget *screenRowWidget();
    QWidget *footer();
    QWidget *tabs();

    Hub &m_hub;
    std::function<void()> m_close;
    std::function<void(HubPage)> m_open;
    MenuTab m_tab = MenuTab::school;
    QVBoxLayout *m_col = nullptr;
    QPointer<QWidget> m_body;
    QVBoxLayout *m_bodyColumn = nullptr;
    QPointer<QWidget> m_panes[2];
    QPointer<QWidget> m_content;
    QList<QAbstractButton *> m_tabButtons;
    QAbstractButton *m_screenRow = nullptr;
    QAbstractButton *m_openApp = nullptr;
    QList<QAbstractButton *> m_footer;
    QString m_screenCaption;
    QString m_screenKey;
};

} // namespace Halvenor
