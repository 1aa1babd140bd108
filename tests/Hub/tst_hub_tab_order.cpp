// Tab through the hub's windows as a student without a mouse meets them: the Settings page, the
// school tool's Setup with a bell schedule unfolded, a lunch wave just added and the lunch pickers
// it brings, and Homework with its done items unfolded. Every stop comes in the order the eye
// reads the window: the sidebar, the page's header, the page top to bottom (each next stop below
// the last, or to its right in the same row), then the footer; Shift+Tab goes the same way back.
// Keys go to the window as the window system hands them in.
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Screens/CalendarScreen.h"
#include "CalendarKit/Screens/Disclosure.h"
#include "CalendarKit/Screens/HomeworkScreen.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "Hub/AppData.h"
#include "ThemeKit/HVNFooterBar.h"
#include "ThemeKit/SegmentedPicker.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubWindow.h"
#include "main/Hub/SettingsPage.h"
#include "servers/Deadline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

using namespace Halvenor;
namespace Bellquill = CalendarKit::BellquillTool;
using CalendarKit::CalTab;

namespace {

QString nameOf(const QWidget *w) {
    if (!w) return QStringLiteral("(nothing)");
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    if (auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty()) return b->text();
    return QString::fromLatin1(w->metaObject()->className());
}

QAbstractButton *buttonNamed(QWidget *root, const QString &start) {
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (b->isVisible() && (b->accessibleName().startsWith(start) || b->text() == start)) return b;
    return nullptr;
}

// A part of the window and where its stops are placed: a scrolling page by its content, whatever
// part of it is scrolled into view.
struct Region {
    QString name;
    QWidget *widget;
    QWidget *place = nullptr;
};

// A stop's place in its region; one that holds the region's content (a scroll area that takes
// the keyboard) is read before it.
QRect placeOf(const QWidget *stop, const Region &region) {
    QWidget *place = region.place ? region.place : region.widget;
    if (stop->isAncestorOf(place)) return {};
    return {stop->mapTo(place, QPoint()), stop->size()};
}

// Where the stops leave reading order, or empty.
QString readingFault(const QList<QWidget *> &stops, const QList<Region> &regions) {
    int last = 0;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        int in = -1;
        for (int r = 0; r < regions.size() && in < 0; ++r)
            if (regions[r].widget == stops[i] || regions[r].widget->isAncestorOf(stops[i])) in = r;
        if (in < 0)
            return QStringLiteral("stop %1 \"%2\" is in none of the parts").arg(i).arg(nameOf(stops[i]));
        if (in < last)
            return QStringLiteral("stop %1 \"%2\" in %3 comes after %4")
                .arg(i)
                .arg(nameOf(stops[i]), regions[in].name, regions[last].name);
        // A date or time field takes Tab for each of its parts before letting go.
        if (in == last && i > 0 && stops[i] != stops[i - 1]) {
            const QRect a = placeOf(stops[i - 1], regions[in]);
            const QRect b = placeOf(stops[i], regions[in]);
            constexpr int slack = 2;
            const int aBottom = a.y() + a.height(), bBottom = b.y() + b.height();
            const bool below = b.y() >= aBottom - slack;
            const bool sameRow = b.y() < aBottom && a.y() < bBottom;
            const bool right = b.x() >= a.x() + a.width() - slack;
            if (!below && !(sameRow && right))
                return QStringLiteral("stop %1 \"%2\" at %3,%4 is neither below nor right of \"%5\" at %6,%7")
                    .arg(i)
                    .arg(nameOf(stops[i]))
                    .arg(b.x())
                    .arg(b.y())
                    .arg(nameOf(stops[i - 1]))
                    .arg(a.x())
                    .arg(a.y());
        }
        last = in;
    }
    if (last != regions.size() - 1) return QStringLiteral("no stop in %1").arg(regions.last().name);
    return {};
}

} // namespace

