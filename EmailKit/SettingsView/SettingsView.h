#pragma once
// The mail tool's settings window content: the Accounts, Daily Summary, AI and General tabs,
// opening on Accounts, padded 16 in a 640 × 520 frame.
#include <QWidget>

class QTabWidget;

namespace EmailKit {

class AccountsTab;
class AITab;
class GeneralTab;
class Mailroom;
class SummaryTab;

class SettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int width = 640;
    static constexpr int height = 520;

    explicit SettingsView(Mailroom &room, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    AccountsTab *accountsTab() const { return m_accounts; }
    SummaryTab *summaryTab() const { return m_summary; }
    AITab *aiTab() const { return m_ai; }
    GeneralTab *generalTab() const { return m_general; }

    // The window that holds it is made this size (with the shared footer under it).
    QSize sizeHint() const override { return {width, height}; }

private:
    QTabWidget *m_tabs;
    AccountsTab *m_accounts;
    SummaryTab *m_summary;
    AITab *m_ai;
    GeneralTab *m_general;
};

} // namespace EmailKit
