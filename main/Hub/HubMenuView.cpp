/*
 * Builds the pop-up in two parts: a header made once in the constructor, and a body that rebuild()
 * throws away and makes anew whenever a hub switch changes. The body stacks the tab row, the
 * chosen pane, the screen row when it applies, and the footer. A tab click goes through choose(),
 * which stores the choice and has showPane() swap panes inside the same body. Buttons reach the
 * outside through the close and open callbacks, or flip a hub switch, whose change signal leads
 * back to rebuild().
 */
#include "main/Hub/HubMenuView.h"

#include "CalendarKit/App/BellquillTool.h"
#include "EmailKit/App/InkwrenTool.h"
#include "Platform/Defaults.h"
#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/Access/OptionGroup.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Divider.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/HVNLogo.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolTable.h"
#include "ThemeKit/SymbolView.h"
#include "main/Hub/Hub.h"
#include "main/Hub/Keycap.h"
#include "main/Hub/PlainTextButton.h"
#include "main/Hub/ScreenToolLink.h"
#include "main/Hub/Site.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace ThemeKit;
namespace Bellquill = CalendarKit::BellquillTool;
namespace Inkwren = EmailKit::InkwrenTool;

namespace Halvenor {

// The lambda puts off the call to the mail tool until badge() asks, so nothing is counted during
// static initialization. A replacement must be callable, as badge() doesn't test for an empty
// function.
std::function<int()> HubMenuView::openCount = [] { return Inkwren::openCount(); };

namespace {

// One of the two tabs: symbol, title and an optional count badge; filled while selected.
class TabButton : public QAbstractButton {
public:
    // The badge is fixed for the life of the button: a new count shows only once rebuild() makes
    // new tabs.
    TabButton(const QString &symbol, const QString &title, int badge, bool selected, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
        , m_badge(badge) {
        setText(title);
        setAccessibleName(title);
        // Has to come before setChecked(), which does nothing on a button that is not checkable.
        setCheckable(true);
        setChecked(selected);
        // The ring of the keyboard shows from the first Tab, not on a click.
        setFocusPolicy(Qt::TabFocus);
        setFixedHeight(28);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {120, 28}; }

protected:
    // The view's tab decides (a click on the selected tab keeps it), not the click alone.
    void nextCheckState() override {}
    // Draws symbol, title and badge as one centred group, moving x along from left to right.
    void paintEvent(QPaintEvent *) override {
        const bool selected = isChecked();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(HVN::surface().resolve(this));
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        const QColor c = (selected ? HVN::ink() : HVN::muted()).resolve(this);
        const QFont f = HVNFont::sans(12, selected ? QFont::DemiBold : QFont::Normal);
        const QFont bf = HVNFont::sans(10, QFont::Bold);
        const QFontMetrics fm(f), bfm(bf);
        const QString badge = QString::number(m_badge);
        // Five pixels of padding on each side of the number; a count below 1 takes no room at all.
        const int badgeW = m_badge >= 1 ? bfm.horizontalAdvance(badge) + 10 : 0;
        // Must add up the same steps by which x moves below, or the group sits off centre. Each
        // tab is 173 wide; with a title of 50 and a badge number of 6, the pill is 16 and the
        // total 13 + 6 + 50 + 6 + 16 = 91, so x starts at 41.
        const int total = 13 + 6 + fm.horizontalAdvance(text()) + (m_badge >= 1 ? 6 + badgeW : 0);
        qreal x = (width() - total) / 2.0;
        p.drawPixmap(QPointF(x, (height() - 13) / 2.0),
                     SymbolTable::pixmap(m_symbol, c, 13, devicePixelRatioF()));
        x += 13 + 6;
        p.setFont(f);
        p.setPen(c);
        // The rectangle is two pixels wider than the measured title, as slack against clipping at
        // its right end; the step after it leaves them out, so the pill still starts 6 past the
        // title.
        p.drawText(QRectF(x, 0, fm.horizontalAdvance(text()) + 2, height()), Qt::AlignVCenter, text());
        x += fm.horizontalAdvance(text()) + 6;
        if (m_badge >= 1) {
            const QRectF pill(x, (height() - bfm.height() - 2) / 2.0, badgeW, bfm.height() + 2);
            p.setPen(Qt::NoPen);
            p.setBrush(HVN::highlight().resolve(this));
            p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            p.setFont(bf);
            p.setPen(HVN::onHighlight().resolve(this));
            p.drawText(pill, Qt::AlignCenter, badge);
        }
        FocusRing::paint(p, this, QRectF(rect()), 8);
    }

private:
    QString m_symbol;
    int m_badge;
};

// A widget that paints a rounded fill (and an optional hairline) behind its layout.
class Plate : public QWidget {
public:
    Plate(const HVNColor &fill, qreal radius, bool hairline, QWidget *parent)
        : QWidget(parent)
        , m_fill(fill)
        , m_radius(radius)
        , m_hairline(hairline) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_hairline ? QPen(HVN::line().resolve(this), 1) : Qt::NoPen);
        p.setBrush(m_fill.resolve(this));
        // A pen one pixel wide is centred on its path, so the half-pixel inset keeps the hairline
        // inside the widget: on a 32 pixel side the path runs from 0.5 to 31.5.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    HVNColor m_fill;
    qreal m_radius;
    bool m_hairline;
};

// The screen tool's row: a plate that is one big button.
class ScreenRow : public QAbstractButton {
public:
    explicit ScreenRow(QWidget *parent)
        : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Open Glintara"));
        setAccessibleName(QStringLiteral("Glintara"));
    }
    // The layout is installed after construction; until then the hint is an invalid size.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(HVN::line().resolve(this), 1));
        p.setBrush(HVN::surface().resolve(this));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

// The footer strip: soft background with a hairline along its top.
class FooterStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), HVN::bgSoft().resolve(this));
        p.fillRect(QRect(0, 0, width(), 1), HVN::line().resolve(this));
    }
};

} // namespace

