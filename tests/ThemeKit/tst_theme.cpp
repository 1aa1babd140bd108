/*
 * Checks how the chosen appearance and accent are stored, read back and turned into colours. A
 * Theme reads both settings when it is built and writes them when they are set; colours look up
 * the accent only when resolved, so the tests change a setting and then look at resolved colours,
 * painted pixels or the application palette. The stored settings, the current accent and the
 * application palette are shared by the whole process. The settings are therefore cleared before
 * each test, and tests that change the accent put lime back at the end.
 */
#include "Platform/Defaults.h"
#include "Platform/Json.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Theme.h"
#include "ThemeTestMain.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QWidget>

using namespace ThemeKit;
namespace Defaults = Platform::Defaults;

// These three types are columns in the test tables, which carry their values as QVariant.
Q_DECLARE_METATYPE(ThemeKit::ThemeAppearance)
Q_DECLARE_METATYPE(ThemeKit::ThemeAccent)
Q_DECLARE_METATYPE(ThemeKit::HVNColor)

namespace {
// The keys come from Theme itself, so the tests read and write the same entries as the code under
// test.
const QString kAppearance = QString::fromLatin1(Theme::appearanceKey);
const QString kAccent = QString::fromLatin1(Theme::accentKey);

// Removes the entries instead of storing defaults, because several tests tell "nothing stored"
// apart from "default stored".
void forget() {
    Defaults::remove(kAppearance);
    Defaults::remove(kAccent);
}

// Paints the three accent colours side by side, as views draw them: resolved at paint time
// against the widget's own appearance.
class AccentProbe : public QWidget {
public:
    // Room for three squares of 10 by 10, which the test samples in their middles at x = 5, 15 and
    // 25.
    AccentProbe() { resize(30, 10); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        // Passing the widget makes the colour follow the appearance pinned on it with hvnTheme(),
        // not the application's.
        p.fillRect(0, 0, 10, 10, HVN::accent().resolve(this));
        p.fillRect(10, 0, 10, 10, HVN::highlight().resolve(this));
        p.fillRect(20, 0, 10, 10, HVN::swatch(ThemeAccent::Amber).resolve(this));
    }
};
} // namespace

// Counts the application's palette changes (in a running app, each reaches every widget).
class PaletteChangeCounter : public QObject {
public:
    // The count belongs to the caller and must outlive this object, which writes to it through the
    // pointer on each palette change.
    explicit PaletteChangeCounter(int *count)
        : m_count(count) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // A filter on the application sees the events of every object in the main thread. Without
        // the check for qApp, one change would be counted again for each widget that is told of
        // it.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) ++*m_count;
        // False lets the event go on, so counting doesn't alter what the application does with it.
        return false;
    }

private:
    int *m_count;
};

