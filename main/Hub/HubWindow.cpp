#include "main/Hub/HubWindow.h"

#include "Platform/Defaults.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/Access/OptionGroup.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/HVNFooterBar.h"
#include "ThemeKit/HVNLogo.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolTable.h"
#include "ThemeKit/Theme.h"
#include "ThemeKit/Windows/Placement.h"
#include "main/Hub/Hub.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

using namespace ThemeKit;

namespace Halvenor {

namespace {

// Paints its own background in a palette colour.
class Fill : public QWidget {
public:
    Fill(const HVNColor &color, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_color(color) {}

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), m_color.resolve(this));
    }

private:
    HVNColor m_color;
};

// The brand above the sidebar list: logo tile and name; goes Home.
class SidebarBrand : public QAbstractButton {
public:
    explicit SidebarBrand(QWidget *parent = nullptr)
        : QAbstractButton(parent) {
        setToolTip(QStringLiteral("Go to Home"));
        setAccessibleName(QStringLiteral("Halvenor, go to Home"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::TabFocus);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 6, 10, 6);
        row->setSpacing(10);
        row->addWidget(new HVNLogo(HVNLogoKind::Tile, 28, this));
        QFont f = HVNFont::sans(15, QFont::DemiBold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
        row->addWidget(new Label(QStringLiteral("Halvenor"), f, HVN::ink(), this));
        row->addStretch();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(HVN::surface2().resolve(this));
            p.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        FocusRing::paint(p, this, QRectF(rect()), 10);
    }
};

// One page row of the sidebar list: symbol and title, highlighted when selected.
class SidebarRow : public QAbstractButton {
public:
    SidebarRow(HubPage page, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_page(page) {
        setCheckable(true);
        Accessibility::setKind(this, Accessibility::Kind::tab);
        setText(title(page));
        setAccessibleName(title(page));
        setAttribute(Qt::WA_Hover);
        setFixedHeight(30);
        setCursor(Qt::PointingHandCursor);
        // A click focuses the row too, so the arrow keys go on from the page just picked (the rows
        // are one tab row, whose keys move focus and choice together).
        setFocusPolicy(Qt::StrongFocus);
    }
    HubPage page() const { return m_page; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isChecked() || underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(HVN::surface2().resolve(this));
            p.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, -1), 8, 8);
        }
        const QColor ink = HVN::ink().resolve(this);
        const QPixmap symbol =
            SymbolTable::pixmap(Halvenor::icon(m_page), isChecked() ? HVN::highlight().resolve(this) : ink,
                                16, devicePixelRatioF());
        p.drawPixmap(QPointF(10, (height() - 16) / 2.0), symbol);
        p.setFont(HVNFont::sans(13, isChecked() ? QFont::DemiBold : QFont::Normal));
        p.setPen(ink);
        p.drawText(QRect(34, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        // The ring only once the keyboard is in use, not on every click.
        if (m_ringShown) FocusRing::paint(p, this, QRectF(rect()).adjusted(0, 1, 0, -1), 8);
    }

    void focusInEvent(QFocusEvent *event) override {
        // Coming back with the window or from a menu, the row shows what it showed before.
        const Qt::FocusReason reason = event->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_ringShown = reason != Qt::MouseFocusReason;
        QAbstractButton::focusInEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override {
        m_ringShown = false;
        QAbstractButton::mousePressEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (!m_ringShown) {
            m_ringShown = true;
            update();
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    HubPage m_page;
    bool m_ringShown = false;
};

QLabel *sectionHeader(const QString &text, QWidget *parent) {
    auto *l = new Label(text, HVNFont::sans(11, QFont::DemiBold), HVN::muted(), parent);
    l->setContentsMargins(10, 10, 0, 2);
    return l;
}

} // namespace

HubWindow::HubWindow(Hub &hub, QList<QPair<HubPage, PageFactory>> pages, QWidget *parent)
    : QMainWindow(parent)
    , m_hub(hub)
    , m_factories(std::move(pages)) {
    setWindowTitle(QStringLiteral("Halvenor"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(leastSize);
    hvnTheme(this);

    auto *root = new QWidget(this);
    auto *columns = new QHBoxLayout(root);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(buildSidebar());

    auto *detail = new Fill(HVN::bg(), root);
    auto *detailColumn = new QVBoxLayout(detail);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(0);
    auto *topBar = new QHBoxLayout;
    topBar->setContentsMargins(16, 10, 16, 10);
    m_topBar = new TopBarLabel(detail);
    topBar->addWidget(m_topBar);
    topBar->addStretch();
    detailColumn->addLayout(topBar);
    m_stack = new QStackedWidget;
    // Pages scroll themselves; this scrolls only where the window is smaller than the least size of
    // a page (on a small screen, where the window's least size gave way).
    auto *pageScroll = new QScrollArea(detail);
    pageScroll->setFrameShape(QFrame::NoFrame);
    pageScroll->setFocusPolicy(Qt::NoFocus);
    pageScroll->setWidgetResizable(true);
    pageScroll->setAutoFillBackground(false);
    pageScroll->viewport()->setAutoFillBackground(false);
    pageScroll->setWidget(m_stack);
    detailColumn->addWidget(pageScroll, 1);
    m_footer = new HVNFooterBar(detail);
    detailColumn->addWidget(m_footer);
    columns->addWidget(detail, 1);
    setCentralWidget(root);

    resize(1120, 760);
    const QByteArray saved = Platform::Defaults::value(QLatin1String(geometryKey)).toByteArray();
    m_restored = !saved.isEmpty() && restoreGeometry(saved);
    // The first time, the middle of the screen (a window manager would otherwise put it in a
    // corner, or wherever the pointer is); a frame saved since replaces it. Either way it fits the
    // screen it is on now, which may be smaller than the one it was saved on.
    fitOnScreen(!m_restored);

    connect(&m_hub, &Hub::pageChanged, this, &HubWindow::showPage);
    showPage(m_hub.page());
}

void HubWindow::fitOnScreen(bool centre) {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QScreen *screen = centre ? QGuiApplication::primaryScreen() : Placement::screenOf(this);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = Placement::frameMargins(this);
    // On a screen smaller than the least the pages are made for, that least gives way: the page
    // scrolls.
    setMinimumSize(leastSize.boundedTo(area.marginsRemoved(frame).size()));
    QRect wanted = geometry();
    if (centre) {
        QRect whole = wanted.marginsAdded(frame);
        whole.moveCenter(area.center());
        wanted.moveTopLeft(whole.topLeft() + QPoint(frame.left(), frame.top()));
    }
    const QRect fitted = Placement::fit(wanted, frame, area);
    if (fitted != geometry()) setGeometry(fitted);
}

bool HubWindow::eventFilter(QObject *watched, QEvent *event) {
    // Only once mapped does the window know the frame the window manager gave it.
    if (event->type() == QEvent::Expose && watched == windowHandle() && m_fitWhenFramed &&
        windowHandle()->isExposed()) {
        m_fitWhenFramed = false;
        fitOnScreen(false);
    }
    return QMainWindow::eventFilter(watched, event);
}

void HubWindow::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous()) return;
    m_fitWhenFramed = true;
    if (QWindow *handle = windowHandle()) handle->installEventFilter(this);
}

bool HubWindow::hasPage(HubPage page) const {
    for (const auto &f : m_factories)
        if (f.first == page) return true;
    return false;
}

QWidget *HubWindow::buildSidebar() {
    auto *side = new Fill(HVN::bgSoft(), this);
    side->setMinimumWidth(200);
    side->setMaximumWidth(270);
    side->setFixedWidth(220);
    auto *col = new QVBoxLayout(side);
    col->setContentsMargins(10, 6, 10, 8);
    col->setSpacing(2);
    auto *brand = new SidebarBrand(side);
    connect(brand, &QAbstractButton::clicked, this, [this] { m_hub.setPage(HubPage::home); });
    col->addWidget(brand);
    col->addSpacing(8);

    m_rows = new QButtonGroup(this);
    m_rows->setExclusive(true);
    // The page rows in a box of their own, read as one list of tabs: a listener counts the pages
    // alone, not the brand above them.
    auto *list = new QWidget(side);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(col->spacing());
    auto *keys = new OptionGroup(OptionGroup::Kind::tabs, side);
    keys->setBox(list);
    list->setAccessibleName(QStringLiteral("Pages"));
    auto addRow = [&](HubPage page) {
        auto *row = new SidebarRow(page, list);
        m_rows->addButton(row);
        keys->add(row);
        connect(row, &QAbstractButton::clicked, this, [this, page] { m_hub.setPage(page); });
        rows->addWidget(row);
    };
    // Only the pages this build has get a row.
    if (hasPage(HubPage::home)) addRow(HubPage::home);
    bool header = false;
    for (HubPage page : {HubPage::calendar, HubPage::email, HubPage::screen}) {
        if (!hasPage(page)) continue;
        if (!header) {
            rows->addWidget(sectionHeader(QStringLiteral("Apps"), list));
            header = true;
        }
        addRow(page);
    }
    if (hasPage(HubPage::settings)) {
        rows->addSpacing(10);
        addRow(HubPage::settings);
    }
    col->addWidget(list);
    col->addStretch();
    return side;
}

void HubWindow::showPage(HubPage page) {
    if (!hasPage(page) && !m_factories.isEmpty()) page = m_factories.first().first;
    const bool changed = page != m_shown || !m_stack->currentWidget();
    // The settings page is made anew at each visit, so it reads the login item again.
    if (m_shown == HubPage::settings && page != HubPage::settings) {
        if (QWidget *old = m_views.take(id(HubPage::settings))) {
            m_stack->removeWidget(old);
            old->deleteLater();
        }
    }
    m_shown = page;
    QWidget *view = m_views.value(id(page));
    if (!view) {
        for (const auto &f : m_factories)
            if (f.first == page) view = f.second();
        if (!view) return;
        m_views.insert(id(page), view);
        m_stack->addWidget(view);
    }
    m_stack->setCurrentWidget(view);
    // A screen reader says the page's name as the keyboard enters it.
    m_stack->setAccessibleName(title(page));
    // Changed from elsewhere (Go menu's Ctrl+1…5, a tool's link) while the keyboard stays put: say
    // it. From the sidebar the chosen row says it.
    auto *row = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (changed && isVisible() && !(row && m_rows->buttons().contains(row)))
        ThemeKit::Accessibility::announce(this, title(page));
    m_footer->setVisible(page != HubPage::home);
    m_topBar->setPage(page);
    for (QAbstractButton *b : m_rows->buttons())
        b->setChecked(static_cast<SidebarRow *>(b)->page() == page);
}

void HubWindow::closeEvent(QCloseEvent *event) {
    Platform::Defaults::setValue(QLatin1String(geometryKey), saveGeometry());
    QMainWindow::closeEvent(event);
}

void HubWindow::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    saveGeometryLater();
}

void HubWindow::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    saveGeometryLater();
}

void HubWindow::saveGeometryLater() {
    if (!isVisible()) return;
    // One write after a drag settles, not one per pixel.
    if (!m_saveTimer) {
        m_saveTimer = new QTimer(this);
        m_saveTimer->setSingleShot(true);
        m_saveTimer->setInterval(500);
        connect(m_saveTimer, &QTimer::timeout, this,
                [this] { Platform::Defaults::setValue(QLatin1String(geometryKey), saveGeometry()); });
    }
    m_saveTimer->start();
}

TopBarLabel::TopBarLabel(QWidget *parent)
    : QWidget(parent) {}

void TopBarLabel::setPage(HubPage page) {
    m_page = page;
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString TopBarLabel::text() const {
    return QStringLiteral("HALVENOR / ") + title(m_page).toUpper();
}

QSize TopBarLabel::sizeHint() const {
    const QFontMetrics fm(HVNFont::mono(11, QFont::Medium));
    const int w = 6 + 7 + 8 + fm.horizontalAdvance(QStringLiteral("HALVENOR")) + 8 +
                  fm.horizontalAdvance(QStringLiteral("/")) + 8 +
                  fm.horizontalAdvance(title(m_page).toUpper()) + 6;
    return {w, qMax(fm.height(), 7) + 4};
}

void TopBarLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = HVNFont::mono(11, QFont::Medium);
    p.setFont(font);
    const QFontMetrics fm(font);
    qreal x = 6;
    const qreal mid = height() / 2.0;
    p.fillRect(QRectF(x, mid - 3.5, 7, 7), HVN::highlight().resolve(this));
    x += 7 + 8;
    auto draw = [&](const QString &t, QColor c) {
        p.setPen(c);
        p.drawText(QPointF(x, mid + (fm.ascent() - fm.descent()) / 2.0), t);
        x += fm.horizontalAdvance(t) + 8;
    };
    const QColor muted = HVN::muted().resolve(this);
    QColor faint = muted;
    faint.setAlphaF(muted.alphaF() * 0.6);
    draw(QStringLiteral("HALVENOR"), muted);
    draw(QStringLiteral("/"), faint);
    draw(title(m_page).toUpper(), HVN::ink().resolve(this));
}

} // namespace Halvenor
