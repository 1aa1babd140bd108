#pragma once
// The hub window: a sidebar of pages under the brand, and the page held in Hub::page() beside
// it under a top-bar label. Pages are built from factories the delegate hands in; a page that
// has no view in this build shows the first page that has one.
#include "main/Hub/HubPage.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QButtonGroup;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace Halvenor {

class Hub;
class TopBarLabel;

class HubWindow : public QMainWindow {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *()>;

    HubWindow(Hub &hub, QList<QPair<HubPage, PageFactory>> pages, QWidget *parent = nullptr);

    // The page actually on show (Hub::page(), or the fallback when that page has no view here).
    HubPage shownPage() const { return m_shown; }
    QWidget *pageWidget(HubPage page) const { return m_views.value(id(page)); }
    bool hasPage(HubPage page) const;

    static constexpr const char *geometryKey = "HalvenorMain";
    // The least size the pages are laid out for, where the screen has room for it.
    static constexpr QSize leastSize{960, 620};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showPage(HubPage page);
    QWidget *buildSidebar();
    void saveGeometryLater();
    void fitOnScreen(bool centre);

    Hub &m_hub;
    QList<QPair<HubPage, PageFactory>> m_factories;
    QHash<QString, QWidget *> m_views;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_footer = nullptr;
    TopBarLabel *m_topBar = nullptr;
    QButtonGroup *m_rows = nullptr;
    QTimer *m_saveTimer = nullptr;
    HubPage m_shown = HubPage::home;
    bool m_restored = false;
    bool m_fitWhenFramed = false;
};

// "■ HALVENOR / PAGE" in the window's top bar.
class TopBarLabel : public QWidget {
    Q_OBJECT
public:
    explicit TopBarLabel(QWidget *parent = nullptr);
    void setPage(HubPage page);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize sizeHint() const override;

private:
    HubPage m_page = HubPage::home;
};

} // namespace Halvenor