class TstTheme : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so no row sees what an
    // earlier one stored.
    void init() { forget(); }

    void nothingStoredGivesDarkLimeAndWritesNothing() {
        Theme theme;
        // Compared as texts so that a failure prints the names of the values.
        QCOMPARE(toString(theme.appearance()), toString(ThemeAppearance::Dark));
        QCOMPARE(toString(theme.accent()), toString(ThemeAccent::Lime));
        // The static current accent follows from building a Theme, without any setter being
        // called.
        QCOMPARE(toString(Theme::current()), toString(ThemeAccent::Lime));
        QVERIFY(!Defaults::contains(kAppearance));
        QVERIFY(!Defaults::contains(kAccent));
    }

    // An invalid QVariant means that nothing is stored under that key. Only the exact lower-case
    // texts count; anything else gives dark or lime, each setting on its own, as the amber row
    // shows.
    void storedValues_data() {
        QTest::addColumn<QVariant>("appearance");
        QTest::addColumn<QVariant>("accent");
        QTest::addColumn<ThemeAppearance>("wantAppearance");
        QTest::addColumn<ThemeAccent>("wantAccent");
        QTest::newRow("light, sky") << QVariant("light") << QVariant("sky") << ThemeAppearance::Light
                                    << ThemeAccent::Sky;
        QTest::newRow("system, graphite")
            << QVariant("system") << QVariant("graphite") << ThemeAppearance::System << ThemeAccent::Graphite;
        QTest::newRow("dark, teal") << QVariant("dark") << QVariant("teal") << ThemeAppearance::Dark
                                    << ThemeAccent::Teal;
        QTest::newRow("amber, nothing for appearance")
            << QVariant() << QVariant("amber") << ThemeAppearance::Dark << ThemeAccent::Amber;
        QTest::newRow("capitalised texts")
            << QVariant("Light") << QVariant("Sky") << ThemeAppearance::Dark << ThemeAccent::Lime;
        QTest::newRow("upper case") << QVariant("SYSTEM") << QVariant("TEAL") << ThemeAppearance::Dark
                                    << ThemeAccent::Lime;
        QTest::newRow("padded") << QVariant(" light") << QVariant("sky ") << ThemeAppearance::Dark
                                << ThemeAccent::Lime;
        QTest::newRow("empty") << QVariant("") << QVariant("") << ThemeAppearance::Dark << ThemeAccent::Lime;
        QTest::newRow("unknown") << QVariant("sepia") << QVariant("purple") << ThemeAppearance::Dark
                                 << ThemeAccent::Lime;
        // A list holding one string converts to that string in QVariant, so {"sky"} would pass for
        // "sky" if the value were simply turned into text. The row expects lime, so the stored
        // type has to matter.
        QTest::newRow("not text") << QVariant(QStringList{"light", "dark"}) << QVariant(QStringList{"sky"})
                                  << ThemeAppearance::Dark << ThemeAccent::Lime;
    }
    void storedValues() {
        QFETCH(QVariant, appearance);
        QFETCH(QVariant, accent);
        QFETCH(ThemeAppearance, wantAppearance);
        QFETCH(ThemeAccent, wantAccent);
        if (appearance.isValid()) Defaults::setValue(kAppearance, appearance);
        if (accent.isValid()) Defaults::setValue(kAccent, accent);
        Theme theme;
        QCOMPARE(toString(theme.appearance()), toString(wantAppearance));
        QCOMPARE(toString(theme.accent()), toString(wantAccent));
        QCOMPARE(toString(Theme::current()), toString(wantAccent));
        // Reading never rewrites what is stored.
        QCOMPARE(Defaults::value(kAppearance), appearance.isValid() ? appearance : QVariant());
    }

    void rawValuesAndTitles() {
        QStringList raws, titles;
        for (ThemeAppearance a : allThemeAppearances()) {
            raws << toString(a);
            titles << title(a);
            // Each text must lead back to the value it came from, or a stored choice would be lost
            // at the next start.
            QVERIFY(themeAppearanceFromString(toString(a)) == a);
        }
        // The order is checked along with the texts.
        QCOMPARE(raws, QStringList({"dark", "light", "system"}));
        QCOMPARE(titles, QStringList({"Dark", "Light", "Match System"}));
        raws.clear();
        titles.clear();
        for (ThemeAccent a : allThemeAccents()) {
            raws << toString(a);
            titles << title(a);
            QVERIFY(themeAccentFromString(toString(a)) == a);
        }
        QCOMPARE(raws, QStringList({"lime", "teal", "sky", "amber", "graphite"}));
        QCOMPARE(titles, QStringList({"Lime", "Teal", "Sky", "Amber", "Graphite"}));
        // The parsers are as strict as the stored values need, but they throw on an unknown text,
        // where building a Theme falls back to the default.
        QVERIFY_THROWS_EXCEPTION(Platform::DecodingError, themeAppearanceFromString("Dark"));
        QVERIFY_THROWS_EXCEPTION(Platform::DecodingError, themeAccentFromString("lime "));
    }

    void settingTheAccentStoresItAndRecolours() {
        Theme theme;
        // Taken while the accent is still lime and resolved after the change to sky: it must give
        // the sky colours, so a colour object that a view keeps doesn't go stale.
        const HVNColor takenBefore = HVN::highlight();
        theme.setAccent(ThemeAccent::Sky);
        QCOMPARE(Defaults::value(kAccent).toString(), QStringLiteral("sky"));
        QCOMPARE(toString(Theme::current()), toString(ThemeAccent::Sky));
        QCOMPARE(takenBefore.resolve(true), HVN::rgb(0x8CC8F7));
        QCOMPARE(takenBefore.resolve(false), HVN::rgb(0x1F6FB5));
        // Setting one choice must not write the other, which would fix a default the user never
        // chose.
        QVERIFY(!Defaults::contains(kAppearance));

        // The same value again writes nothing.
        Defaults::remove(kAccent);
        // With the entry removed first, any write would bring it back, so its absence proves that
        // setting an unchanged accent stores nothing.
        theme.setAccent(ThemeAccent::Sky);
        QVERIFY(!Defaults::contains(kAccent));
        // The current accent is static and outlives this Theme; clearing the stored settings
        // doesn't reset it.
        Theme::setCurrent(ThemeAccent::Lime);
    }

    void eachAccentPaintsItsColours_data() {
        QTest::addColumn<ThemeAccent>("accent");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<quint32>("accentColour");
        QTest::addColumn<quint32>("highlightColour");
        struct Row {
            const char *name;
            ThemeAccent accent;
            // One light value is enough because both colours share it, while dark needs a separate
            // value for each.
            quint32 darkControl, darkHighlight, light;
        };
        const Row rows[] = {
            {"lime", ThemeAccent::Lime, 0x5C9420, 0xA7E26E, 0x4A7F16},
            {"teal", ThemeAccent::Teal, 0x14857B, 0x6FD6C6, 0x0F766E},
            {"sky", ThemeAccent::Sky, 0x2F80C8, 0x8CC8F7, 0x1F6FB5},
            {"amber", ThemeAccent::Amber, 0xB86E00, 0xF2C46D, 0x9A5B00},
            {"graphite", ThemeAccent::Graphite, 0x66716E, 0xD5DBD8, 0x4B5552},
        };
        // Each accent gives a dark and a light row. For lime these are 0x5C9420 with 0xA7E26E, and
        // 0x4A7F16 twice.
        for (const Row &r : rows) {
            QTest::addRow("%s dark", r.name) << r.accent << true << r.darkControl << r.darkHighlight;
            // In light appearance accent and highlight are the same colour.
            QTest::addRow("%s light", r.name) << r.accent << false << r.light << r.light;
        }
    }
    void eachAccentPaintsItsColours() {
        QFETCH(ThemeAccent, accent);
        QFETCH(bool, dark);
        QFETCH(quint32, accentColour);
        QFETCH(quint32, highlightColour);
        Theme::setCurrent(accent);
        AccentProbe probe;
        // The probe is pinned, so the row's appearance decides whatever the application shows.
        hvnTheme(&probe, dark ? ThemeAppearance::Dark : ThemeAppearance::Light);
        // Grabbing runs paintEvent() without the widget being shown.
        const QImage img = probe.grab().toImage();
        QCOMPARE(img.pixelColor(5, 5), HVN::rgb(accentColour));
        QCOMPARE(img.pixelColor(15, 5), HVN::rgb(highlightColour));
        // The swatch shows its own accent whatever is chosen.
        QCOMPARE(img.pixelColor(25, 5), HVN::rgb(dark ? 0xF2C46D : 0x9A5B00));
        // Both functions return the light value first and the dark one second. They are compared
        // with the same numbers as the pixels, so the table and the painting can't drift apart.
        const auto [light, darkPair] = highlight(accent);
        QCOMPARE(dark ? darkPair : light, highlightColour);
        QCOMPARE(dark ? control(accent).second : control(accent).first, accentColour);
        Theme::setCurrent(ThemeAccent::Lime);
    }

    // The columns run light, then dark, although the tests of resolve() take true for dark.
    void paletteColours_data() {
        QTest::addColumn<HVNColor>("colour");
        QTest::addColumn<quint32>("light");
        QTest::addColumn<quint32>("dark");
        QTest::newRow("bg") << HVN::bg() << 0xF5F4EEu << 0x0B1110u;
        QTest::newRow("bgSoft") << HVN::bgSoft() << 0xEEEDE6u << 0x101918u;
        QTest::newRow("surface") << HVN::surface() << 0xFFFFFFu << 0x151F1Eu;
        QTest::newRow("surface2") << HVN::surface2() << 0xE9EBE5u << 0x1D2B29u;
        QTest::newRow("ink") << HVN::ink() << 0x0F1715u << 0xF1F1ECu;
        QTest::newRow("muted") << HVN::muted() << 0x52635Fu << 0xA3BAB6u;
        QTest::newRow("warn") << HVN::warn() << 0x8A5A00u << 0xF2C46Du;
        QTest::newRow("danger") << HVN::danger() << 0xB3261Eu << 0xFF8F85u;
        QTest::newRow("onHighlight") << HVN::onHighlight() << 0xFFFFFFu << 0x0B1110u;
        QTest::newRow("onInk") << HVN::onInk() << 0xFFFFFFu << 0x0B1110u;
    }
    void paletteColours() {
        QFETCH(HVNColor, colour);
        QFETCH(quint32, light);
        QFETCH(quint32, dark);
        QCOMPARE(colour.resolve(false), HVN::rgb(light));
        QCOMPARE(colour.resolve(true), HVN::rgb(dark));
        // Resolved against a palette, the palette's appearance decides.
        QCOMPARE(colour.resolve(HVN::palette(true)), HVN::rgb(dark));
        QCOMPARE(colour.resolve(HVN::palette(false)), HVN::rgb(light));
    }

    void lineIsTheOnlyTranslucentColour() {
        // The line colour has its own alpha in each appearance: black at 0.10 in light, a
        // near-white at 0.12 in dark.
        QCOMPARE(HVN::line().resolve(false), QColor::fromRgbF(0, 0, 0, 0.10));
        QCOMPARE(HVN::line().resolve(true), QColor::fromRgbF(244 / 255.0, 244 / 255.0, 238 / 255.0, 0.12));
        // An opaque colour takes on the opacity it is given, here 0.9.
        QCOMPARE(HVN::ink().opacity(0.9).resolve(true).alphaF(), 0.9f);
    }

    // The window colour also tells the test which appearance to expect: 0x0B1110 means dark, and
    // the other value means light.
    void applyPutsTheAppearanceOnTheApplication_data() {
        QTest::addColumn<ThemeAppearance>("appearance");
        QTest::addColumn<quint32>("window");
        QTest::newRow("dark") << ThemeAppearance::Dark << 0x0B1110u;
        QTest::newRow("light") << ThemeAppearance::Light << 0xF5F4EEu;
        // The offscreen platform's own palette is a light one, and no portal runs here.
        QTest::newRow("system") << ThemeAppearance::System << 0xF5F4EEu;
    }
    void applyPutsTheAppearanceOnTheApplication() {
        QFETCH(ThemeAppearance, appearance);
        QFETCH(quint32, window);
        // Start from the other appearance so each row proves a change.
        Theme theme;
        theme.setAppearance(window == 0x0B1110u ? ThemeAppearance::Light : ThemeAppearance::Dark);
        theme.setAppearance(appearance);
        // Choosing an appearance stores its text as well as applying it, so the entry must hold
        // the last choice and not the starting one.
        QCOMPARE(Defaults::value(kAppearance).toString(), toString(appearance));
        QCOMPARE(QApplication::palette().color(QPalette::Window), HVN::rgb(window));
        QCOMPARE(QApplication::palette().color(QPalette::Highlight),
                 HVN::highlight().resolve(window == 0x0B1110u));
        QCOMPARE(QApplication::font().family(), QStringLiteral("Inter"));
        QCOMPARE(QApplication::font().pixelSize(), 13);
        // The application style is a proxy around Fusion, so the cast must succeed before the base
        // style can be asked for its name.
        auto *style = qobject_cast<QProxyStyle *>(QApplication::style());
        QVERIFY(style);
        QCOMPARE(style->baseStyle()->name().toLower(), QStringLiteral("fusion"));
        QCOMPARE(theme.effectiveDark(), window == 0x0B1110u);
    }

    // Choosing "Match System" (no portal here: the platform's palette decides) changes the
    // application palette once: what the platform shows was read before ours went on.
    void matchSystemChangesThePaletteOnce() {
        QGuiApplication::setPalette(QPalette()); // as at start: nothing of ours on yet
        Theme theme;
        // Two choices of our own come first, so the palette in place is dark when "Match System"
        // is chosen and the platform's light one has to come from what was read earlier.
        theme.setAppearance(ThemeAppearance::Light);
        theme.setAppearance(ThemeAppearance::Dark);
        QWidget window;
        window.show();
        // The window has to be shown before windowHandle() has a QWindow to send the theme change
        // to.
        QVERIFY(QTest::qWaitForWindowExposed(&window, HvnTest::deadlineMs()));
        int changes = 0;
        PaletteChangeCounter counter(&changes);
        // Goes from dark to the platform's light. Dropping our palette to look at the platform's
        // would count as a change of its own and make the total more than 1.
        theme.setAppearance(ThemeAppearance::System);
        QCOMPARE(QApplication::palette().color(QPalette::Window), HVN::bg().resolve(false));
        QCOMPARE(changes, 1);
        // The platform's theme changed: read again (dropping ours for a moment, Qt has no other way).
        QEvent themeChange(QEvent::ThemeChange);
        QCoreApplication::sendEvent(window.windowHandle(), &themeChange);
        // Waits, because the reading may follow later than the event, and asks only for more than
        // the one change counted so far.
        QTRY_VERIFY(changes > 1);
        QCOMPARE(QApplication::palette().color(QPalette::Window), HVN::bg().resolve(false));
        changes = 0;
        theme.setAppearance(ThemeAppearance::Dark);
        theme.setAppearance(ThemeAppearance::System);
        // One change for dark and one for the return to system: the platform's appearance is known
        // again, so the second needs no extra reading.
        QCOMPARE(changes, 2);
    }

    void themedViewsFollowTheAccent() {
        Theme &theme = Theme::shared();
        theme.setAccent(ThemeAccent::Lime);
        QWidget pinned;
        hvnTheme(&pinned, ThemeAppearance::Dark);
        // The label has no appearance of its own; it takes the one pinned on its parent.
        auto *label = new Label(QStringLiteral("Due soon"), &pinned);
        label->setColor(HVN::highlight());
        QCOMPARE(label->palette().color(QPalette::WindowText), HVN::rgb(0xA7E26E));
        // Nothing is called on the label or its parent here, yet both palettes must change from
        // lime's 0xA7E26E to teal's 0x6FD6C6.
        theme.setAccent(ThemeAccent::Teal);
        QCOMPARE(pinned.palette().color(QPalette::Highlight), HVN::rgb(0x6FD6C6));
        QCOMPARE(label->palette().color(QPalette::WindowText), HVN::rgb(0x6FD6C6));
        // Pinned light: the same label resolves the light value.
        hvnTheme(&pinned, ThemeAppearance::Light);
        QCOMPARE(label->palette().color(QPalette::WindowText), HVN::rgb(0x0F766E));
        QCOMPARE(pinned.font().pixelSize(), 13);
        // The shared Theme lives on after this test, so its accent goes back to lime.
        theme.setAccent(ThemeAccent::Lime);
    }
};

HVN_THEME_TEST_MAIN(TstTheme)
#include "tst_theme.moc"
