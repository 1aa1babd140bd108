// What the tools show, as a screen reader is told it over the real AT-SPI bus (at-spi2-core's bus
// and registry, Qt's bridge), heard by a listener in a process of its own
// (tests/servers/atspi-events.py, libatspi), with real keys (xdotool) under openbox: a field's text
// and selection read whole, the countdown read with what it counts down, a calendar day that says
// it is today, and no container the reader's focus enters without a name.
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Engine/Clock.h"
#include "CalendarKit/Screens/BlockList.h"
#include "CalendarKit/Screens/BoundaryTimer.h"
#include "CalendarKit/Screens/ClassCountdown.h"
#include "CalendarKit/Screens/DayCell.h"
#include "CalendarKit/Screens/MonthGrid.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/InkwrenTool.h"
#include "EmailKit/SettingsView/AccountsTab.h"
#include "EmailKit/SettingsView/AddAccountView.h"
#include "EmailKit/SettingsView/SettingsView.h"
#include "Hub/AppData.h"
#include "Platform/Defaults.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeKit/FooterLink.h"
#include "ThemeKit/HVNFooterBar.h"
#include "ThemeKit/Pointer.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubMenuView.h"
#include "main/Hub/HubWindow.h"
#include "main/Main/ScreenToolWiring.h"
#include "main/Updater/Updater.h"
#include "servers/AtspiReader.h"
#include "servers/Deadline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Halvenor;
namespace Bellquill = CalendarKit::BellquillTool;
namespace Inkwren = EmailKit::InkwrenTool;
namespace Glintara = ScreenKit::GlintaraTool;

namespace {

using HvnTest::press;
using HvnTest::strings;

template <typename T> T *shown(QWidget *window) {
    for (T *w : window->findChildren<T *>())
        if (w->isVisible()) return w;
    return nullptr;
}

QAbstractButton *buttonNamed(QWidget *window, const QString &text, const char *type = "QAbstractButton") {
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->text() == text && b->inherits(type)) return b;
    return nullptr;
}

template <typename T> T *shownNamed(QWidget *window, const QString &name) {
    for (T *w : window->findChildren<T *>())
        if (w->isVisible() && w->accessibleName() == name) return w;
    return nullptr;
}

QLineEdit *fieldWithText(QWidget *window, const QString &text) {
    for (QLineEdit *field : window->findChildren<QLineEdit *>())
        if (field->isVisible() && field->text() == text) return field;
    return nullptr;
}

} // namespace

