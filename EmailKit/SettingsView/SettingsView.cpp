/*
 * Assembles four tabs in one tab widget. Accounts, Daily Summary and AI share the one Mailroom,
 * while General gets only the login state. After construction this class takes no part in updates;
 * it just hands out pointers to the tabs.
 */
#include "EmailKit/SettingsView/SettingsView.h"

#include "EmailKit/App/LoginItem.h"
#include "EmailKit/SettingsView/AITab.h"
#include "EmailKit/SettingsView/AccountsTab.h"
#include "EmailKit/SettingsView/GeneralTab.h"
#include "EmailKit/SettingsView/SummaryTab.h"
#include "ThemeKit/Access/OptionGroup.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/SymbolTable.h"
#include "ThemeKit/WheelGuard.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace EmailKit {

SettingsView::SettingsView(Mailroom &room, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    m_tabs = new QTabWidget(this);
    // The tabs are made without a parent; addTab() below puts them under the tab widget, which
    // then deletes them.
    m_accounts = new AccountsTab(room);
    m_summary = new SummaryTab(room);
    m_ai = new AITab(room);
    // Read once, here; the tab asks again after a click on its checkbox.
    m_general = new GeneralTab(LoginItem::isOn());
    const QColor ink = ThemeKit::HVN::ink().resolve(this);
    m_tabs->addTab(m_accounts, ThemeKit::SymbolTable::icon(QStringLiteral("person.crop.circle"), ink),
                   tr("Accounts"));
    m_tabs->addTab(m_summary, ThemeKit::SymbolTable::icon(QStringLiteral("sun.max"), ink),
                   tr("Daily Summary"));
    m_tabs->addTab(m_ai, ThemeKit::SymbolTable::icon(QStringLiteral("sparkles"), ink), tr("AI"));
    m_tabs->addTab(m_general, ThemeKit::SymbolTable::icon(QStringLiteral("gearshape"), ink), tr("General"));
    m_tabs->setCurrentIndex(0);
    // Worked by keyboard as every other tab row of the app, and named after the window.
    ThemeKit::OptionGroup::addTabBar(m_tabs->tabBar());
    m_tabs->tabBar()->setAccessibleName(tr("Inkwren Settings"));
    column->addWidget(m_tabs);
    // Called last, when the tabs and their controls are already in this widget's tree.
    ThemeKit::WheelGuard::guard(this);
}

} // namespace EmailKit
