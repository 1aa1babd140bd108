#include "CalendarKit/Screens/CalendarScreen.h"

#include "CalendarKit/Screens/HomeworkScreen.h"
#include "CalendarKit/Screens/MonthView.h"
#include "CalendarKit/Screens/TodayScreen.h"
#include "CalendarKit/Screens/WelcomeView.h"
#include "CalendarKit/Setup/SetupView.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "ThemeKit/Divider.h"
#include "ThemeKit/SegmentButton.h"
#include "ThemeKit/SegmentedPicker.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

CalendarScreen::CalendarScreen(CalendarStore &store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_layout(new QVBoxLayout(this)) {
    setMinimumSize(720, 520);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(&store, &CalendarStore::dataChanged, this, &CalendarScreen::refreshFace);
    connect(&store, &CalendarStore::tabChanged, this, &CalendarScreen::showTab);
    refreshFace();
}

QList<CalTab> CalendarScreen::tabs() {
    return allCalTabs();
}

QWidget *CalendarScreen::makeContent(CalTab tab, CalendarStore &store, QWidget *parent) {
    switch (tab) {
    case CalTab::today:
        return new TodayScreen(store, parent);
    case CalTab::calendar:
        return new MonthView(store, parent);
    case CalTab::homework:
        return new HomeworkScreen(store, parent);
    case CalTab::setup:
        return new SetupView(store, parent);
    }
    return nullptr;
}

void CalendarScreen::refreshFace() {
    const bool hasSetup = m_store.data().setup.has_value();
    if (hasSetup ? bool(m_tabsFace) : bool(m_welcome)) return;
    // The face that goes may be the sender of this change (a welcome button): delete it later.
    if (m_welcome) {
        m_layout->removeWidget(m_welcome);
        m_welcome->hide();
        m_welcome->deleteLater();
        m_welcome = nullptr;
    }
    if (m_tabsFace) {
        m_layout->removeWidget(m_tabsFace);
        m_tabsFace->hide();
        m_tabsFace->deleteLater();
        m_tabsFace = nullptr;
        m_picker = nullptr;
        m_contentLayout = nullptr;
        m_content = nullptr;
    }
    if (!hasSetup) {
        m_welcome = new WelcomeView(m_store, this);
        m_layout->addWidget(m_welcome);
        m_welcome->show();
        return;
    }

    m_tabsFace = new QWidget(this);
    auto *col = new QVBoxLayout(m_tabsFace);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(20, 12, 20, 12);
    m_picker = new SegmentedPicker(m_tabsFace);
    m_picker->setMaximumWidth(460);
    // Ctrl+Tab from anywhere on the tool's page switches its tabs.
    m_picker->makeTabRow(this);
    // The tool's tabs, as the page is named.
    m_picker->setAccessibleName(QStringLiteral("Bellquill"));
    for (const CalTab tab : tabs())
        m_picker->addSegment(int(tab), toString(tab), icon(tab));
    connect(m_picker, &SegmentedPicker::chosen, this, [this](int tag) { m_store.setTab(CalTab(tag)); });
    bar->addStretch(0);
    bar->addWidget(m_picker, 1);
    bar->addStretch(0);
    col->addLayout(bar);
    col->addWidget(new Divider(m_tabsFace));
    m_contentLayout = new QVBoxLayout;
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    // Holds the page's room when the tab has no page.
    m_contentLayout->addStretch();
    col->addLayout(m_contentLayout, 1);
    m_layout->addWidget(m_tabsFace);
    m_tabsFace->show();
    showTab();
}

void CalendarScreen::showTab() {
    if (!m_tabsFace) return;
    // A tab without a page shows the first page; the store keeps the tab it was asked for.
    const CalTab tab = tabs().contains(m_store.tab()) ? m_store.tab() : tabs().first();
    m_picker->setCurrent(int(tab));
    if (m_content) {
        m_contentLayout->removeWidget(m_content);
        m_content->hide();
        m_content->deleteLater();
        m_content = nullptr;
    }
    // Each visit gets a fresh page: its folded groups and half-typed notes start over.
    m_content = makeContent(tab, m_store, m_tabsFace);
    if (m_content) {
        m_contentLayout->insertWidget(0, m_content, 1);
        m_content->show();
    }
}

} // namespace CalendarKit
