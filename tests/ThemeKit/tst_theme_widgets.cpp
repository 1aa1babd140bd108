/*
 * Checks the ThemeKit widgets by driving them with made-up events and comparing both what they
 * report and what they paint with the theme's colours and fixed measurements. Small helpers send
 * the events, mix colours and pull corner points out of paths, and many tests take their cases
 * from a table. Some tests set a look on one widget with hvnTheme(), while others change the
 * shared theme or accent, which outlives the test; those put the accent back or end on the dark
 * look, so that later tests start from a known state.
 */
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/Card.h"
#include "ThemeKit/Contrast.h"
#include "ThemeKit/DatePicker.h"
#include "ThemeKit/Eyebrow.h"
#include "ThemeKit/FooterLink.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNButtonStyle.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/HVNFooter.h"
#include "ThemeKit/HVNFooterBar.h"
#include "ThemeKit/HVNLogo.h"
#include "ThemeKit/HVNNotchButtonStyle.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/NotchBlob.h"
#include "ThemeKit/NotchTab.h"
#include "ThemeKit/Pill.h"
#include "ThemeKit/ProgressCapsule.h"
#include "ThemeKit/SegmentButton.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/SymbolTable.h"
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"
#include "servers/Deadline.h"

#include <QCalendarWidget>
#include <QEnterEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <cmath>

// Lets the two enums travel through QVariant, which is how addColumn() and QFETCH carry table
// values. The macro has to stand outside any namespace and ahead of the first use.
Q_DECLARE_METATYPE(ThemeKit::ThemeAppearance)
Q_DECLARE_METATYPE(ThemeKit::ThemeAccent)

using namespace ThemeKit;

namespace {
// Delivers the enter event at once, without moving the real pointer, so a test can check the hover
// state on the next line. Only the last position is in screen coordinates.
void enter(QWidget *w) {
    QEnterEvent e(QPointF(4, 4), QPointF(4, 4), w->mapToGlobal(QPointF(4, 4)));
    QApplication::sendEvent(w, &e);
}
// The counterpart of enter(). A leave event carries no position, so a plain QEvent will do.
void leave(QWidget *w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// What a fill at an opacity looks like over the light window background.
QColor over(const QColor &fill, qreal opacity, const QColor &bg) {
    // Mixes one channel and rounds to the nearest whole value: a fill of 100 over a background of
    // 200 at opacity 0.4 gives 40 + 120 = 160.
    auto ch = [&](int f, int b) { return int(std::lround(f * opacity + b * (1 - opacity))); };
    return QColor(ch(fill.red(), bg.red()), ch(fill.green(), bg.green()), ch(fill.blue(), bg.blue()));
}

// Compares channel by channel and ignores alpha. With the default tolerance, 100 matches 102 but
// not 103, which leaves room for rounding while painting.
bool near(const QColor &a, const QColor &b, int tolerance = 2) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The outline's corner points: line ends and curve ends, in order.
QList<QPointF> vertices(const QPainterPath &path) {
    QList<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo() || e.isLineTo()) out << QPointF(e);
        // QPainterPath stores a cubic curve as three elements in a row: the first control point,
        // marked as the curve, then the second control point and the end point. The end is
        // therefore at i + 2, and the index jumps over both extra elements so that neither is
        // taken for a corner.
        if (e.isCurveTo()) {
            out << QPointF(path.elementAt(i + 2));
            i += 2;
        }
    }
    return out;
}

// Every symbol name the app's screens use.
const QStringList kAppSymbols = {"app",
                                 "arrow.clockwise",
                                 "arrow.right",
                                 "arrow.right.circle",
                                 "arrow.up.circle.fill",
                                 "arrow.up.forward.app",
                                 "arrow.up.right",
                                 "arrow.up.right.square",
                                 "arrowshape.turn.up.left",
                                 "atom",
                                 "bell",
                                 "bell.fill",
                                 "book",
                                 "brain",
                                 "briefcase",
                                 "building.columns",
                                 "calendar",
                                 "calendar.badge.clock",
                                 "calendar.badge.plus",
                                 "camera",
                                 "character.bubble",
                                 "chart.xyaxis.line",
                                 "checklist",
                                 "checkmark",
                                 "checkmark.circle.fill",
                                 "checkmark.seal",
                                 "chevron.left",
                                 "chevron.right",
                                 "circle",
                                 "clock",
                                 "clock.badge",
                                 "cloud",
                                 "cup.and.saucer",
                                 "doc.on.doc",
                                 "doc.text",
                                 "envelope",
                                 "envelope.fill",
                                 "exclamationmark.triangle",
                                 "exclamationmark.triangle.fill",
                                 "eye",
                                 "eye.slash",
                                 "figure.run",
                                 "flask",
                                 "fork.knife",
                                 "frying.pan",
                                 "function",
                                 "gearshape",
                                 "gearshape.2",
                                 "globe.americas",
                                 "graduationcap",
                                 "hammer",
                                 "heart",
                                 "house",
                                 "info.circle",
                                 "laptopcomputer",
                                 "leaf",
                                 "lightbulb",
                                 "link",
                                 "lock.fill",
                                 "lock.shield",
                                 "macwindow",
                                 "minus.circle",
                                 "music.note",
                                 "paintpalette",
                                 "pencil.and.ruler",
                                 "pencil.line",
                                 "person.3",
                                 "person.badge.key",
                                 "person.crop.circle",
                                 "person.fill.checkmark",
                                 "phone",
                                 "plus",
                                 "plus.circle.fill",
                                 "questionmark.bubble",
                                 "scalemass",
                                 "slider.horizontal.3",
                                 "sparkle.magnifyingglass",
                                 "sparkles",
                                 "square.and.pencil",
                                 "star.circle",
                                 "stop.circle.fill",
                                 "sun.max",
                                 "testtube.2",
                                 "text.alignleft",
                                 "theatermasks",
                                 "trash",
                                 "triangle",
                                 "wrench.and.screwdriver.fill",
                                 "xmark",
                                 "xmark.circle",
                                 "xmark.circle.fill"};
} // namespace

