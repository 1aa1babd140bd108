#pragma once
// The hub's page for the mail or the screen tool: title and blurb, a card with the tool's switch
// and buttons (disabled while the tool is off; a warning instead where the tool can't run), and
// the tool's notes.
#include "main/Hub/HubPage.h"

#include <QScrollArea>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace ThemeKit {
class Switch;
}

namespace Halvenor {

class Hub;

class ToolPage : public QScrollArea {
    Q_OBJECT
public:
    struct Action {
        QString title;
        std::function<void()> run;
        bool prominent = false;
    };

    ToolPage(Hub &hub, HubPage page, QStringList notes, QString toggleTitle, QList<Action> actions,
             QString footLine = {}, QWidget *parent = nullptr);

    static ToolPage *email(Hub &hub, QWidget *parent = nullptr);
    static ToolPage *screen(Hub &hub, QWidget *parent = nullptr);

    HubPage page() const { return m_page; }
    QStringList notes() const { return m_notes; }
    // Null where the tool can't run on this system.
    ThemeKit::Switch *toggle() const { return m_toggle; }
    QWidget *buttonRow() const { return m_buttons; }
    QWidget *warning() const { return m_warning; }
    // The line under the buttons; empty when the page has none.
    QString footLine() const;

    static QString warningText(HubPage page);

private:
    void refresh();

    Hub &m_hub;
    HubPage m_page;
    QStringList m_notes;
    ThemeKit::Switch *m_toggle = nullptr;
    QWidget *m_buttons = nullptr;
    QWidget *m_warning = nullptr;
    QLabel *m_footLine = nullptr;
};

} // namespace Halvenor
