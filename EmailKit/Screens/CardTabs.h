#pragma once
// Which side the mail card shows: the daily summary or the reply to an e-mail on the screen.
// The header's tab buttons, the welcome form and the tool's reply-on-screen entry write it; the
// card reads it on every change. Setting it starts nothing. Main thread only.
#include <QObject>

namespace EmailKit {

class CardTabs : public QObject {
    Q_OBJECT
public:
    enum class Tab { inbox, screen };

    explicit CardTabs(QObject *parent = nullptr);

    Tab tab() const { return m_tab; }
    // An equal value emits nothing.
    void setTab(Tab tab);

signals:
    void tabChanged();

private:
    Tab m_tab = Tab::inbox;
};

} // namespace EmailKit