// The stored tab is read before the first rebuild(), which makes only that tab's pane. Both
// callbacks are called without a test, so they must not be empty.
HubMenuView::HubMenuView(Hub &hub, std::function<void()> close, std::function<void(HubPage)> open,
                         QWidget *parent)
    : QWidget(parent)
    , m_hub(hub)
    , m_close(std::move(close))
    , m_open(std::move(open))
    , m_tab(storedTab()) {
    setFixedWidth(380);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(14, 12, 14, 10);
    header->setSpacing(8);
    header->addWidget(new HVNLogo(HVNLogoKind::Mark, 18, this));
    QFont nameFont = HVNFont::sans(15, QFont::Medium);
    nameFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    header->addWidget(new Label(QStringLiteral("Halvenor"), nameFont, HVN::ink(), this));
    header->addStretch();
    auto *openApp = new PlainTextButton(QStringLiteral("Open App"), HVN::highlight(), 10.5,
                                        QStringLiteral("arrow.up.forward.app"), this);
    openApp->setToolTip(QStringLiteral("Open Halvenor"));
    connect(openApp, &QAbstractButton::clicked, this, [this] { m_open(HubPage::home); });
    m_openApp = openApp;
    header->addWidget(openApp);
    m_col->addLayout(header);

    // Whichever switch changed, the whole body is remade, and the panes kept for both tabs go with
    // it.
    connect(&m_hub, &Hub::switchChanged, this, [this] { rebuild(); });
    rebuild();
}

HubMenuView::MenuTab HubMenuView::storedTab() {
    return Platform::Defaults::value(QLatin1String(tabKey)).toString() == QLatin1String("email")
               ? MenuTab::email
               : MenuTab::school;
}

QString HubMenuView::raw(MenuTab tab) {
    return tab == MenuTab::email ? QStringLiteral("email") : QStringLiteral("school");
}

// The strict inverse of raw(): "Email" gives nullopt, where storedTab() would fall back to the
// school tab.
std::optional<HubMenuView::MenuTab> HubMenuView::tabFromRaw(const QString &raw) {
    if (raw == QLatin1String("school")) return MenuTab::school;
    if (raw == QLatin1String("email")) return MenuTab::email;
    return std::nullopt;
}

// The choice is stored before the comparison, so the stored value follows the click even when that
// tab is already shown.
void HubMenuView::choose(MenuTab tab) {
    Platform::Defaults::setValue(QLatin1String(tabKey), raw(tab));
    if (tab == m_tab) return;
    m_tab = tab;
    showPane();
}

