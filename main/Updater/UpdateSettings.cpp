/*
 * Builds the updates block of the settings page and keeps it in step with the Updater. The switch
 * and the two buttons call straight into the Updater; its three change signals all lead to
 * refresh(), which reads the values anew. The block holds no update state of its own, just a
 * reference, so the Updater has to outlive it.
 */
#include "main/Updater/UpdateSettings.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Switch.h"
#include "main/Updater/Updater.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace ThemeKit;

namespace Halvenor {

UpdateSettings::UpdateSettings(QWidget *parent)
    : UpdateSettings(Updater::shared(), parent) {}

UpdateSettings::UpdateSettings(Updater &u, QWidget *parent)
    : QWidget(parent)
    , m_u(u) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    m_auto = new Switch(QStringLiteral("Install updates automatically"), this);
    connect(m_auto, &Switch::toggled, this, [this](bool on) { m_u.setAutoUpdate(on); });
    column->addWidget(m_auto);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_status = new Label(QString(), HVNFont::sans(10), HVN::muted(), this);
    m_status->setWordWrap(true);
    // The stretch gives the status line the spare width, so a long sentence wraps while the
    // buttons keep their size.
    row->addWidget(m_status, 1, Qt::AlignVCenter);
    row->addSpacing(8);
    m_whatsNew = new QPushButton(QStringLiteral("What’s New"), this);
    connect(m_whatsNew, &QPushButton::clicked, this, [this] { m_u.showWhatsNew(); });
    row->addWidget(m_whatsNew, 0, Qt::AlignVCenter);
    m_check = new QPushButton(QStringLiteral("Check for Updates…"), this);
    connect(m_check, &QPushButton::clicked, this, [this] { m_u.checkNow(); });
    row->addWidget(m_check, 0, Qt::AlignVCenter);
    column->addLayout(row);

    connect(&m_u, &Updater::stateChanged, this, &UpdateSettings::refresh);
    connect(&m_u, &Updater::latestChanged, this, &UpdateSettings::refresh);
    connect(&m_u, &Updater::autoUpdateChanged, this, &UpdateSettings::refresh);
    // The signals tell of later changes only, so the first values are read here.
    refresh();
}

QString UpdateSettings::statusText() const {
    return m_status->fullText();
}

void UpdateSettings::refresh() {
    m_auto->setVisible(!Updater::manualOnly);
    if (m_auto->isChecked() != m_u.autoUpdate()) {
        // Without the blocker, a toggled signal from setChecked() would hand the Updater back the
        // value just read from it.
        const QSignalBlocker quiet(m_auto);
        m_auto->setChecked(m_u.autoUpdate());
    }
    m_status->setText(m_u.statusLine());
    // One non-empty list is enough for the button to show.
    m_whatsNew->setVisible(!m_u.currentFixed().isEmpty() || !m_u.currentAdded().isEmpty());
}

} // namespace Halvenor