class TstHubTabOrder : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    HubDelegate *m_delegate = nullptr;

    HubWindow *window() const { return m_delegate->window(); }
    QWidget *brand() const { return buttonNamed(window(), QStringLiteral("Halvenor, go to Home")); }
    QWidget *sidebar() const { return brand()->parentWidget(); }
    QWidget *footer() const { return window()->findChild<ThemeKit::HVNFooterBar *>(); }
    CalendarKit::CalendarScreen *school() const {
        return qobject_cast<CalendarKit::CalendarScreen *>(window()->pageWidget(HubPage::calendar));
    }

    // The stops Tab (or Shift+Tab) reaches from `from` until it comes back there.
    QList<QWidget *> round(QWidget *from, bool back) {
        from->setFocus(Qt::TabFocusReason);
        QList<QWidget *> stops{from};
        for (int i = 0; i < 1000; ++i) {
            QTest::keyClick(window()->windowHandle(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == from) break;
            stops.append(now);
        }
        return stops;
    }

    void openSchoolTab(CalTab tab) {
        m_delegate->show(HubPage::calendar);
        Bellquill::store().setTab(tab);
        QTRY_VERIFY(school() && school()->content() && school()->content()->isVisible());
    }
    void unfold(const QString &header) {
        QAbstractButton *b = nullptr;
        QTRY_VERIFY((b = buttonNamed(school()->content(), header)));
        if (!b->isChecked()) b->click();
        QTRY_VERIFY(b->isChecked());
    }

private slots:
    void initTestCase() {
        // The fixture school; the other tools as on a first start.
        QVERIFY(AppData::prepare(m_data, "{}"));
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(window(), HvnTest::deadlineMs()));
        // Three days in the rotation, a third class period, one homework to do and one done.
        Bellquill::store().edit([](CalendarKit::AppData &data) {
            data.setup->rotation = {QStringLiteral("Day 1"), QStringLiteral("Day 2"),
                                    QStringLiteral("Day 3")};
            CalendarKit::Period third = data.setup->schedules[0].periods.last();
            third.id = QUuid::createUuid();
            third.name = QStringLiteral("Period 3");
            third.start = 600;
            third.end = 650;
            data.setup->schedules[0].periods.append(third);
            const CalendarKit::Day today = CalendarKit::Day::today();
            data.homework.append({.title = QStringLiteral("Read chapter 4"), .due = today.adding(1)});
            data.homework.append(
                {.title = QStringLiteral("Worksheet 2"), .due = today.adding(-1), .done = true});
        });
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window(), HvnTest::deadlineMs()));
    }
    void cleanupTestCase() { delete m_delegate; }

    void tabGoesInReadingOrder_data() {
        QTest::addColumn<QString>("screen");
        QTest::newRow("Settings") << "settings";
        QTest::newRow("Setup, Regular unfolded, lunch waves added") << "setup";
        QTest::newRow("Homework, done unfolded") << "homework";
    }
    void tabGoesInReadingOrder() {
        QFETCH(QString, screen);
        QList<Region> parts{{QStringLiteral("the sidebar"), sidebar()}};
        if (screen == QLatin1String("settings")) {
            m_delegate->show(HubPage::settings);
            auto *page = qobject_cast<QScrollArea *>(window()->pageWidget(HubPage::settings));
            QVERIFY(page);
            parts.append({QStringLiteral("the page"), page->widget()});
        } else if (screen == QLatin1String("setup")) {
            openSchoolTab(CalTab::setup);
            unfold(QStringLiteral("Regular"));
            // A wave for the first and the last class period, each added by its own button.
            for (const QString period : {QStringLiteral("Period 1"), QStringLiteral("Period 3")}) {
                unfold(QStringLiteral("Lunch waves in ") + period);
                QAbstractButton *add = nullptr;
                QTRY_VERIFY((
                    add = buttonNamed(school()->content(), QStringLiteral("Add a lunch wave to ") + period)));
                add->click();
                QTRY_VERIFY(
                    buttonNamed(school()->content(), QStringLiteral("Lunch waves in ") + period + ": 1"));
            }
            // The lunch pickers the waves bring, one for each day in the rotation.
            const auto lunchPickers = [this] {
                int n = 0;
                for (const QComboBox *c : school()->content()->findChildren<QComboBox *>())
                    n += c->isVisible() && c->accessibleName().startsWith(QStringLiteral("Your lunch"));
                return n;
            };
            QTRY_COMPARE(lunchPickers(), 6);
            parts.append({QStringLiteral("the tabs"), school()->tabBar()});
            parts.append({QStringLiteral("the page"), school()->content(),
                          school()->content()->findChild<QWidget *>(QStringLiteral("setupForm"))});
        } else {
            openSchoolTab(CalTab::homework);
            unfold(QStringLiteral("Done (1)"));
            QTRY_VERIFY(buttonNamed(school()->content(), QStringLiteral("Clear done homework")));
            parts.append({QStringLiteral("the tabs"), school()->tabBar()});
            parts.append(
                {QStringLiteral("the page"), qobject_cast<QScrollArea *>(school()->content())->widget()});
        }
        parts.append({QStringLiteral("the footer"), footer()});
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window(), HvnTest::deadlineMs()));

        const QList<QWidget *> forward = round(brand(), false);
        QStringList names;
        for (QWidget *w : forward)
            names.append(nameOf(w));
        const QString fault = readingFault(forward, parts);
        QVERIFY2(fault.isEmpty(),
                 qPrintable(fault + QStringLiteral("\n  ") + names.join(QStringLiteral("\n  "))));

        QList<QWidget *> back = round(brand(), true);
        std::reverse(back.begin() + 1, back.end());
        QCOMPARE(back, forward);
    }
};

QTEST_MAIN(TstHubTabOrder)
#include "tst_hub_tab_order.moc"
