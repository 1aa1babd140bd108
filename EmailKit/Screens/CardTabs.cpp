/*
 * Keeps the chosen tab, storing a new one before tabChanged tells listeners.
 */
#include "EmailKit/Screens/CardTabs.h"

namespace EmailKit {

CardTabs::CardTabs(QObject *parent)
    : QObject(parent) {}

void CardTabs::setTab(Tab tab) {
    if (m_tab == tab) return;
    m_tab = tab;
    emit tabChanged();
}

} // namespace EmailKit
