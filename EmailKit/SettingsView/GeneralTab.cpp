/*
 * Lays out the startup, help and privacy sections above a caption. A click on the login checkbox
 * asks LoginItem for the change, reads the resulting state back into the members, and refresh()
 * copies those to the widgets. The help link and the caption both draw on HVN_SITE_BASE, which is
 * fixed at build time.
 */
#include "EmailKit/SettingsView/GeneralTab.h"

#include "EmailKit/App/LoginItem.h"
#include "EmailKit/SettingsView/AddAccountView.h"
#include "EmailKit/SettingsView/Block.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/TextStyle.h"

#include <QCheckBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace EmailKit {

QString GeneralTab::siteHost() {
    return QUrl(QStringLiteral(HVN_SITE_BASE)).host();
}

// The two literals are joined by the compiler, so HVN_SITE_BASE has to be a string literal, and
// one without a closing slash, as the path brings its own.
QUrl GeneralTab::helpPage() {
    return QUrl(QStringLiteral(HVN_SITE_BASE "/inkwren#how-to-use"));
}

GeneralTab::GeneralTab(bool loginOn, std::optional<QString> loginError, QWidget *parent)
    : QWidget(parent)
    , m_loginOn(loginOn)
    , m_loginError(std::move(loginError)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *startup = new Block(tr("Startup"), std::nullopt, this);
    // Made without a parent, as the error label below is; Block::add() gives it one.
    m_login = new QCheckBox(tr("Open Inkwren when I log in"));
    startup->add(m_login, Qt::AlignLeft);
    m_error = new ThemeKit::Label(QString(), ThemeKit::textFont(ThemeKit::TextStyle::callout),
                                  ThemeKit::SystemColor::red());
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    startup->add(m_error);
    column->addWidget(startup);
    // clicked comes from the user's action and not from setChecked(), so refresh() can set the box
    // in here without starting another change.
    connect(m_login, &QCheckBox::clicked, this, [this](bool on) {
        m_loginError = LoginItem::set(on);
        // After a refusal the switch goes back to what the system really has.
        m_loginOn = LoginItem::isOn();
        refresh();
        // Announced after refresh(), when the label is visible and holds the sentence.
        if (m_loginError) ThemeKit::Accessibility::announce(m_error, *m_loginError);
    });

    auto *help = new Block(tr("Help"), std::nullopt, this);
    m_help = new QPushButton(tr("Instructions on ") + siteHost());
    m_help->setFlat(true);
    m_help->setCursor(Qt::PointingHandCursor);
    QPalette pal = m_help->palette();
    pal.setColor(QPalette::ButtonText, ThemeKit::HVN::accent().resolve(this));
    m_help->setPalette(pal);
    connect(m_help, &QPushButton::clicked, this, [] { AddAccountView::openPage()(helpPage()); });
    help->add(m_help, Qt::AlignLeft);
    column->addWidget(help);

    column->addWidget(
        new Block(tr("Privacy"),
                  tr("Your passwords are stored in your keyring. Your emails are read on this computer. "
                     "Inkwren never sends an email unless you press Send."),
                  this));
    column->addStretch(1);
    m_caption =
        new ThemeKit::Label(QStringLiteral("Inkwren · ") + siteHost(),
                            ThemeKit::textFont(ThemeKit::TextStyle::caption), ThemeKit::HVN::muted(), this);
    column->addWidget(m_caption);
    refresh();
}

// For a refused switch-on the box was ticked by the click, LoginItem reports off, and this unticks
// it and shows the reason. Without an error the label is hidden and takes no room.
void GeneralTab::refresh() {
    m_login->setChecked(m_loginOn);
    m_error->setVisible(m_loginError.has_value());
    m_error->setText(m_loginError.value_or(QString()));
}

} // namespace EmailKit