// QtTest runs the private slots in the order they are declared. A slot whose name ends in _data
// isn't a test itself: it fills the table for the slot of the same name, which then runs once per
// row.
class TstThemeWidgets : public QObject {
    Q_OBJECT
private slots:
    void filledButtonStates_data() {
        // The steps are words split at spaces and carried out from left to right, so their order
        // is part of the case.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("wantHover");
        QTest::addColumn<bool>("wantHighlight");
        QTest::addColumn<qreal>("wantOpacity");
        QTest::newRow("resting") << "" << false << false << 1.0;
        QTest::newRow("hovered") << "enter" << true << true << 1.0;
        QTest::newRow("hovered then left") << "enter leave" << false << false << 1.0;
        // Being pressed is enough for the highlight fill, even though hover() stays false.
        QTest::newRow("pressed without hover") << "press" << false << true << 0.85;
        // The next two rows differ only in order: a disabled button ignores a pointer that enters,
        // but one that was already hovered keeps its hover and its highlight when it is disabled.
        QTest::newRow("disabled, then entered") << "disable enter" << false << false << 0.4;
        QTest::newRow("hovered, then disabled") << "enter disable" << true << true << 0.4;
    }
    void filledButtonStates() {
        QFETCH(QString, steps);
        QFETCH(bool, wantHover);
        QFETCH(bool, wantHighlight);
        QFETCH(qreal, wantOpacity);
        HVNButtonStyle button(QStringLiteral("Open"));
        hvnTheme(&button, ThemeAppearance::Light);
        button.resize(button.sizeHint());
        // The resting row has an empty text; skipping empty parts turns it into no steps at all
        // rather than one blank step.
        for (const QString &step : steps.split(' ', Qt::SkipEmptyParts)) {
            if (step == "enter") enter(&button);
            if (step == "leave") leave(&button);
            if (step == "press") button.setDown(true);
            if (step == "disable") button.setEnabled(false);
        }
        QCOMPARE(button.hover(), wantHover);
        const QColor fill = wantHighlight ? HVN::highlight().resolve(false) : HVN::ink().resolve(false);
        // The colour is compared before the wait below, so fillColor() has to give the colour the
        // button is heading for, not one from the middle of the fade.
        QCOMPARE(button.fillColor(), fill);
        QCOMPARE(button.opacityValue(), wantOpacity);
        QTest::qWait(220); // the hover fade
        const QImage img = button.grab().toImage();
        // Five pixels in at half height lies in the fill and clear of the text, since
        // filledButtonSize() holds the button to 32 more than its text is wide.
        const QColor seen = img.pixelColor(5, img.height() / 2);
        // A button below full opacity lets the window background through, so the expected pixel is
        // the mixture. At 0.4 it is two fifths fill and three fifths background.
        const QColor want = over(fill, wantOpacity, HVN::bg().resolve(false));
        QVERIFY2(near(seen, want), qPrintable(seen.name() + " vs " + want.name()));
    }

