#include "ScreenKit/Screens/PermissionCard.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/Notice.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/SymbolView.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace ScreenKit {

namespace {

QCoro::Task<> lookAgain(QPointer<Assistant> a) {
    if (!a) co_return;
    co_await a->lookAtScreen();
}

} // namespace

QStringList PermissionCard::stepTexts() {
    return {QStringLiteral("1. Glintara sees your screen through <b>X11</b>: an X11 session, or "
                           "<b>XWayland</b> in a Wayland session."),
            QStringLiteral("2. In a Wayland session, quit Halvenor and start it again with "
                           "<b>QT_QPA_PLATFORM=xcb</b>.")};
}

PermissionCard::PermissionCard(Assistant *a, QWidget *parent)
    : FilledBox(12, Notice::orange().opacity(0.1), parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);

    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(
        new ThemeKit::SymbolView(QStringLiteral("lock.shield"), 13.5, ThemeKit::HVN::ink(), this));
    title->addWidget(new TextLine(QStringLiteral("Let Glintara see your screen"), 13.5, QFont::DemiBold,
                                  ThemeKit::HVN::ink(), this));
    title->addStretch(1);
    column->addLayout(title);

    auto *steps = new QVBoxLayout;
    steps->setSpacing(3);
    // X11 asks nobody for access: the card shows only when the app has no X11 display to read, as in
    // a Wayland session it was started in without XWayland. The words in bold are what to look for.
    for (const QString &step : stepTexts()) {
        auto *line = new TextLine(QString(), 12.5, QFont::Normal, ThemeKit::HVN::muted(), this);
        line->setTextFormat(Qt::RichText);
        line->setText(step);
        line->setWrapping();
        steps->addWidget(line);
    }
    column->addLayout(steps);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto *check = new ThemeKit::ActionButton(QStringLiteral("Check again"),
                                             ThemeKit::ActionButton::Kind::standard, this);
    QPointer<Assistant> store(a);
    connect(check, &QAbstractButton::clicked, this, [store] { lookAgain(store); });
    buttons->addWidget(check);
    buttons->addStretch(1);
    buttons->addWidget(new TextLine(QStringLiteral("You can still ask me anything below."), 11.5,
                                    QFont::Normal, ThemeKit::HVN::muted(), this));
    column->addLayout(buttons);
}

} // namespace ScreenKit
