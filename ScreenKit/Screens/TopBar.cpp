/*
 * Lays out the panel's top bar and turns its clicks into calls on the Assistant or into the two
 * callbacks it was given. The tab handlers don't touch the buttons' look: they change the
 * Assistant, whose signals lead to refresh(), which sets both tabs and the new-chat button from
 * the current state. A tab change made elsewhere therefore shows here in the same way.
 */
#include "ScreenKit/Screens/TopBar.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/BrandDot.h"
#include "ScreenKit/Screens/IconButton.h"
#include "ScreenKit/Screens/TabButton.h"
#include "ThemeKit/Access/OptionGroup.h"

#include <QHBoxLayout>

namespace ScreenKit {

TopBar::TopBar(Assistant *a, std::function<void()> close, std::function<void()> openSettings, QWidget *parent)
    : DragArea(parent)
    , m_a(a) {
    setFixedHeight(48);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(8);
    row->addWidget(new BrandDot(24, this));
    row->addSpacing(4);
    // The tabs in a box of their own, read as one named list of tabs: without the buttons beside.
    const auto [tabBox, tabRow, tabs] = ThemeKit::OptionGroup::pageTabs(this, row->spacing());
    m_ask = new TabButton(QStringLiteral("Ask"), 0, true, tabBox);
    // The tick rises on every click, even with Ask already open, so its value changes when the tab
    // doesn't.
    connect(m_ask, &QAbstractButton::clicked, this, [a] {
        a->setTab(PanelTab::ask);
        a->setFocusTick(a->focusTick() + 1);
    });
    tabRow->addWidget(m_ask);
    m_todos = new TabButton(QStringLiteral("To-dos"), 0, false, tabBox);
    connect(m_todos, &QAbstractButton::clicked, this, [a] { a->setTab(PanelTab::todos); });
    tabRow->addWidget(m_todos);
    row->addWidget(tabBox);
    tabs->add(m_ask);
    tabs->add(m_todos);
    row->addStretch(1);
    m_newChat = new IconButton(QStringLiteral("square.and.pencil"), QStringLiteral("New chat"), this);
    connect(m_newChat, &QAbstractButton::clicked, this, [a] {
        a->resetChat();
        a->setFocusTick(a->focusTick() + 1);
    });
    row->addWidget(m_newChat);
    m_settings = new IconButton(QStringLiteral("gearshape"), QStringLiteral("Settings"), this);
    // Either callback may be empty, and calling an empty std::function throws, hence the check
    // here and for close.
    connect(m_settings, &QAbstractButton::clicked, this, [openSettings] {
        if (openSettings) openSettings();
    });
    row->addWidget(m_settings);
    m_close = new IconButton(QStringLiteral("xmark"), QStringLiteral("Close (Esc)"), this);
    connect(m_close, &QAbstractButton::clicked, this, [close] {
        if (close) close();
    });
    row->addWidget(m_close);
    // One loop can connect all three because the signals share one signature. refresh() reads the
    // tab, the messages and the open to-dos, so each of them can make the bar stale.
    for (auto signal : {&Assistant::tabChanged, &Assistant::messagesChanged, &Assistant::dataChanged})
        connect(a, signal, this, &TopBar::refresh);
    // Sets the first state; the tabs and the new-chat button must exist by now, since refresh()
    // uses them unchecked.
    refresh();
}

// Any tab other than Ask marks To-dos as the current one. With Ask open and 3 open to-dos, the
// calls are set(0, true) and set(3, false). New chat shows only on Ask, and only once there are
// messages to clear.
void TopBar::refresh() {
    const bool ask = m_a->tab() == PanelTab::ask;
    m_ask->set(0, ask);
    m_todos->set(m_a->openTodos(), !ask);
    m_newChat->setVisible(ask && !m_a->messages().isEmpty());
}

} // namespace ScreenKit
