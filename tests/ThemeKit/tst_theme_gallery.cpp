// Draws every piece of the look, light and dark side by side, into <build>/theme-gallery.png so a
// person can look at it.
#include "ThemeKit/Card.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeKit/Eyebrow.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/HVNFooter.h"
#include "ThemeKit/HVNFooterBar.h"
#include "ThemeKit/HVNLogo.h"
#include "ThemeKit/HVNNotchButtonStyle.h"
#include "ThemeKit/HVNSnapshot.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Pill.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/SymbolView.h"
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImageReader>

using namespace ThemeKit;

namespace {
// Sends the enter event straight to the widget, so it takes its hovered look with no pointer over
// it. sendEvent() delivers before it returns, which is why the event can live on the stack.
void hover(QWidget *w) {
    QEnterEvent e(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(w, &e);
}

// Builds one column of the picture for the given look and returns it without a parent: the layout
// in gallery() takes it over, and the root widget then deletes it with everything inside.
QWidget *side(ThemeAppearance appearance) {
    auto *page = new QWidget;
    // A child widget leaves its background to its parent unless told otherwise. Each half needs
    // its own here, as gallery() reads the plain background near both top corners.
    page->setAutoFillBackground(true);
    hvnTheme(page, appearance);
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(32, 28, 32, 0);
    col->setSpacing(18);

    auto *head = new QHBoxLayout;
    head->setSpacing(14);
    head->addWidget(new HVNLogo(HVNLogoKind::Tile, 56));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(6);
    titles->addWidget(
        new Eyebrow(appearance == ThemeAppearance::Dark ? QStringLiteral("Dark") : QStringLiteral("Light")));
    titles->addWidget(
        new Label(QStringLiteral("Halvenor look"), HVNFont::sans(24, QFont::DemiBold), HVN::ink()));
    head->addLayout(titles);
    head->addStretch();
    // Widgets put into a row that has no parent yet get theirs here, when the row joins the page's
    // layout; the rows further down work the same way.
    col->addLayout(head);

    auto *card = new Card;
    card->body()->setSpacing(10);
    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    line->addWidget(new SymbolView(QStringLiteral("flask"), 15, HVN::highlight(), nullptr, QFont::DemiBold));
    line->addWidget(new Label(QStringLiteral("AP Chemistry · 23 min left"),
                              HVNFont::sans(15, QFont::DemiBold), HVN::ink()));
    line->addStretch();
    auto *pill = new Pill(QStringLiteral("Day B"));
    pill->setSymbol(QStringLiteral("calendar"));
    line->addWidget(pill);
    card->body()->addLayout(line);
    auto *body = new Label(QStringLiteral("Next: Lunch (wave 2) at 11:42. Lab report due tomorrow."),
                           HVNFont::sans(13), HVN::muted());
    body->setWordWrap(true);
    card->body()->addWidget(body);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(6);
    auto *warn = new Pill(QStringLiteral("Due tomorrow"));
    warn->setTextColor(HVN::warn());
    auto *late = new Pill(QStringLiteral("Overdue"));
    late->setTextColor(HVN::danger());
    auto *hi = new Pill(QStringLiteral("Now"));
    hi->setFill(HVN::highlight());
    hi->setTextColor(HVN::onHighlight());
    chips->addWidget(hi);
    chips->addWidget(warn);
    chips->addWidget(late);
    chips->addStretch();
    auto *toggle = new Switch(QStringLiteral("Show seconds"));
    toggle->setChecked(true);
    chips->addWidget(toggle);
    card->body()->addLayout(chips);
    auto *symbols = new QHBoxLayout;
    symbols->setSpacing(10);
    for (const char *name :
         {"house", "calendar", "envelope", "sparkle.magnifyingglass", "gearshape", "checklist", "bell.fill",
          "checkmark.circle.fill", "exclamationmark.triangle.fill", "graduationcap"})
        symbols->addWidget(new SymbolView(QString::fromLatin1(name), 16, HVN::ink()));
    symbols->addStretch();
    card->body()->addLayout(symbols);
    col->addWidget(card);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(new HVNButtonStyle(QStringLiteral("Open")));
    auto *hovered = new HVNButtonStyle(QStringLiteral("Hovered"));
    // No leave event follows, so the button is still hovered when the picture is taken.
    hover(hovered);
    buttons->addWidget(hovered);
    auto *off = new HVNButtonStyle(QStringLiteral("Disabled"));
    off->setEnabled(false);
    buttons->addWidget(off);
    buttons->addStretch();
    col->addLayout(buttons);
    auto *notches = new QHBoxLayout;
    notches->setSpacing(14);
    notches->addWidget(new HVNNotchButtonStyle(QStringLiteral("Open Bellquill")));
    auto *notchHover = new HVNNotchButtonStyle(QStringLiteral("Hovered"));
    hover(notchHover);
    notches->addWidget(notchHover);
    notches->addStretch();
    col->addLayout(notches);

    col->addWidget(new HVNFooter(true));
    // Takes up the spare height, which pushes the bar to the lower edge; the bottom margin of 0
    // lets it touch that edge.
    col->addStretch();
    auto *bar = new HVNFooterBar;
    col->addWidget(bar);
    col->setContentsMargins(32, 28, 32, 0);
    return page;
}
} // namespace

class TstThemeGallery : public QObject {
    Q_OBJECT
private slots:
    // Puts both columns edge to edge in one 1360 by 860 picture, then reads the file back to check
    // its size and one background pixel from each look.
    void gallery() {
        QWidget root;
        auto *row = new QHBoxLayout(&root);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(side(ThemeAppearance::Light));
        row->addWidget(side(ThemeAppearance::Dark));
        const QString path = QStringLiteral(HVN_BUILD_DIR "/theme-gallery.png");
        // A picture left from an earlier run could otherwise satisfy the checks below even if
        // nothing new were written.
        QFile::remove(path);
        QVERIFY(HVNSnapshot::save(&root, QSizeF(1360, 860), path, 1));
        const QImage img(path);
        QCOMPARE(img.size(), QSize(1360, 860));
        // Both points are 4 from the top and 4 from an outer side, inside the page margins of 28
        // and 32, so no widget covers them. resolve(false) gives the light colour and
        // resolve(true) the dark one.
        QCOMPARE(img.pixelColor(4, 4), HVN::bg().resolve(false));
        QCOMPARE(img.pixelColor(1356, 4), HVN::bg().resolve(true));
    }

