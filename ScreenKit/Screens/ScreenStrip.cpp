#include "ScreenKit/Screens/ScreenStrip.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/Brand.h"
#include "ScreenKit/Screens/CapsuleButton.h"
#include "ScreenKit/Screens/FilledBox.h"
#include "ScreenKit/Screens/MenuSymbolButton.h"
#include "ScreenKit/Screens/PermissionCard.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ScreenKit/Screens/Thumbnail.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ScreenKit {

namespace {

// A busy bar that runs without an end, the size of the platform's small (or mini) spinner.
QProgressBar *busy(int width, int height, QWidget *parent) {
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(width, height);
    return bar;
}

FilledBox *rowFrame(QWidget *parent) {
    auto *box = new FilledBox(12, ThemeKit::HVN::ink().opacity(0.05), parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 10, 10, 10);
    return box;
}

} // namespace

ScreenStrip::ScreenStrip(Assistant *a, QWidget *parent)
    : QWidget(parent)
    , m_a(a) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    for (auto signal :
         {&Assistant::needsPermissionChanged, &Assistant::lookChanged, &Assistant::lookingChanged,
          &Assistant::lookProblemChanged, &Assistant::useScreenChanged})
        connect(a, signal, this, &ScreenStrip::refresh);
    refresh();
}

QString ScreenStrip::status(const Assistant &a) {
    if (a.looking()) return *a.looking();
    if (a.useScreen()) {
        const int words = a.look() ? a.look()->wordCount() : 0;
        if (words > 0) return QStringLiteral("I can see it · read %1 words").arg(words);
        return QStringLiteral("I can see it (no words found)");
    }
    return QStringLiteral("Not using your screen in this chat");
}

void ScreenStrip::refresh() {
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
        m_current = nullptr;
    }
    if (m_a->needsPermission()) {
        m_face = Face::permission;
        m_current = new PermissionCard(m_a, this);
    } else if (m_a->look()) {
        m_face = Face::look;
        m_current = lookRow();
    } else if (m_a->looking()) {
        m_face = Face::looking;
        m_current = lookingRow();
    } else {
        m_face = Face::idle;
        m_current = idleRow();
    }
    m_layout->addWidget(m_current);
}

QWidget *ScreenStrip::idleRow() {
    FilledBox *box = rowFrame(this);
    auto *row = static_cast<QHBoxLayout *>(box->layout());
    row->setSpacing(10);
    row->addWidget(new ThemeKit::SymbolView(QStringLiteral("eye.slash"), 13, ThemeKit::HVN::muted(), box));
    auto *text =
        new TextLine(m_a->lookProblem().value_or(QStringLiteral("I’m not looking at your screen right now.")),
                     12.5, QFont::Normal, ThemeKit::HVN::muted(), box);
    text->setObjectName(QStringLiteral("idleText"));
    text->setWrapping();
    row->addWidget(text, 1);
    auto *button = new ThemeKit::ActionButton(QStringLiteral("Look at my screen"),
                                              ThemeKit::ActionButton::Kind::standard, box);
    Assistant *a = m_a;
    connect(button, &QAbstractButton::clicked, box, [a] { a->lookAtScreen(); });
    row->addWidget(button);
    return box;
}

QWidget *ScreenStrip::lookingRow() {
    FilledBox *box = rowFrame(this);
    box->setFixedHeight(72);
    auto *row = static_cast<QHBoxLayout *>(box->layout());
    row->setSpacing(10);
    row->addWidget(busy(28, 6, box));
    row->addWidget(new TextLine(*m_a->looking(), 13, QFont::Normal, ThemeKit::HVN::muted(), box));
    row->addStretch(1);
    return box;
}

QWidget *ScreenStrip::lookRow() {
    const ScreenLook &look = *m_a->look();
    const bool use = m_a->useScreen();
    FilledBox *box = rowFrame(this);
    auto *row = static_cast<QHBoxLayout *>(box->layout());
    row->setSpacing(12);

    row->addWidget(new Thumbnail(look.shown(), use, box));

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    if (look.appIcon && !look.whole) {
        auto *icon = new QLabel(box);
        icon->setObjectName(QStringLiteral("appIcon"));
        icon->setPixmap(
            QPixmap::fromImage(look.appIcon->scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        icon->setScaledContents(true);
        icon->setFixedSize(16, 16);
        nameRow->addWidget(icon);
    }
    auto *name = new TextLine(look.whole ? QStringLiteral("Your whole screen") : look.appName, 13,
                              QFont::DemiBold, ThemeKit::HVN::ink(), box);
    name->setObjectName(QStringLiteral("appName"));
    name->setOneLine();
    nameRow->addWidget(name, 1);
    column->addLayout(nameRow);
    if (!look.windowTitle.isEmpty()) {
        auto *title = new TextLine(look.windowTitle, 12, QFont::Normal, ThemeKit::HVN::muted(), box);
        title->setObjectName(QStringLiteral("windowTitle"));
        title->setOneLine();
        column->addWidget(title);
    }
    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(5);
    if (m_a->looking()) statusRow->addWidget(busy(18, 4, box));
    auto *status = new TextLine(ScreenStrip::status(*m_a), 11, QFont::Normal, ThemeKit::HVN::muted(), box);
    status->setObjectName(QStringLiteral("status"));
    statusRow->addWidget(status);
    statusRow->addStretch(1);
    column->addLayout(statusRow);
    row->addLayout(column, 1);
    row->addSpacing(6);

    auto *toggle = new CapsuleButton(box);
    toggle->setObjectName(QStringLiteral("useToggle"));
    toggle->setText(use ? QStringLiteral("Using it") : QStringLiteral("Not using"));
    toggle->setSymbol(use ? QStringLiteral("eye") : QStringLiteral("eye.slash"));
    toggle->setLabelFont(11.5, QFont::DemiBold);
    toggle->setPadding(10, 5);
    toggle->setFill(use ? Brand::violet().opacity(0.22) : ThemeKit::HVN::ink().opacity(0.07));
    toggle->setForeground(use ? ThemeKit::HVN::ink() : ThemeKit::HVN::muted());
    toggle->setToolTip(use ? QStringLiteral("Click to ask without your screen")
                           : QStringLiteral("Click to use your screen in this chat"));
    Assistant *a = m_a;
    connect(toggle, &QAbstractButton::clicked, box, [a] { a->setUseScreen(!a->useScreen()); });
    row->addWidget(toggle);

    auto *again = new MenuSymbolButton(QStringLiteral("arrow.clockwise"), 13, ThemeKit::HVN::ink(), box);
    again->setObjectName(QStringLiteral("lookAgain"));
    again->setToolTip(QStringLiteral("Look again"));
    again->setAccessibleName(QStringLiteral("Look again"));
    auto *menu = new QMenu(again);
    menu->addAction(QStringLiteral("Look at this window again"), box, [a] { a->lookAtScreen(false); });
    menu->addAction(QStringLiteral("Look at my whole screen"), box, [a] { a->lookAtScreen(true); });
    menu->addSeparator();
    QAction *copy = menu->addAction(QStringLiteral("Copy all the words on the screen"), box,
                                    [a] { a->copyScreenText(); });
    copy->setEnabled(!look.lines.isEmpty());
    again->setMenu(menu);
    row->addWidget(again);
    return box;
}

} // namespace ScreenKit