    // The focus ring stands out at least 3:1 from what it covers, on each side of each kind of
    // control, in both looks and every accent; measured across the edge, pixel by pixel, between a
    // picture with the focus and one without.
    void focusRingContrast_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<ThemeAppearance>("look");
        QTest::addColumn<ThemeAccent>("accent");
        // Five kinds in two looks make ten rows for each accent. The row name is built
        // printf-style, hence the conversions to C strings.
        for (const QString kind : {"button", "prominent button", "filled button", "segment", "symbol button"})
            for (ThemeAppearance look : {ThemeAppearance::Light, ThemeAppearance::Dark})
                for (ThemeAccent accent : allThemeAccents())
                    QTest::addRow("%s, %s, %s", qPrintable(kind),
                                  look == ThemeAppearance::Dark ? "dark" : "light",
                                  qPrintable(toString(accent)))
                        << kind << look << accent;
    }
    void focusRingContrast() {
        QFETCH(QString, kind);
        QFETCH(ThemeAppearance, look);
        QFETCH(ThemeAccent, accent);
        // The accent belongs to the whole process, not to this window, so the old one is kept to
        // be put back.
        const ThemeAccent before = Theme::current();
        Theme::setCurrent(accent);
        QWidget window;
        auto *col = new QVBoxLayout(&window);
        // The layout hands the chosen control to the window, which deletes it at the end. A kind
        // added to the table needs a line here too, or the pointer stays null.
        QWidget *control = nullptr;
        if (kind == "button") control = new ActionButton("Copy setup code");
        if (kind == "prominent button") control = new ActionButton("Use", ActionButton::Kind::prominent);
        if (kind == "filled button") control = new HVNButtonStyle("Open");
        if (kind == "segment") control = new SegmentButton("Today", QString());
        if (kind == "symbol button") control = new SymbolButton("gearshape", 16, HVN::ink());
        col->addWidget(control);
        hvnTheme(&window, look);
        window.show();
        window.activateWindow();
        // Keyboard focus only takes effect in the active window, so hasFocus() below can't become
        // true before this.
        QVERIFY(QTest::qWaitForWindowActive(&window, HvnTest::deadlineMs()));
        // The ring as Tab brings it (not the focus the window opened with, which shows none).
        control->clearFocus();
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
        // Both pictures show the same control at the same size, so a pixel that differs between
        // them at the same place was changed by the focus.
        const QImage with = control->grab().toImage();
        control->clearFocus();
        const QImage without = control->grab().toImage();
        // Put back before the contrast checks, because a failing QVERIFY2 leaves the function at
        // once.
        Theme::setCurrent(before);
        // Walks inwards from an edge for at most six pixels and returns the highest contrast
        // between the two pictures at the same spot. It starts from 1, the ratio of two equal
        // colours, so a side without a ring gives 1 and fails the limit of 3.
        auto across = [&](QPoint from, QPoint step) {
            qreal best = 1;
            for (QPoint at = from; with.rect().contains(at) && (at - from).manhattanLength() < 6; at += step)
                best = std::max(best, contrast(with.pixelColor(at), without.pixelColor(at)));
            return best;
        };
        // Measured on the picture, not the control, because the two differ when the screen has a
        // pixel ratio above 1.
        const int w = with.width(), h = with.height();
        // Each walk starts in the middle of a side, away from the rounded corners. In a picture
        // 100 wide the one from the right looks at x = 99 down to 94.
        const QList<qreal> sides = {across({0, h / 2}, {1, 0}), across({w - 1, h / 2}, {-1, 0}),
                                    across({w / 2, 0}, {0, 1}), across({w / 2, h - 1}, {0, -1})};
        for (qreal side : sides)
            QVERIFY2(side >= 3, qPrintable(QString::number(side, 'f', 2)));
    }

    void filledButtonSize() {
        HVNButtonStyle button(QStringLiteral("Open"));
        QCOMPARE(button.sizeHint().height(), 38);
        // The button is given "Open" but is measured as "OPEN", since capitals have other widths.
        // Rounding up keeps the last letter from losing a fraction of a pixel.
        const int text =
            int(std::ceil(QFontMetricsF(HVNFont::mono(12)).horizontalAdvance(QStringLiteral("OPEN"))));
        // The 32 is all the width the button may add to its text.
        QCOMPARE(button.sizeHint().width(), text + 32);
    }

    // A fractional text size is held in points (no pixel size): the symbol must still get its room.
    void symbolRoomAtFractionalSizes_data() {
        QTest::addColumn<qreal>("size");
        QTest::newRow("whole") << qreal(12);
        QTest::newRow("fractional") << qreal(11.5);
    }

    // Compares two widgets that differ only in the symbol, so text and padding cancel out and the
    // difference in width is the room the symbol gets.
    void symbolRoomAtFractionalSizes() {
        QFETCH(qreal, size);
        const QFont font = HVNFont::sans(size);
        // QFont::pixelSize() gives -1 for a font whose size was set in points, so the size has to
        // be read through pixelSizeOf().
        QVERIFY(qAbs(HVNFont::pixelSizeOf(font) - size) < 0.01);
        // Cutting off the fraction makes this a lower limit that whole-pixel size hints can be
        // held against.
        const int side = int(SymbolTable::sideFor(size));
        Pill plain(QStringLiteral("Due"));
        Pill marked(QStringLiteral("Due"));
        marked.setSymbol(QStringLiteral("clock"));
        // The font is set after the symbol, so the size hint has to follow the later font and
        // can't rest on the one in use when the symbol was added.
        plain.setFont(font);
        marked.setFont(font);
        QVERIFY2(
            marked.sizeHint().width() - plain.sizeHint().width() >= side,
            qPrintable(
                QStringLiteral("pill grew by %1").arg(marked.sizeHint().width() - plain.sizeHint().width())));
        ActionButton bare(QStringLiteral("Open"));
        ActionButton withSymbol(QStringLiteral("Open"));
        withSymbol.setSymbol(QStringLiteral("clock"));
        bare.setFont(font);
        withSymbol.setFont(font);
        QVERIFY(withSymbol.sizeHint().width() - bare.sizeHint().width() >= side);
    }

    void notchButtonHover() {
        HVNNotchButtonStyle button(QStringLiteral("Open Bellquill"));
        hvnTheme(&button, ThemeAppearance::Dark);
        // Kept for the hovered check further down, where the width has to grow by exactly the
        // extra padding.
        const int restingWidth = button.sizeHint().width();
        QCOMPARE(button.sizeHint().height(), 40);
        QCOMPARE(button.tabTrailingPadding(), 14.0);
        QCOMPARE(button.tabFill(), HVN::ink().resolve(true));
        QCOMPARE(button.blobFill(), HVN::highlight().resolve(true));
        // The blob overlaps the tab by 5 and is 42 wide.
        QCOMPARE(button.blobRect().left(), button.tabRect().right() - 5);
        QCOMPARE(button.blobRect().width(), 42.0);

        // Hover swaps the two fills: the tab goes from ink to highlight and the blob from
        // highlight to ink.
        enter(&button);
        QVERIFY(button.hover());
        // hover() switches at once, but the measurements move with hoverProgress(), so the end
        // values can be compared only after it has reached 1.
        QTRY_COMPARE(button.hoverProgress(), 1.0);
        QCOMPARE(button.tabTrailingPadding(), 18.0);
        QCOMPARE(button.arrowOffset(), 3.0);
        QCOMPARE(button.blobScale(), 0.9);
        QCOMPARE(button.tabFill(), HVN::highlight().resolve(true));
        QCOMPARE(button.blobFill(), HVN::ink().resolve(true));
        // The trailing padding went from 14 to 18, and those 4 have to show in the size hint, or
        // the layout would leave no room for them.
        QCOMPARE(button.sizeHint().width(), restingWidth + 4);

        leave(&button);
        // Waits for the way back as well; the offset and the scale return to their resting values
        // along with the progress.
        QTRY_COMPARE(button.hoverProgress(), 0.0);
        QCOMPARE(button.arrowOffset(), 0.0);
        QCOMPARE(button.blobScale(), 1.0);

        // Disabled while not hovered, so the enter that follows must change nothing.
        button.setEnabled(false);
        enter(&button);
        QVERIFY(!button.hover());
        QCOMPARE(button.opacityValue(), 0.4);
    }

    // Holds both shapes to exact corner points, with y growing downwards. Control points aren't
    // compared, so a curve could bend differently between the same two ends and still pass.
    void notchOutlines() {
        const QList<QPointF> tab = vertices(NotchTab().path(QRectF(0, 0, 100, 40)));
        // Clockwise from the top left: along the top, round the upper right corner at (99.5, 5),
        // down a slanted side to (93, 38) and back along the bottom.
        QCOMPARE(tab.mid(0, 6), QList<QPointF>({{12, 0}, {97, 0}, {99.5, 5}, {93, 38}, {89, 40}, {12, 40}}));
        // The left side has corners of radius 12, so its straight part runs from 40 - 12 = 28 up
        // to 12 and ends where the outline began. Points after these nine aren't looked at.
        QCOMPARE(tab.mid(6, 3), QList<QPointF>({{0, 28}, {0, 12}, {12, 0}}));
        // Here the right side has the corners of radius 12, at 42 - 12 = 30 and 40 - 12 = 28, and
        // the left side slants from (0.5, 35) up to (7, 2).
        const QList<QPointF> blob = vertices(NotchBlob().path(QRectF(0, 0, 42, 40)));
        QCOMPARE(blob,
                 QList<QPointF>(
                     {{11, 0}, {30, 0}, {42, 12}, {42, 28}, {30, 40}, {4, 40}, {0.5, 35}, {7, 2}, {11, 0}}));
        // Rounded left corners stay inside the rectangle.
        QVERIFY(NotchTab().path(QRectF(0, 0, 100, 40)).boundingRect().left() >= 0);
    }

    void logo_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<bool>("picture");
        QTest::newRow("mark") << HVNLogo::picturePath(HVNLogoKind::Mark) << QSize(54, 54) << true;
        QTest::newRow("tile") << HVNLogo::picturePath(HVNLogoKind::Tile) << QSize(54, 54) << true;
        // No file has this path, so the logo has to cope with a picture that can't be opened.
        QTest::newRow("missing picture")
            << QStringLiteral(":/hvn/logo/nothing-here.svg") << QSize(54, 54) << false;
        // This path leads to a text file, so finding a file isn't enough: its content has to load
        // as a picture before showsPicture() may be true.
        QTest::newRow("unreadable picture")
            << QStringLiteral(":/hvn/fonts/Inter-LICENSE.txt") << QSize(54, 54) << false;
    }
    void logo() {
        QFETCH(QString, path);
        QFETCH(QSize, frame);
        QFETCH(bool, picture);
        HVNLogo logo(path, 54);
        QCOMPARE(logo.showsPicture(), picture);
        // The size stays 54 by 54 without a picture too, so a layout doesn't shift when loading
        // fails.
        QCOMPARE(logo.sizeHint(), frame);
        QCOMPARE(logo.accessibleName(), picture ? QStringLiteral("Halvenor") : QString());
        QCOMPARE(toString(HVNLogoKind::Tile), QStringLiteral("logo-tile"));
        QCOMPARE(toString(HVNLogoKind::Mark), QStringLiteral("logo-mark"));
        // Something is drawn either way.
        QApplication::setWindowIcon(QIcon());
        const QImage img = logo.grab().toImage();
        // Counts pixels that differ from the top left one, which stands for the background. At a
        // pixel ratio of 1 there are 54 × 54 = 2916, of which more than 100 have to be drawn on.
        int drawn = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                drawn += img.pixelColor(x, y) != img.pixelColor(0, 0);
        QVERIFY(drawn > 100);
    }

    void footerArrangement_data() {
        QTest::addColumn<bool>("wordmark");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("wide, no wordmark") << false << 1000 << true;
        QTest::newRow("narrow, no wordmark") << false << 320 << false;
        QTest::newRow("wide, wordmark") << true << 1000 << true;
        QTest::newRow("narrow, wordmark") << true << 320 << false;
    }
    void footerArrangement() {
        QFETCH(bool, wordmark);
        QFETCH(int, width);
        QFETCH(bool, wide);
        HVNFooter footer(wordmark);
        // The height depends on the width, so it is asked for first; the footer is then shown to
        // make its layout place the children.
        footer.resize(width, footer.heightForWidth(width));
        footer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&footer, HvnTest::deadlineMs()));
        QCOMPARE(footer.isWide(), wide);
        auto *notice = footer.findChild<QWidget *>(QStringLiteral("notice"));
        auto *links = footer.findChild<QWidget *>(QStringLiteral("links"));
        QVERIFY(notice && links);
        // The child is found by its object name and cast without a check, so the widget named
        // "notice" has to remain a Label.
        QCOMPARE(static_cast<Label *>(notice)->text(), HVNFooter::notice().toUpper());
        const QRect n = notice->geometry(), l = links->geometry();
        if (wordmark) {
            const QRect w = footer.findChild<QWidget *>(QStringLiteral("wordmark"))->geometry();
            QCOMPARE(w.top(), 16);
            // QRect::bottom() is the last row inside the rectangle, hence the + 1. A wordmark 20
            // high at 16 has its bottom at 35, and the next row of content then starts at 36 + 18
            // = 54.
            QCOMPARE(std::min(n.top(), l.top()) - (w.bottom() + 1), 18);
        } else {
            // Without a wordmark, whichever of the two parts is higher takes over its place, 16
            // from the top.
            QCOMPARE(std::min(n.top(), l.top()), 16);
        }
        if (wide) {
            // Side by side, the parts share a centre line, keep at least 12 between them, and the
            // links end at the right edge.
            QCOMPARE(n.center().y(), l.center().y());
            QVERIFY(l.left() - (n.right() + 1) >= 12);
            QCOMPARE(l.right(), width - 1);
        } else {
            // Stacked, the notice comes first, with the links 8 below it and against the left
            // edge.
            QCOMPARE(l.top() - (n.bottom() + 1), 8);
            QCOMPARE(l.left(), 0);
        }
        // The reported height ends exactly at the lower part, with no margin below. The 12 under
        // it in footerBarMargins() belongs to the bar.
        QCOMPARE(footer.heightForWidth(width), std::max(n.bottom(), l.bottom()) + 1);
    }

    void footerLinks() {
        HVNFooter footer;
        // findChildren() returns direct children in the order they were added, so the lists below
        // check the order of the links as well as their texts.
        const QList<FooterLink *> links = footer.findChildren<FooterLink *>();
        QStringList titles, urls;
        for (FooterLink *l : links) {
            titles << l->text();
            urls << l->url();
        }
        QCOMPARE(titles, QStringList({"Terms of Service", "Privacy Policy", "Licenses"}));
        // HVN_SITE_BASE has to be defined as a string literal, because QStringLiteral works at
        // compile time.
        const QString base = QStringLiteral(HVN_SITE_BASE);
        QCOMPARE(urls, QStringList({base + "/terms", base + "/privacy", base + "/licenses"}));
        // The list can't be empty here: a mismatch in the comparisons above would already have
        // ended the test.
        FooterLink *link = links.first();
        // The look is set on the footer, and the link's own colour is checked, so the look has to
        // reach the children.
        hvnTheme(&footer, ThemeAppearance::Dark);
        QCOMPARE(link->textColor(), HVN::ink().opacity(0.75).resolve(true));
        enter(link);
        QVERIFY(link->hover());
        QCOMPARE(link->textColor(), HVN::highlight().resolve(true));
        leave(link);
        QVERIFY(!link->hover());
    }

    void footerBarMargins() {
        HVNFooterBar bar;
        bar.resize(900, bar.sizeHint().height());
        // A widget that hasn't been shown may still have its layout pending. Activating it places
        // the footer now, so the geometry read next is the final one.
        bar.layout()->activate();
        const QRect f = bar.footer()->geometry();
        QCOMPARE(f.left(), 24);
        // QRect::right() is the last column inside, so for a bar 900 wide a footer ending at 875
        // leaves 900 - 1 - 875 = 24.
        QCOMPARE(bar.width() - 1 - f.right(), 24);
        QCOMPARE(bar.height() - 1 - f.bottom(), 12);
        hvnTheme(&bar, ThemeAppearance::Dark);
        // Two from the left and two from the bottom lies in the margins just checked, where the
        // bar itself paints.
        QCOMPARE(bar.grab().toImage().pixelColor(2, bar.height() - 2), HVN::bg().resolve(true));
    }

    void eyebrowShowsUpperCase() {
        Eyebrow eyebrow(QStringLiteral("Today"));
        QCOMPARE(eyebrow.text(), QStringLiteral("TODAY"));
        // The fixed parts come to 8 + 9 + 10 + 11 = 38, and the text is measured in capitals
        // because that is how it is drawn.
        const int text =
            int(std::ceil(8 + 9 + 10 + QFontMetricsF(HVNFont::mono(11)).horizontalAdvance("TODAY") + 11));
        QCOMPARE(eyebrow.sizeHint().width(), text);
        hvnTheme(&eyebrow, ThemeAppearance::Light);
        const QImage img = eyebrow.grab().toImage();
        // The highlight square sits 8 in from the leading edge.
        QCOMPARE(img.pixelColor(12, img.height() / 2), HVN::highlight().resolve(false));
        // Five from the right edge falls in the last 11, past the text, where the plain fill
        // shows.
        QCOMPARE(img.pixelColor(eyebrow.width() - 5, 4), HVN::surface().resolve(false));
    }

    // The date field's pop-up: weeks start on the locale's first weekday, weekends are drawn like
    // the other days, and its colours follow the theme as it changes.
    void datePickerFollowsLocaleAndTheme_data() {
        // The three locales start their weeks on three different days, so a fixed first day would
        // fail at least two rows.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("firstDay");
        QTest::newRow("en_US: Sunday") << "en_US" << int(Qt::Sunday);
        QTest::newRow("de_DE: Monday") << "de_DE" << int(Qt::Monday);
        QTest::newRow("ar_EG: Saturday") << "ar_EG" << int(Qt::Saturday);
    }
    void datePickerFollowsLocaleAndTheme() {
        QFETCH(QString, locale);
        QFETCH(int, firstDay);
        Theme &theme = Theme::shared();
        theme.apply();
        theme.setAppearance(ThemeAppearance::Dark);
        DatePicker picker;
        picker.setLocale(QLocale(locale));
        QVERIFY(picker.calendarPopup());
        // Fetched once and used to the end: this same calendar has to follow the later changes of
        // theme and locale without being prepared again.
        QCalendarWidget *calendar = picker.preparedCalendar();
        QVERIFY(calendar);
        QCOMPARE(int(calendar->firstDayOfWeek()), firstDay);
        // Checks one look as a whole. Wednesday stands for an ordinary day beside the weekend,
        // which QCalendarWidget draws in red by default.
        const auto looks = [&](bool dark) {
            for (Qt::DayOfWeek d : {Qt::Saturday, Qt::Sunday, Qt::Wednesday})
                if (calendar->weekdayTextFormat(d).foreground().color() != HVN::ink().resolve(dark))
                    return false;
            return calendar->palette().color(QPalette::Base) == HVN::surface().resolve(dark) &&
                   calendar->headerTextFormat().foreground().color() == HVN::muted().resolve(dark);
        };
        QVERIFY(looks(true));
        theme.setAppearance(ThemeAppearance::Light);
        // Polled, since the calendar may take up the new colours only once the event loop runs.
        QTRY_VERIFY(looks(false));
        // Another locale later: its first weekday.
        picker.setLocale(QLocale(QStringLiteral("en_US")));
        // Checked right after the change, with no wait. The German and Egyptian rows show that the
        // day really moves; in the first row it was Sunday already.
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
        // The shared theme outlives this test, so it is left on the dark look.
        theme.setAppearance(ThemeAppearance::Dark);
    }

    // The menu bar's overflow button shows chevrons in the text colour of each look.
    void overflowChevronsShow_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("which");
        QTest::newRow("dark, across") << true << int(QStyle::SP_ToolBarHorizontalExtensionButton);
        QTest::newRow("light, across") << false << int(QStyle::SP_ToolBarHorizontalExtensionButton);
        QTest::newRow("light, down") << false << int(QStyle::SP_ToolBarVerticalExtensionButton);
    }
    void overflowChevronsShow() {
        QFETCH(bool, dark);
        QFETCH(int, which);
        Theme &theme = Theme::shared();
        theme.apply();
        theme.setAppearance(dark ? ThemeAppearance::Dark : ThemeAppearance::Light);
        // The table holds the icon as an int, so it is cast back to the style's enum here.
        const QIcon icon = QApplication::style()->standardIcon(QStyle::StandardPixmap(which));
        const QImage picture = icon.pixmap(16, 16).toImage();
        QVERIFY(!picture.isNull());
        // Read after the look was set, so the comparison uses the text colour of the look under
        // test.
        const QColor ink = QApplication::palette().color(QPalette::ButtonText);
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Counts a pixel only if it is nearly opaque and its lightness, on a scale of 0 to
                // 255, is within 40 of the text's. Soft edges and chevrons in the other look's
                // colour don't count.
                if (c.alpha() > 200 && std::abs(c.lightness() - ink.lightness()) < 40) ++inked;
            }
        QVERIFY2(inked >= 6, qPrintable(QString::number(inked)));
        theme.setAppearance(ThemeAppearance::Dark);
    }

    // An unselected radio button's ring stands out from the window in both looks (WCAG's 3:1 for
    // the parts of a control), and a selected one is filled with the accent.
    void radioRingsShow_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void radioRingsShow() {
        QFETCH(bool, dark);
        Theme &theme = Theme::shared();
        theme.apply();
        theme.setAppearance(dark ? ThemeAppearance::Dark : ThemeAppearance::Light);
        // WCAG's relative luminance: each channel is turned from sRGB into linear light and
        // weighted by how bright the eye finds it. Black gives 0 and white gives 1.
        const auto luminance = [](QColor c) {
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        for (const bool checked : {false, true}) {
            QRadioButton radio(QStringLiteral("My whole screen"));
            radio.setChecked(checked);
            // The button is never shown, so the style has to be applied by hand before the size
            // hint is read.
            radio.ensurePolished();
            radio.resize(radio.sizeHint());
            const QImage picture = radio.grab().toImage();
            QStyleOptionButton option;
            option.initFrom(&radio);
            // Asks the style where the ring is drawn instead of assuming a place. The rectangle is
            // in widget coordinates, which the loops below use as pixel positions.
            const QRect indicator =
                radio.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &radio);
            const double background = luminance(radio.palette().color(QPalette::Window));
            double best = 1;
            for (int y = indicator.top(); y <= indicator.bottom(); ++y)
                for (int x = indicator.left(); x <= indicator.right(); ++x) {
                    const double l = luminance(picture.pixelColor(x, y));
                    // The lighter luminance always goes on top, so the ratio is at least 1 in both
                    // looks; white on black gives 1.05 / 0.05 = 21. The best pixel counts, as most
                    // of an empty ring's inside may match the window.
                    best =
                        std::max(best, (std::max(l, background) + 0.05) / (std::min(l, background) + 0.05));
                }
            QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("checked %1: %2:1").arg(checked).arg(best)));
            // A point above the centre by a quarter of the height: for a ring 16 high, 4 up. It is
            // compared only for the checked button, whose inside has to carry the accent there.
            const QColor middle = picture.pixelColor(indicator.center() + QPoint(0, -indicator.height() / 4));
            if (checked) QCOMPARE(middle, radio.palette().color(QPalette::Highlight));
        }
        // The next tests get the dark look back, whichever row ran.
        theme.setAppearance(ThemeAppearance::Dark);
    }

    void cardDefaults() {
        Card card;
        QCOMPARE(card.padding(), 20.0);
        QCOMPARE(card.radius(), 20.0);
        QCOMPARE(card.body()->contentsMargins(), QMargins(20, 20, 20, 20));
        auto *inside = new QWidget;
        // The 12 is the padding, which comes back as the margins of the body.
        Card *wrapped = hvnCard(inside, 12, 8);
        QCOMPARE(inside->parentWidget(), wrapped);
        QCOMPARE(wrapped->body()->contentsMargins(), QMargins(12, 12, 12, 12));
        // The wrapped card has no parent, so the test deletes it, and the widget inside goes with
        // it as its child.
        delete wrapped;
        hvnTheme(&card, ThemeAppearance::Dark);
        // With a radius of 20, the arc of the top left corner is centred on (20, 20). The point
        // (0, 0) is about 28 away from that, so it shows the window behind, while the middle shows
        // the card's fill.
        card.resize(200, 100);
        const QImage img = card.grab().toImage();
        QCOMPARE(img.pixelColor(100, 50), HVN::surface().resolve(true));
        // The corner lies outside the rounded shape.
        QCOMPARE(img.pixelColor(0, 0), HVN::bg().resolve(true));
    }

    void labelElidesAndUpperCases() {
        Label label(QStringLiteral("Research essay for English"));
        label.setUpperCase(true);
        QCOMPARE(label.text(), QStringLiteral("RESEARCH ESSAY FOR ENGLISH"));
        label.setElideMode(Qt::ElideRight);
        // Far narrower than the text needs, so the label has to shorten it.
        label.resize(60, label.sizeHint().height());
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label, HvnTest::deadlineMs()));
        // Once shown, text() gives the shortened version, ending in the single ellipsis character,
        // while fullText() below keeps the original wording and case.
        QVERIFY(label.text().endsWith(QChar(0x2026)));
        QCOMPARE(label.fullText(), QStringLiteral("Research essay for English"));
        // The size hint still asks for the whole text. If it followed the shortened one, a layout
        // would have no reason ever to widen the label again.
        QVERIFY(label.sizeHint().width() > 60);
    }

    // A wrapped label's height for a width follows every change that moves its lines, the same
    // as a plain QLabel with the same text and font, even after the width was asked before.
    void wrappedLabelHeightFollowsChanges_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("text") << "text";
        QTest::newRow("font") << "font";
        QTest::newRow("margin") << "margin";
        QTest::newRow("indent") << "indent";
        QTest::newRow("contents margins") << "contents";
        QTest::newRow("rich text") << "rich";
        QTest::newRow("upper case") << "upper";
    }
    // A plain QLabel gets the same changes and serves as the yardstick, so no height in pixels is
    // written down and the test holds for any font.
    void wrappedLabelHeightFollowsChanges() {
        QFETCH(QString, change);
        const QString shortText = QStringLiteral("Math quiz");
        Label label(shortText);
        label.setWordWrap(true);
        QLabel plain(shortText);
        plain.setWordWrap(true);
        for (int width : {80, 160, 240})
            QCOMPARE(label.heightForWidth(width), plain.heightForWidth(width));

        const QString longText = QStringLiteral(
            "Bring the signed field trip form and a packed lunch; the bus leaves from the front lot at "
            "seven forty-five sharp.");
        if (change == "text") {
            label.setText(longText);
            plain.setText(longText);
        } else if (change == "font") {
            QFont big = label.font();
            // QFontInfo gives the size in pixels even when the font holds it in points, where
            // QFont::pixelSize() would return -1.
            big.setPixelSize(QFontInfo(big).pixelSize() * 3);
            label.setFont(big);
            plain.setFont(big);
        } else if (change == "margin") {
            label.setMargin(20);
            plain.setMargin(20);
        } else if (change == "indent") {
            label.setIndent(50);
            plain.setIndent(50);
        } else if (change == "contents") {
            label.setContentsMargins(30, 10, 30, 10);
            plain.setContentsMargins(30, 10, 30, 10);
        } else if (change == "rich") {
            // QLabel recognises the tags by itself and lays this out as two paragraphs, so the
            // height changes without any change of format.
            const QString rich = QStringLiteral("<p>Math quiz</p><p>Unit 4</p>");
            label.setText(rich);
            plain.setText(rich);
        } else if (change == "upper") {
            // Done in two steps: the lower-case text is measured first, and only then does the
            // switch to capitals, which are wider, have to change the lines. QLabel has no such
            // switch, so it is given the capitals as text.
            label.setText(longText.toLower());
            plain.setText(longText.toLower());
            QCOMPARE(label.heightForWidth(160), plain.heightForWidth(160));
            label.setUpperCase(true);
            plain.setText(longText.toUpper());
        }
        for (int width : {80, 160, 240})
            QCOMPARE(label.heightForWidth(width), plain.heightForWidth(width));
        // Makes sure that the change had an effect: at a width of 80 the label must be taller than
        // the short text on one line, or the equal heights above would prove little.
        QVERIFY(label.heightForWidth(80) > QLabel(shortText).sizeHint().height());
    }

    void switchToggles() {
        Switch toggle(QStringLiteral("Show seconds"));
        hvnTheme(&toggle, ThemeAppearance::Light);
        toggle.resize(toggle.sizeHint());
        QVERIFY(!toggle.isChecked());
        QCOMPARE(toggle.trackColor(), HVN::surface2().resolve(false));
        // A spy records only what is emitted after it was made, so it has to come before the
        // click.
        QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
        toggle.click();
        QCOMPARE(toggled.count(), 1);
        QVERIFY(toggle.isChecked());
        QCOMPARE(toggle.trackColor(), HVN::accent().resolve(false));
        const QRectF track = toggle.trackRect();
        // Near the left end of the track at half height, the accent has to be painted straight
        // after the click, with no wait in between.
        QCOMPARE(toggle.grab().toImage().pixelColor(int(track.left()) + 5, int(track.center().y())),
                 HVN::accent().resolve(false));
    }

    // The fill never shrinks below a stub of its own height and never passes the track.
    void progressCapsuleFill() {
        ProgressCapsule capsule;
        capsule.resize(272, ProgressCapsule::thickness);
        QCOMPARE(capsule.height(), 4);
        // Half of the 272 gives 136 and the whole gives 272, but nothing would give 0, so the fill
        // is held at 4, the height of the capsule.
        capsule.setProgress(0);
        QCOMPARE(capsule.fillWidth(), 4.0);
        capsule.setProgress(0.5);
        QCOMPARE(capsule.fillWidth(), 136.0);
        capsule.setProgress(1);
        QCOMPARE(capsule.fillWidth(), 272.0);
        // A value past the end is cut back to 1 when it is set, so progress() never hands 1.7 on
        // to a caller.
        capsule.setProgress(1.7);
        QCOMPARE(capsule.progress(), 1.0);
    }

    void everyAppSymbolDrawsInItsTint() {
        const QColor tint(0x1F, 0x6F, 0xB5);
        for (const QString &name : kAppSymbols) {
            QVERIFY2(SymbolTable::has(name), qPrintable(name));
            // A side of 24 at a pixel ratio of 2 gives 48 by 48 real pixels. The conversion gives
            // each pixel in plain ARGB form for the checks below.
            const QImage img =
                SymbolTable::pixmap(name, tint, 24, 2).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(img.size(), QSize(48, 48));
            int inked = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    // Soft edges are partly transparent and their colour suffers from rounding, so
                    // only nearly solid pixels are held to the tint, give or take 1 per channel.
                    if (c.alpha() < 250) continue;
                    ++inked;
                    QVERIFY2(near(c, tint, 1), qPrintable(name + " " + c.name()));
                }
            // Keeps a symbol that draws nothing from passing: with no solid pixels, the colour
            // check above would never run.
            QVERIFY2(inked > 20, qPrintable(name));
        }
        // An unknown name must be reported as missing and give a null pixmap, so a caller can tell
        // it from a symbol that exists.
        QVERIFY(!SymbolTable::has(QStringLiteral("no.such.symbol")));
        QVERIFY(SymbolTable::pixmap(QStringLiteral("no.such.symbol"), tint, 24).isNull());
        QVERIFY(!SymbolTable::icon(QStringLiteral("gearshape"), tint).pixmap(16).isNull());
        // The path starts with ":/", so this looks into the resources built into the program: the
        // licence text has to be packed in along with the symbols.
        QVERIFY(QFile::exists(QStringLiteral(":/hvn/symbols/LICENSE-tabler-icons.txt")));
    }
};

// As the class is declared in this .cpp file, the include of its moc output has to follow it.
HVN_THEME_TEST_MAIN(TstThemeWidgets)
#include "tst_theme_widgets.moc"
