/*
 * Builds one tool's card on the home page and keeps its chip and button in step with the hub. The
 * constructor lays out the widgets, connects them and ends with a first refresh(), which needs the
 * chip and button to exist already. Later refreshes come from the hub's switchChanged signal,
 * filtered to the card's own page. The card holds no copy of the switch state: works() and isOn()
 * ask the hub each time.
 */
#include "main/Hub/ToolCard.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/HVNNotchButtonStyle.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolView.h"
#include "main/Hub/Hub.h"
#include "main/Hub/ScreenToolLink.h"
#include "main/Hub/StatusChip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace ThemeKit;

namespace Halvenor {

namespace {

// The symbol centred in a 48-point rounded square.
class IconTile : public QWidget {
public:
    IconTile(const QString &symbol, QWidget *parent)
        : QWidget(parent) {
        setFixedSize(48, 48);
        auto *s = new SymbolView(symbol, 22, HVN::highlight(), this);
        s->setFrameSize({48, 48});
        s->setGeometry(0, 0, 48, 48);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(HVN::surface2().resolve(this));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

} // namespace

ToolCard::ToolCard(Hub &hub, HubPage page, QWidget *parent)
    : QFrame(parent)
    , m_hub(hub)
    , m_page(page) {
    setMinimumHeight(230);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(12);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new IconTile(icon(page), this), 0, Qt::AlignTop);
    top->addStretch();
    m_chip = new StatusChip(this);
    top->addWidget(m_chip, 0, Qt::AlignTop);
    col->addLayout(top);

    QFont titleFont = HVNFont::sans(24, QFont::Medium);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    col->addWidget(new Label(title(page), titleFont, HVN::ink(), this));
    auto *blurbLabel = new Label(blurb(page), HVNFont::sans(13), HVN::muted(), this);
    blurbLabel->setWordWrap(true);
    blurbLabel->setObjectName(QStringLiteral("blurb"));
    col->addWidget(blurbLabel);
    // The fixed blurb set above is replaced here by the link's own text. watchShortcut may be
    // unset, so it is tested first, and the direct call fills the label either way.
    if (page == HubPage::screen) {
        auto showBlurb = [blurbLabel, page] { blurbLabel->setText(ScreenToolLink::shared().blurb(page)); };
        if (const auto &watch = ScreenToolLink::shared().watchShortcut) watch(blurbLabel, showBlurb);
        showBlurb();
    }
    col->addStretch();

    m_open = new HVNNotchButtonStyle(QStringLiteral("Open"), this);
    m_open->setAccessibleName(QStringLiteral("Open ") + title(page));
    connect(m_open, &QAbstractButton::clicked, this, [this] { m_hub.setPage(m_page); });
    col->addWidget(m_open, 0, Qt::AlignLeft);

    // The signal's bool is ignored, because refresh() reads the state from the hub again.
    connect(&m_hub, &Hub::switchChanged, this, [this](HubPage changed, bool) {
        if (changed == m_page) refresh();
    });
    refresh();
}

bool ToolCard::works() const {
    // The calendar page short-circuits, so aiToolsWork() decides just for the other pages.
    return m_page == HubPage::calendar || Hub::aiToolsWork();
}

bool ToolCard::isOn() const {
    return works() && m_hub.isOn(m_page);
}

void ToolCard::refresh() {
    // A tool that works but is switched off shows "Off" and keeps its button enabled, so its page
    // can still be opened. One that can't run has the button disabled.
    if (!works())
        m_chip->set(QStringLiteral("Needs a newer system"), false);
    else
        m_chip->set(isOn() ? QStringLiteral("On") : QStringLiteral("Off"), isOn());
    m_open->setEnabled(works());
}

void ToolCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 1-wide pen is centred on its path, so the half-unit inset keeps the whole border inside
    // the widget. At a width of 300 the path runs from 0.5 to 299.5 and the stroke covers 0 to
    // 300; without the inset its outer half would be clipped.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(HVN::line().resolve(this), 1));
    p.setBrush(HVN::surface().resolve(this));
    p.drawRoundedRect(r, 20, 20);
}

} // namespace Halvenor