void HubMenuView::showPane() {
    // A pane visited once is kept, hidden, while the pop-up is open: what the student typed in
    // it is still there on the way back, and the rest of the body never leaves the screen.
    for (qsizetype i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setChecked(i == (m_tab == MenuTab::school ? 0 : 1));
    // A reference, so that a pane made below lands in its slot. A pane deleted elsewhere reads as
    // null here and is made again.
    QPointer<QWidget> &pane = m_panes[m_tab == MenuTab::school ? 0 : 1];
    if (!pane) {
        pane = tabPane();
        // Index 1 is right under the tab row. A second pane goes in at the same place and pushes
        // the hidden first one down, and both stay above the screen row and the footer.
        m_bodyColumn->insertWidget(1, pane);
    }
    if (m_content && m_content != pane) m_content->hide();
    m_content = pane;
    pane->show();
    // A view not yet on screen, as in the constructor, is laid out when it is shown, so there is
    // nothing to hurry.
    if (!isVisible()) return;
    // The pop-up takes the tab's height now, before anything is painted at the old one (the tab
    // row stretched to fill it). The change within the body alone reaches the view a turn late.
    m_bodyColumn->invalidate();
    m_body->updateGeometry();
    // Sent, not posted: the view's layout handles the request before sendEvent() returns.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
}

// With the mail tool off or unable to run, the count is not even asked for.
int HubMenuView::badge() const {
    return Hub::aiToolsWork() && m_hub.isOn(HubPage::email) ? openCount() : 0;
}

// The index follows the order in which tabs() adds the buttons. value() gives null when the list
// is empty.
QAbstractButton *HubMenuView::tabButton(MenuTab tab) const {
    return m_tabButtons.value(tab == MenuTab::school ? 0 : 1);
}

// Finds a button by its exact visible text, so changing a title in footer() changes what callers
// must pass.
QAbstractButton *HubMenuView::footerButton(const QString &title) const {
    for (QAbstractButton *b : m_footer)
        if (b->text() == title) return b;
    return nullptr;
}

void HubMenuView::rebuild() {
    // The old body may hold the button whose click got us here.
    if (m_body) {
        // deleteLater() leaves the old body alive until control is back in the event loop, so it
        // is hidden and taken out of the layout now, or it would share the view with the new one.
        m_body->hide();
        m_col->removeWidget(m_body);
        m_body->deleteLater();
    }
    // These are plain pointers into the old body and would dangle once it is deleted.
    m_tabButtons.clear();
    // The old panes still exist at this point, so their guarded pointers are not null yet. Without
    // this reset showPane() would take a pane of the old body for one already made and never fill
    // the new body.
    m_panes[0] = m_panes[1] = nullptr;
    m_content = nullptr;
    m_footer.clear();
    m_screenRow = nullptr;
    m_screenCaption.clear();
    m_screenKey.clear();

    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    m_bodyColumn = body;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The tabs come first: showPane() checks their buttons and inserts the pane at index 1, after
    // them.
    body->addWidget(tabs());
    showPane();
    if (Hub::aiToolsWork() && m_hub.isOn(HubPage::screen)) {
        auto *divider = new QWidget(m_body);
        auto *dl = new QHBoxLayout(divider);
        dl->setContentsMargins(12, 0, 12, 0);
        dl->addWidget(new Divider(divider));
        body->addWidget(divider);
        auto *rowHost = new QWidget(m_body);
        auto *rl = new QHBoxLayout(rowHost);
        rl->setContentsMargins(12, 12, 12, 12);
        rl->addWidget(screenRowWidget());
        body->addWidget(rowHost);
    }
    body->addWidget(footer());
    // Widgets made under a view already on screen start hidden; joining its layout is what gets
    // the finished body shown.
    m_col->addWidget(m_body);
}

QWidget *HubMenuView::tabs() {
    auto *host = new QWidget(m_body);
    auto *outer = new QHBoxLayout(host);
    outer->setContentsMargins(12, 0, 12, 2);
    auto *plate = new Plate(HVN::surface2(), 10, false, host);
    auto *row = new QHBoxLayout(plate);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(4);
    auto *keys = new OptionGroup(OptionGroup::Kind::tabs, plate);
    keys->setBox(plate);
    // A tab for each app: the list of them as the sidebar heads them.
    plate->setAccessibleName(QStringLiteral("Apps"));
    auto add = [&](MenuTab tab, const QString &symbol, const QString &title, int badgeCount) {
        auto *b = new TabButton(symbol, title, badgeCount, m_tab == tab, plate);
        connect(b, &QAbstractButton::clicked, this, [this, tab] { choose(tab); });
        keys->add(b);
        // School must be added first and mail second: showPane() and tabButton() rely on indexes 0
        // and 1.
        m_tabButtons << b;
        row->addWidget(b);
    };
    add(MenuTab::school, QStringLiteral("calendar"), QStringLiteral("Bellquill"), 0);
    add(MenuTab::email, QStringLiteral("envelope"), QStringLiteral("Inkwren"), badge());
    outer->addWidget(plate);
    return host;
}

QWidget *HubMenuView::note(const QString &text, const QString &button, std::function<void()> run) {
    auto *w = new QWidget(m_body);
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(10);
    col->addWidget(new Label(text, HVNFont::sans(13), HVN::muted(), w));
    auto *b = new ActionButton(button, ActionButton::Kind::prominent, w);
    b->setObjectName(button);
    // The view is the connection's context, so run is not called once the view is gone.
    connect(b, &QAbstractButton::clicked, this, std::move(run));
    col->addWidget(b, 0, Qt::AlignLeft);
    w->setAccessibleName(text);
    return w;
}

// Makes the pane for the current tab: the tool's card when it is on, otherwise a note whose button
// offers the way forward. When a "Turn On" button changes the switch, rebuild() puts the card in
// the note's place.
QWidget *HubMenuView::tabPane() {
    if (m_tab == MenuTab::school) {
        if (m_hub.isOn(HubPage::calendar)) return Bellquill::miniView(m_close, m_body);
        return note(QStringLiteral("Bellquill is turned off."), QStringLiteral("Turn On"),
                    [this] { m_hub.set(HubPage::calendar, true); });
    }
    // Tested before the switch, so where the tool can't run the note says so even if it is
    // switched on, and no "Turn On" is offered.
    if (!Hub::aiToolsWork())
        return note(QStringLiteral("Inkwren needs a newer system."), QStringLiteral("Learn More"),
                    [this] { m_open(HubPage::email); });
    if (m_hub.isOn(HubPage::email)) return Inkwren::miniView(m_close, m_body);
    return note(QStringLiteral("Inkwren is turned off."), QStringLiteral("Turn On"),
                [this] { m_hub.set(HubPage::email, true); });
}

QWidget *HubMenuView::screenRowWidget() {
    auto *row = new ScreenRow(m_body);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(8, 8, 8, 8);
    l->setSpacing(10);
    auto *tile = new Plate(HVN::surface2(), 8, false, row);
    tile->setFixedSize(32, 32);
    auto *symbol = new SymbolView(QStringLiteral("sparkle.magnifyingglass"), 15, HVN::highlight(), tile);
    symbol->setFrameSize({32, 32});
    // The tile has no layout, so the symbol is placed by hand to fill it.
    symbol->setGeometry(0, 0, 32, 32);
    l->addWidget(tile);
    // A shortcut the tool could not register is not offered: the row says so instead.
    const QString problem = ScreenToolLink::shared().shortcutProblem();
    const QString key = problem.isEmpty() ? ScreenToolLink::shared().shortcut() : QString();
    m_screenKey = key;
    // Three cases: a problem is shown as its own text, without a keycap; no problem and no
    // shortcut asks for a click; a shortcut such as "Ctrl+Alt+S" gives "Works in any app, or click
    // here" and a keycap.
    m_screenCaption = !problem.isEmpty() ? problem
                      : key.isEmpty()    ? QStringLiteral("Click to look at your screen and ask")
                                         : QStringLiteral("Works in any app, or click here");
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(
        new Label(QStringLiteral("Glintara"), HVNFont::sans(13, QFont::DemiBold), HVN::ink(), row));
    text->addWidget(new Label(m_screenCaption, HVNFont::sans(11), HVN::muted(), row));
    l->addLayout(text);
    l->addStretch();
    if (!key.isEmpty()) l->addWidget(new Keycap(key, row));
    // Lets clicks on the labels, tile and keycap fall through to the row, which is the button. The
    // search reaches nested children too, but only those that exist by now, so anything added to
    // the row belongs above this loop.
    for (QWidget *child : row->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(row, &QAbstractButton::clicked, this, [this] {
        // The pop-up closes before the tool opens. The opener may be unset, and then the click
        // only closes.
        m_close();
        if (Hub::aiToolsWork() && ScreenToolLink::shared().open) ScreenToolLink::shared().open();
    });
    m_screenRow = row;
    return row;
}

QWidget *HubMenuView::footer() {
    auto *strip = new FooterStrip(m_body);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(14);
    auto add = [&](const QString &title, std::function<void()> run) {
        auto *b = new PlainTextButton(title, HVN::muted(), 10.5, {}, strip);
        connect(b, &QAbstractButton::clicked, this, std::move(run));
        // Kept for footerButton() to search; rebuild() empties the list before the next footer is
        // made.
        m_footer << b;
        row->addWidget(b);
    };
    add(QStringLiteral("Settings"), [this] { m_open(HubPage::settings); });
    add(QStringLiteral("Website"), [this] {
        // Site::open() knows nothing of the pop-up, so it is closed here.
        m_close();
        Site::open();
    });
    // The stretch sets Quit apart at the right edge.
    row->addStretch();
    add(QStringLiteral("Quit"), [] { QApplication::quit(); });
    return strip;
}

} // namespace Halvenor