    void dropdownPanel() {
        // The panel as the tray shows it, pictured at its window's pixel ratio.
        Theme::shared().setAppearance(ThemeAppearance::Dark);
        Theme::shared().apply();
        HVNDropdown dropdown(380);
        // The lambda builds the content and returns it without a parent. The first rectangle ends
        // at y 24, just above the second, which starts at y 30.
        dropdown.showIn(QRectF(400, 0, 30, 24), QRectF(0, 30, 800, 570), nullptr, [] {
            auto *content = new QWidget;
            auto *col = new QVBoxLayout(content);
            col->setContentsMargins(16, 16, 16, 16);
            col->addWidget(new HVNLogo(HVNLogoKind::Mark, 28));
            auto *card = new Card(nullptr, 14, 14);
            card->body()->addWidget(
                new Label(QStringLiteral("AP Chemistry"), HVNFont::sans(15, QFont::DemiBold), HVN::ink()));
            card->body()->addWidget(
                new Label(QStringLiteral("23 min left"), HVNFont::sans(13), HVN::muted()));
            col->addWidget(card);
            col->addWidget(new HVNButtonStyle(QStringLiteral("Open Halvenor")));
            return content;
        });
        // Runs the event loop until the panel has a real height, so the picture isn't taken while
        // it is still empty.
        QTRY_VERIFY(dropdown.frameForTest()->height() > 100);
        const QString path = QStringLiteral(HVN_BUILD_DIR "/theme-dropdown.png");
        QVERIFY(HVNSnapshot::save(dropdown.viewForTest(), path));
        QCOMPARE(QImage(path).size(), dropdown.frameForTest()->size());
    }
};

// The class carries Q_OBJECT in a .cpp file, so its moc output has to be included here, after the
// class.
HVN_THEME_TEST_MAIN(TstThemeGallery)
#include "tst_theme_gallery.moc"
