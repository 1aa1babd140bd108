#include "EmailKit/Screens/CardHeader.h"

#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/CardTabButton.h"
#include "ThemeKit/Access/OptionGroup.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/SymbolButton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace EmailKit {

CardHeader::CardHeader(ScreenHelper &helper, std::optional<QString> right, std::function<void()> close,
                       QWidget *parent)
    : QWidget(parent)
    , m_helper(&helper)
    , m_onClose(std::move(close)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 10);
    row->setSpacing(6);

    // The two tabs in a box of their own, read as one named list of tabs: without the close button.
    const auto [tabBox, tabRow, tabs] = ThemeKit::OptionGroup::pageTabs(this, row->spacing());
    m_inbox = new CardTabButton(tr("Daily summary"), helper, ScreenHelper::Tab::Inbox, tabBox);
    m_screen = new CardTabButton(tr("On screen"), helper, ScreenHelper::Tab::Screen, tabBox);
    tabRow->addWidget(m_inbox, 0, Qt::AlignVCenter);
    tabRow->addWidget(m_screen, 0, Qt::AlignVCenter);
    row->addWidget(tabBox, 0, Qt::AlignVCenter);
    tabs->add(m_inbox);
    tabs->add(m_screen);
    m_rightLabel = new QLabel(this);
    m_rightLabel->setFont(ThemeKit::HVNFont::sans(11.5));
    QPalette pal = m_rightLabel->palette();
    pal.setColor(QPalette::WindowText, C::muted());
    m_rightLabel->setPalette(pal);
    m_rightLabel->setTextFormat(Qt::PlainText);
    // The label is the flexible space: it takes what the tabs and the close button leave, and a
    // long text is cut to that room while they keep their size.
    m_rightLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_rightLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(m_rightLabel, 1);

    // The 4-point pad before the close button belongs to the button's own frame.
    auto *closeBox = new QWidget(this);
    auto *closeRow = new QHBoxLayout(closeBox);
    closeRow->setContentsMargins(4, 0, 0, 0);
    closeRow->setSpacing(0);
    m_close = new ThemeKit::SymbolButton(QStringLiteral("xmark"), 10,
                                         ThemeKit::HVNColor([](bool) { return C::muted(); }), closeBox);
    m_close->setToolTip(tr("Close (it stays in the tray)"));
    m_close->setAccessibleName(tr("Close"));
    closeRow->addWidget(m_close);
    row->addWidget(closeBox, 0, Qt::AlignVCenter);
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_onClose) m_onClose();
    });

    setRight(right);
}

void CardHeader::setRight(const std::optional<QString> &right) {
    m_right = right;
    m_rightLabel->setToolTip(right.value_or(QString()));
    elideRight();
}

CardTabButton *CardHeader::tabButton(ScreenHelper::Tab tab) const {
    return tab == ScreenHelper::Tab::Inbox ? m_inbox : m_screen;
}

void CardHeader::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    elideRight();
}

void CardHeader::elideRight() {
    if (!m_right) {
        m_rightLabel->clear();
        return;
    }
    const QFontMetrics fm(m_rightLabel->font());
    m_rightLabel->setText(fm.elidedText(*m_right, Qt::ElideRight, qMax(0, m_rightLabel->width())));
}

} // namespace EmailKit
