#pragma once
// The school tool's page in the hub window. Without a set-up it is the welcome face; with one, a
// segmented tab bar over the content of the store's tab. The tab lives only in the store, so
// whatever sets CalendarStore::tab switches this page.
#include "CalendarKit/Store/CalTab.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace ThemeKit {
class SegmentedPicker;
} // namespace ThemeKit

namespace CalendarKit {

class CalendarStore;
class WelcomeView;

class CalendarScreen : public QWidget {
    Q_OBJECT
public:
    explicit CalendarScreen(CalendarStore &store, QWidget *parent = nullptr);

    // The tabs this build has a page for, in tab order.
    static QList<CalTab> tabs();
    // A new page for a tab; nullptr for a tab without one.
    static QWidget *makeContent(CalTab tab, CalendarStore &store, QWidget *parent);

    WelcomeView *welcome() const { return m_welcome; }
    ThemeKit::SegmentedPicker *tabBar() const { return m_picker; }
    // The page below the divider; nullptr on the welcome face or for a tab without a page.
    QWidget *content() const { return m_content; }

private:
    void refreshFace();
    void showTab();

    CalendarStore &m_store;
    QVBoxLayout *m_layout;
    WelcomeView *m_welcome = nullptr;
    QWidget *m_tabsFace = nullptr;
    ThemeKit::SegmentedPicker *m_picker = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace CalendarKit