class TstAtspiContent : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    ScreenKit::AppDelegate *screen() const { return Glintara::notifications(); }
    HubDelegate *m_delegate = nullptr;
    HvnTest::AtspiReader m_listener;

    HubWindow *hubWindow() const { return m_delegate->window(); }
    EmailKit::AppDelegate *mail() const { return Inkwren::shell(); }

    static bool activate(QWidget *window) {
        if (!window) return false;
        window->raise();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window, HvnTest::deadlineMs());
    }

    void closeOthers() {
        if (m_delegate->menuBar()->dropdown()->isShown()) m_delegate->menuBar()->dropdown()->close();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != hubWindow()) w->hide();
    }

    // The keyboard put on `w` by Tab, as a student reaches it: from it, back and forth.
    static bool tabInto(QWidget *w) {
        w->setFocus(Qt::OtherFocusReason);
        if (!QTest::qWaitFor([w] { return w->hasFocus(); }, HvnTest::deadlineMs())) return false;
        return press(QStringLiteral("shift+Tab"), Qt::Key_Backtab) &&
               press(QStringLiteral("Tab"), Qt::Key_Tab) && w->hasFocus();
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        QVERIFY(AppData::prepare(m_data, R"({"settings":{"welcomed":true}})"));
        wireScreenTool();
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(hubWindow(), HvnTest::deadlineMs()));
        QVERIFY(m_listener.start(QStringLiteral("atspi-events.py")));
    }
    void cleanupTestCase() { delete m_delegate; }

    // A filled field reached by Tab: its text selected whole, read whole (the reader joins the
    // text's runs of attributes into what it speaks).
    void fieldReadsWhole_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::newRow("school name in Setup") << "setup"
                                              << "Fixture High";
        QTest::newRow("class in Setup") << "setup"
                                        << "Geometry";
        QTest::newRow("email address in the add-account sheet") << "email"
                                                                << "mia@harness.example";
    }
    void fieldReadsWhole() {
        QFETCH(QString, where);
        QFETCH(QString, text);
        closeOthers();
        QLineEdit *field = nullptr;
        if (where == QLatin1String("setup")) {
            Bellquill::store().setTab(CalendarKit::CalTab::setup);
            m_delegate->show(HubPage::calendar);
            QVERIFY(activate(hubWindow()));
            QTRY_VERIFY((field = fieldWithText(hubWindow(), text)));
        } else {
            Inkwren::openSettings();
            QTRY_VERIFY(mail()->settingsWindow() && mail()->settingsWindow()->isVisible());
            auto *view = mail()->settingsWindow()->findChild<EmailKit::SettingsView *>();
            QVERIFY(view);
            view->tabs()->setCurrentWidget(view->accountsTab());
            QVERIFY(activate(mail()->settingsWindow()));
            view->accountsTab()->addButton()->click();
            QTRY_VERIFY(view->accountsTab()->addSheet() && view->accountsTab()->addSheet()->isVisible());
            field = view->accountsTab()->addSheet()->emailField();
            QVERIFY(activate(field->window()));
            field->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(field->hasFocus());
            QVERIFY(Pointer::xdotool({"type", "--delay", "20", text}));
            QTRY_COMPARE(field->text(), text);
        }
        QVERIFY(tabInto(field));
        QCOMPARE(field->selectedText(), text);
        const QJsonObject read = m_listener.askUntil("text", [&](const QJsonObject &o) {
            return o.value("text").toString() == text && !o.value("selected").toArray().isEmpty();
        });
        QCOMPARE(read.value("text").toString(), text);
        QCOMPARE(strings(read.value("selected")), QStringList{text});
        QCOMPARE(read.value("read").toString(), text);
    }

    // The countdown, in the tray pop-up and on the Today page: one stop of Tab that reads what it
    // counts down and the time left in words, read afresh at each tick without a word, and each
    // change of class or state announced once while it has the keyboard; no part of it sends a
    // name change. In the pop-up, the day's classes read too.
    void countdownSaysWhatItCounts_data() {
        QTest::addColumn<bool>("popup");
        QTest::newRow("tray pop-up") << true;
        QTest::newRow("Today page") << false;
    }
    void countdownSaysWhatItCounts() {
        QFETCH(bool, popup);
        closeOthers();
        QWidget *window = hubWindow();
        if (popup) {
            Platform::Defaults::setValue(QLatin1String(HubMenuView::tabKey), QStringLiteral("school"));
            QVERIFY(Pointer::moveTo(QPoint(1000, 4)));
            m_delegate->menuBar()->togglePopup();
            ThemeKit::HVNDropdown *dropdown = m_delegate->menuBar()->dropdown();
            QTRY_VERIFY(dropdown->viewForTest() && dropdown->viewForTest()->isVisible());
            window = dropdown->viewForTest()->window();
            QVERIFY(QTest::qWaitForWindowActive(window, HvnTest::deadlineMs()));
        } else {
            Bellquill::store().setTab(CalendarKit::CalTab::today);
            m_delegate->show(HubPage::calendar);
            QVERIFY(activate(window));
        }
        CalendarKit::ClassCountdown *countdown = nullptr;
        QTRY_VERIFY((countdown = shown<CalendarKit::ClassCountdown>(window)));
        // The test moves the clock itself.
        countdown->timer()->stop();
        const auto restore = qScopeGuard([countdown] {
            countdown->refresh(CalendarKit::Clock::now());
            countdown->timer()->start();
        });
        // 8:38 of a class from 8:00 to 8:50.
        const QDateTime at(QDate(2026, 10, 14), QTime(8, 38));
        countdown->refresh(at);
        QVERIFY(tabInto(countdown));
        QJsonObject read = m_listener.askUntil(
            "focus", [](const QJsonObject &o) { return o.value("name").toString().startsWith("Geometry"); });
        QCOMPARE(read.value("name").toString(), QStringLiteral("Geometry, 12 minutes left"));
        QCOMPARE(read.value("role").toString(), QStringLiteral("label"));
        QVERIFY2(read.value("description").toString().contains(QLatin1String("Next: World History")),
                 qPrintable(read.value("description").toString()));

        m_listener.ask("clear");
        countdown->refresh(at.addSecs(30));
        read = m_listener.askUntil("focus", [](const QJsonObject &o) {
            return o.value("name").toString() != QLatin1String("Geometry, 12 minutes left");
        });
        QCOMPARE(read.value("name").toString(), QStringLiteral("Geometry, 11 minutes 30 seconds left"));
        // The end of the class and the next class each said once while the keyboard stays on the
        // card; no tick said (the "% done" went from 76 to 77 above).
        const auto awaitSaid = [this](const QString &text) {
            QJsonObject want{
                {"type", "object:state-changed:showing"}, {"role", "notification"}, {"name", text}};
            return m_listener.ask("await " + QJsonDocument(want).toJson(QJsonDocument::Compact));
        };
        const QString between = QStringLiteral("Between classes, 5 minutes until World History");
        const QString next = QStringLiteral("World History, 49 minutes left");
        countdown->refresh(QDateTime(QDate(2026, 10, 14), QTime(8, 55)));
        QVERIFY2(awaitSaid(between).value("found").toBool(), "the end of the class was not announced");
        countdown->refresh(QDateTime(QDate(2026, 10, 14), QTime(8, 55, 1)));
        countdown->refresh(QDateTime(QDate(2026, 10, 14), QTime(9, 1)));
        countdown->refresh(QDateTime(QDate(2026, 10, 14), QTime(9, 1, 1)));
        const QJsonObject heard = awaitSaid(next);
        QVERIFY2(heard.value("found").toBool(), "the next class was not announced");
        QVERIFY(countdown->hasFocus());
        QStringList announced, renamed;
        for (const QJsonValue &e : heard.value("events").toArray()) {
            const QJsonObject event = e.toObject();
            const QString type = event.value("type").toString();
            if (event.value("role").toString() == QLatin1String("notification")) {
                if (type == QLatin1String("object:state-changed:showing") &&
                    event.value("detail1").toInt() == 1)
                    announced << event.value("name").toString();
            } else if (type == QLatin1String("object:property-change:accessible-name")) {
                renamed << event.value("role").toString() + QLatin1Char(' ') + event.value("name").toString();
            }
        }
        QCOMPARE(announced, (QStringList{between, next}));
        // Neither the card nor a part of it (the "% done" label) sends a name change.
        for (const QString &r : std::as_const(renamed))
            QVERIFY2(!r.contains(QLatin1String("% done")) && !r.contains(QLatin1String("Geometry")) &&
                         !r.contains(QLatin1String("Between")) && !r.contains(QLatin1String("World History")),
                     qPrintable(QStringLiteral("a name change: ") + r));

        if (popup) {
            auto *classes = shown<CalendarKit::BlockList>(window);
            QVERIFY(classes);
            QVERIFY(tabInto(classes));
            read = m_listener.askUntil("focus", [](const QJsonObject &o) {
                return o.value("name").toString().startsWith(QLatin1String("Classes"));
            });
            const QString name = read.value("name").toString();
            QVERIFY2(name.startsWith(QLatin1String("Classes: Geometry, ")) &&
                         name.contains(QLatin1String("now")) && name.contains(QLatin1String("World History")),
                     qPrintable(name));
            m_delegate->menuBar()->dropdown()->close();
        }
    }

    // A day of the calendar says that it is today, and what kind of day it is; the Today button,
    // Home and End take the keyboard to the day they mean, so that it is read.
    void calendarSaysToday() {
        closeOthers();
        Bellquill::store().setTab(CalendarKit::CalTab::calendar);
        m_delegate->show(HubPage::calendar);
        QVERIFY(activate(hubWindow()));
        Bellquill::store().setMonth(CalendarKit::Day(QDate(2026, 12, 1)));
        QAbstractButton *today = nullptr;
        QTRY_VERIFY((today = buttonNamed(hubWindow(), QStringLiteral("Today"), "ThemeKit::ActionButton")));
        QVERIFY(tabInto(today));
        QVERIFY(press(QStringLiteral("space"), Qt::Key_Space));
        QJsonObject read = m_listener.askUntil(
            "focus", [](const QJsonObject &o) { return o.value("name").toString().contains("October 14"); });
        QCOMPARE(read.value("name").toString(), QStringLiteral("Wednesday, October 14, 2026, today, Day 1"));

        // The week as the row reads it, from the locale's first day.
        const int intoWeek = (3 - int(QLocale().firstDayOfWeek()) + 7) % 7; // Wednesday is 3
        const QDate weekStart = QDate(2026, 10, 14).addDays(-intoWeek);
        const auto spoken = [](const QDate &d) {
            const bool weekend = d.dayOfWeek() >= 6;
            return QLocale(QLocale::English).toString(d, QStringLiteral("dddd, MMMM d, yyyy")) +
                   (weekend ? QStringLiteral(", Weekend") : QStringLiteral(", Day 1"));
        };
        QVERIFY(press(QStringLiteral("End"), Qt::Key_End));
        read = m_listener.askUntil(
            "focus", [](const QJsonObject &o) { return !o.value("name").toString().contains("October 14"); });
        QCOMPARE(read.value("name").toString(), spoken(weekStart.addDays(6)));
        QVERIFY(press(QStringLiteral("Home"), Qt::Key_Home));
        read = m_listener.askUntil("focus", [&](const QJsonObject &o) {
            return o.value("name").toString() != spoken(weekStart.addDays(6));
        });
        QCOMPARE(read.value("name").toString(), spoken(weekStart));
    }

    // The arrows move the grid's one stop from day to day (into the last month too, where the
    // cells are made anew); Tab and Shift+Tab still leave the grid to what follows and precedes it.
    void calendarGridKeepsItsPlace_data() {
        QTest::addColumn<QStringList>("arrows");
        QTest::newRow("Right") << QStringList{"Right"};
        QTest::newRow("Left") << QStringList{"Left"};
        QTest::newRow("Up into the last month") << QStringList{"Up", "Up"};
    }
    void calendarGridKeepsItsPlace() {
        QFETCH(QStringList, arrows);
        closeOthers();
        Bellquill::store().setTab(CalendarKit::CalTab::calendar);
        Bellquill::store().setSelected(CalendarKit::Day(QDate(2026, 10, 14)));
        Bellquill::store().setMonth(CalendarKit::Day(QDate(2026, 10, 14)));
        m_delegate->show(HubPage::calendar);
        QVERIFY(activate(hubWindow()));
        CalendarKit::MonthGrid *grid = nullptr;
        QTRY_VERIFY((grid = shown<CalendarKit::MonthGrid>(hubWindow())));
        CalendarKit::DayCell *cell = nullptr;
        QTRY_VERIFY((cell = grid->cell(CalendarKit::Day(QDate(2026, 10, 14)))) && cell->isVisible());
        QVERIFY(tabInto(cell));
        const QString day = m_listener.focusOn(cell->accessibleName()).value("name").toString();
        QCOMPARE(day, cell->accessibleName());

        // Where Tab (or Shift+Tab) leads from the day `from`, and back.
        const auto leave = [&](bool forward, const QString &from) {
            const QString key = forward ? QStringLiteral("Tab") : QStringLiteral("shift+Tab");
            const QString back = forward ? QStringLiteral("shift+Tab") : QStringLiteral("Tab");
            if (!press(key, forward ? Qt::Key_Tab : Qt::Key_Backtab)) return QStringLiteral("(not handled)");
            const QString to =
                m_listener
                    .askUntil("focus",
                              [&](const QJsonObject &o) {
                                  return o.value("name").toString() != from || o.contains("error");
                              })
                    .value("name")
                    .toString();
            if (!press(back, forward ? Qt::Key_Backtab : Qt::Key_Tab) ||
                m_listener.focusOn(from).value("name").toString() != from)
                return QStringLiteral("(not back on the day)");
            return to;
        };
        const QString after = leave(true, day);
        QVERIFY2(after.startsWith(QLatin1String("Classes: ")), qPrintable(after));
        const QString before = leave(false, day);
        QCOMPARE(before, QStringLiteral("Next month"));

        QString now = day;
        for (const QString &arrow : std::as_const(arrows)) {
            QVERIFY(press(arrow, arrow == QLatin1String("Right")  ? Qt::Key_Right
                                 : arrow == QLatin1String("Left") ? Qt::Key_Left
                                                                  : Qt::Key_Up));
            now = m_listener
                      .askUntil("focus",
                                [&](const QJsonObject &o) { return o.value("name").toString() != now; })
                      .value("name")
                      .toString();
        }
        auto *moved = qobject_cast<CalendarKit::DayCell *>(QApplication::focusWidget());
        QVERIFY(moved);
        QCOMPARE(now, moved->accessibleName());
        QCOMPARE(leave(true, now), after);
        QCOMPARE(leave(false, now), before);
    }

    // The hub's pages read by their names, with no unnamed stack of pages anywhere in the window,
    // and a page changed by the Go menu's keys from the footer is announced.
    void pagesHaveNames() {
        closeOthers();
        m_delegate->show(HubPage::settings);
        QVERIFY(activate(hubWindow()));
        QWidget *link = nullptr;
        for (QAbstractButton *b :
             hubWindow()->findChild<ThemeKit::HVNFooterBar *>()->findChildren<QAbstractButton *>())
            if (b->isVisible() && b->focusPolicy() & Qt::TabFocus) link = b;
        QVERIFY(link);
        QVERIFY(tabInto(link));
        m_listener.ask("clear");
        QVERIFY(press(QStringLiteral("ctrl+2"), Qt::Key_2));
        QTRY_COMPARE(m_delegate->hub().page(), HubPage::calendar);
        QVERIFY(link->hasFocus());
        const QJsonObject heard = m_listener.ask(
            R"(await {"type": "object:state-changed:showing", "role": "notification", "name": "Bellquill"})");
        QVERIFY2(heard.value("found").toBool(),
                 qPrintable(QStringLiteral("the new page was not announced: ") +
                            QJsonDocument(heard.value("events").toArray()).toJson(QJsonDocument::Compact)));

        const QJsonArray tree = m_listener.ask("tree").value("tree").toArray();
        bool named = false;
        for (const QJsonValue &v : tree) {
            const QJsonObject o = v.toObject();
            const QString role = o.value("role").toString();
            QVERIFY2(role != QLatin1String("layered pane") || !o.value("name").toString().isEmpty(),
                     "an unnamed stack of pages");
            if (role == QLatin1String("layered pane") &&
                o.value("name").toString() == QLatin1String("Bellquill"))
                named = true;
        }
        QVERIFY2(named, "the page reads by no name");
    }

    // Back in the hub from another window, the keyboard is where it was and a reader is told the
    // page by its title alone: no container around the keyboard that a reader says with all the
    // texts under it (Orca 43 says a named panel with every label of three words or more), the
    // page's description empty.
    void returnSaysThePageTitle_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("Home") << int(HubPage::home) << "Home";
        QTest::newRow("Bellquill's Today") << int(HubPage::calendar) << "Bellquill";
    }
    void returnSaysThePageTitle() {
        QFETCH(int, page);
        QFETCH(QString, title);
        closeOthers();
        Bellquill::store().setTab(CalendarKit::CalTab::today);
        m_delegate->show(HubPage(page));
        QVERIFY(activate(hubWindow()));
        QStackedWidget *stack = nullptr;
        for (QStackedWidget *s : hubWindow()->findChildren<QStackedWidget *>())
            if (s->isVisible() && s->accessibleName() == title) stack = s;
        QVERIFY(stack);
        QWidget *control = nullptr;
        for (QWidget *w : stack->currentWidget()->findChildren<QWidget *>())
            if (!control && w->isVisible() && (w->focusPolicy() & Qt::TabFocus)) control = w;
        QVERIFY(control);
        QVERIFY(tabInto(control));
        const QString name =
            m_listener
                .askUntil("focus",
                          [&](const QJsonObject &o) {
                              return o.value("window").toObject().value("name") == "Halvenor";
                          })
                .value("name")
                .toString();
        QVERIFY(!name.isEmpty());

        QWidget other;
        other.setWindowTitle(QStringLiteral("Elsewhere"));
        auto *stay = new QPushButton(QStringLiteral("Stay"), &other);
        other.resize(300, 200);
        other.show();
        QVERIFY(activate(&other));
        stay->setFocus();
        QCOMPARE(m_listener.focusOn(QStringLiteral("Stay")).value("name").toString(), QStringLiteral("Stay"));
        QVERIFY(activate(hubWindow()));
        QVERIFY(control->hasFocus());
        QCOMPARE(m_listener.focusOn(name).value("name").toString(), name);

        const QJsonArray ancestors = m_listener.ask("ancestors").value("ancestors").toArray();
        bool titled = false;
        for (const QJsonValue &v : ancestors) {
            const QJsonObject o = v.toObject();
            const QString described =
                o.value("role").toString() + " '" + o.value("name").toString() + "' " +
                QJsonDocument(o.value("labels").toArray()).toJson(QJsonDocument::Compact);
            if (o.value("name").toString() == title) {
                titled = true;
                QVERIFY2(o.value("description").toString().isEmpty(), qPrintable(described));
            }
            QVERIFY2(o.value("role").toString() != QLatin1String("panel") ||
                         o.value("name").toString().isEmpty() || o.value("labels").toArray().isEmpty(),
                     qPrintable(QStringLiteral("read whole on entering: ") + described));
        }
        QVERIFY2(titled, qPrintable(QJsonDocument(ancestors).toJson(QJsonDocument::Compact)));
    }

    // A page switched to by the Go menu's keys gives the keyboard back to the control that had it
    // there, in sight: not under the footer that shows again with the page. The control is the last
    // of the day's details (the calendar's "Bell times"), scrolled to the end of their view, where
    // the page's room changing takes it out of sight.
    void pageChangeKeepsKeyboardInSight() {
        closeOthers();
        // A day with homework enough that its details scroll.
        CalendarKit::CalendarStore &store = Bellquill::store();
        const CalendarKit::Day day(QDate(2026, 10, 14));
        store.setSelected(day);
        for (int i = 1; i <= 12; ++i)
            store.addHomework(QStringLiteral("Worksheet %1").arg(i), QStringLiteral("Geometry"), day);
        const auto removeHomework = qScopeGuard([&store] {
            for (const CalendarKit::Homework &h : store.openHomework())
                if (h.title.startsWith(QLatin1String("Worksheet "))) store.deleteHomework(h.id);
        });
        store.setTab(CalendarKit::CalTab::calendar);
        m_delegate->show(HubPage::calendar);
        QVERIFY(activate(hubWindow()));
        const QString name = QStringLiteral("Bell times");
        QComboBox *bells = nullptr;
        QTRY_VERIFY((bells = shownNamed<QComboBox>(hubWindow(), name)));
        QScrollArea *area = nullptr;
        for (QWidget *p = bells->parentWidget(); p && !area; p = p->parentWidget())
            area = qobject_cast<QScrollArea *>(p);
        QVERIFY(area);
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        QVERIFY(tabInto(bells));
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        // Read over the bus: where the reader finds the control, in the view of its scroll area.
        const auto inSight = [&](QJsonObject *read) {
            *read = m_listener.ask("focus");
            const QJsonArray e = read->value("extents").toArray();
            const QRect view(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
            return read->value("name").toString() == name && e.size() == 4 &&
                   view.contains(QRect(e[0].toInt(), e[1].toInt(), e[2].toInt(), e[3].toInt()));
        };
        const auto where = [&](const QJsonObject &read) {
            const QPoint at = area->viewport()->mapToGlobal(QPoint(0, 0));
            return QStringLiteral("the view is at %1,%2 %3x%4; ")
                       .arg(at.x())
                       .arg(at.y())
                       .arg(area->viewport()->width())
                       .arg(area->viewport()->height()) +
                   QString::fromUtf8(QJsonDocument(read).toJson(QJsonDocument::Compact));
        };
        QJsonObject read;
        QVERIFY2(QTest::qWaitFor([&] { return inSight(&read); }, HvnTest::deadlineMs()),
                 qPrintable(where(read)));

        QVERIFY(press(QStringLiteral("ctrl+1"), Qt::Key_1));
        QTRY_COMPARE(m_delegate->hub().page(), HubPage::home);
        QVERIFY(press(QStringLiteral("ctrl+2"), Qt::Key_2));
        QTRY_COMPARE(m_delegate->hub().page(), HubPage::calendar);
        QTRY_COMPARE(QApplication::focusWidget(), bells);
        const bool seen = QTest::qWaitFor([&] { return inSight(&read); }, HvnTest::deadlineMs());
        QVERIFY2(seen, qPrintable(where(read)));
    }

    // The update window's failure, which only labels show, is said as it shows (the keyboard goes
    // to its button).
    void updateFailureSaid() {
        closeOthers();
        Updater &updater = Updater::shared();
        updater.setState(UpdateState::checking());
        updater.showWindow();
        QTRY_VERIFY(updater.window() && updater.window()->isVisible());
        QVERIFY(activate(updater.window()));
        m_listener.ask("clear");
        updater.setState(UpdateState::failed(Updater::checkFailed));
        const QJsonObject heard = m_listener.ask(
            R"(await {"type": "object:state-changed:showing", "role": "notification", "name": "Check your internet connection"})");
        QVERIFY2(heard.value("found").toBool(),
                 qPrintable(QStringLiteral("the failure was not said: ") +
                            QJsonDocument(heard.value("events").toArray()).toJson(QJsonDocument::Compact)));
        updater.closeWindow();
    }

    // A row of tabs reads as a list of tabs named after what it holds, with the tabs alone in it
    // (no other button of the row counted as a tab): the mail card's header, Glintara's top bar.
    void tabRowsReadAsNamedLists_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("tab");
        QTest::newRow("the mail card's header") << "Inkwren"
                                                << "Daily summary";
        QTest::newRow("Glintara's top bar") << "Glintara"
                                            << "Ask";
    }
    void tabRowsReadAsNamedLists() {
        QFETCH(QString, window);
        QFETCH(QString, tab);
        closeOthers();
        QWidget *panel = nullptr;
        if (window == QLatin1String("Inkwren")) {
            Inkwren::showSummary();
            QTRY_VERIFY(mail() && mail()->panel() && mail()->panel()->isVisible());
            panel = mail()->panel();
        } else {
            Glintara::askWithoutScreen();
            QTRY_VERIFY(screen() && screen()->panel() && screen()->panel()->isVisible());
            panel = screen()->panel();
        }
        QVERIFY(activate(panel));
        QAbstractButton *button = nullptr;
        QTRY_VERIFY((button = buttonNamed(panel, tab)));
        QVERIFY(tabInto(button));
        const QJsonObject read = m_listener.focusOn(tab);
        QCOMPARE(read.value("role").toString(), QStringLiteral("page tab"));
        const QJsonObject list = read.value("parent").toObject();
        QCOMPARE(list.value("role").toString(), QStringLiteral("page tab list"));
        QVERIFY2(!list.value("name").toString().isEmpty(), qPrintable(read.value("name").toString()));
        // The list's own children, as the reader finds them under it.
        const QJsonArray tree = m_listener.ask("tree").value("tree").toArray();
        int at = -1;
        for (int i = 0; i < tree.size() && at < 0; ++i)
            if (tree[i].toObject().value("role").toString() == QLatin1String("page tab list") &&
                tree[i].toObject().value("name") == list.value("name"))
                at = i;
        QVERIFY(at >= 0);
        const int depth = tree[at].toObject().value("depth").toInt();
        QStringList members;
        for (int i = at + 1; i < tree.size() && tree[i].toObject().value("depth").toInt() > depth; ++i)
            if (tree[i].toObject().value("depth").toInt() == depth + 1)
                members << tree[i].toObject().value("role").toString() + QLatin1Char(' ') +
                               tree[i].toObject().value("name").toString();
        QVERIFY2(members.contains(QStringLiteral("page tab ") + tab), qPrintable(members.join(u',')));
        for (const QString &m : std::as_const(members))
            QVERIFY2(m.startsWith(QLatin1String("page tab ")), qPrintable(members.join(u',')));
        closeOthers();
    }

    // What a panel shows as its hint or heading, given to the reader: the question field's hint in
    // Glintara, the heading and explanation of the mail card's "On screen" page.
    void panelsSayWhatTheyAre() {
        closeOthers();
        Glintara::askWithoutScreen();
        QTRY_VERIFY(screen() && screen()->panel() && screen()->panel()->isVisible());
        QVERIFY(activate(screen()->panel()));
        QJsonObject read = m_listener.askUntil("focus", [](const QJsonObject &o) {
            return o.value("window").toObject().value("name") == "Glintara";
        });
        QCOMPARE(read.value("role").toString(), QStringLiteral("text"));
        QCOMPARE(read.value("description").toString(), QStringLiteral("Ask me anything…"));

        closeOthers();
        Inkwren::showSummary();
        QTRY_VERIFY(mail() && mail()->panel() && mail()->panel()->isVisible());
        QVERIFY(activate(mail()->panel()));
        QAbstractButton *onScreen = nullptr;
        QTRY_VERIFY((onScreen = buttonNamed(mail()->panel(), QStringLiteral("On screen"))));
        onScreen->click();
        // The page, around its heading and explanation (each also read on its own).
        QJsonObject page;
        (void)QTest::qWaitFor(
            [&] {
                for (const QJsonValue &v : m_listener.ask("tree").value("tree").toArray())
                    if (v.toObject().value("name").toString() ==
                            QLatin1String("Answer any email on your screen") &&
                        v.toObject().value("depth").toInt() < page.value("depth").toInt(1000))
                        page = v.toObject();
                return !page.isEmpty();
            },
            HvnTest::deadlineMs());
        QCOMPARE(page.value("role").toString(), QStringLiteral("panel"));
        QVERIFY(page.value("description")
                    .toString()
                    .startsWith(QLatin1String("Open the email you want to answer")));
        closeOthers();
    }

    // The Settings page's legal links and the window's footer lead to pages of the same titles:
    // walked by Tab from the page's first link to the footer's last, no two read alike, the page's
    // named by whose they are; the same at the page's second showing.
    void settingsLinksToldApart() {
        for (int showing = 1; showing <= 2; ++showing) {
            closeOthers();
            m_delegate->show(HubPage::home);
            m_delegate->show(HubPage::settings);
            QVERIFY(activate(hubWindow()));
            auto *footer = hubWindow()->findChild<ThemeKit::HVNFooterBar *>();
            ThemeKit::FooterLink *first = nullptr;
            for (ThemeKit::FooterLink *l : hubWindow()->findChildren<ThemeKit::FooterLink *>())
                if (!first && l->isVisible() && !footer->isAncestorOf(l)) first = l;
            QVERIFY(first);
            QVERIFY(tabInto(first));
            QStringList names;
            for (;;) {
                const QString name = m_listener.ask("focus").value("name").toString();
                if (names.contains(name) || names.size() == 12) break;
                names << name;
                if (QApplication::focusWidget() && footer->isAncestorOf(QApplication::focusWidget()) &&
                    name.contains(QLatin1String("Licenses")))
                    break;
                QVERIFY(press(QStringLiteral("Tab"), Qt::Key_Tab));
            }
            for (const char *title : {"Terms of Service", "Privacy Policy"}) {
                const QStringList alike = names.filter(QLatin1String(title));
                QVERIFY2(alike.size() == 2, qPrintable(names.join(u'|')));
                QVERIFY2(alike[0] != alike[1], qPrintable(names.join(u'|')));
                QVERIFY2(alike.contains(QStringLiteral("Halvenor ") + QLatin1String(title)),
                         qPrintable(names.join(u'|')));
            }
        }
    }
};

QTEST_MAIN(TstAtspiContent)
#include "tst_atspi_content.moc"
