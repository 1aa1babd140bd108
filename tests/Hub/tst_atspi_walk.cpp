// Every window and tool a student meets, walked by keyboard alone and read as a screen reader
// reads it: over the real AT-SPI bus (at-spi2-core's bus and registry, Qt's bridge), by a reader
// in a process of its own (tests/servers/atspi-reader.py, libatspi). Real keys (xdotool) under
// openbox. At every stop of Tab: a control with a name, never a blank filler, told apart from the
// others, after the one before it in reading order (never back along its row or up to what is above
// it, but round the window's end once); a combo box gives its label and its choice; an option of a one-of-N
// picker reads as a radio button, the chosen one, and the arrows move the choice; a tab that holds the stop
// is the selected one. Every window reads as a window with the name a student looks for, and opens with the
// keyboard on a control.
#include "AccessibleNames.h"
#include "CalendarKit/App/BellquillTool.h"
#include "CalendarKit/Store/CalendarStore.h"
#include "EmailKit/App/AppDelegate.h"
#include "EmailKit/App/InkwrenTool.h"
#include "EmailKit/App/KeyPanel.h"
#include "EmailKit/Digest/AppData.h"
#include "EmailKit/Digest/Day.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Screens/SortView.h"
#include "EmailKit/SettingsView/AccountsTab.h"
#include "EmailKit/SettingsView/AddAccountView.h"
#include "EmailKit/SettingsView/SettingsView.h"
#include "EmailKit/tst_mailroom_fixture.h"
#include "Hub/AppData.h"
#include "Platform/Defaults.h"
#include "ScreenKit/App/AppDelegate.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ScreenKit/App/KeyPanel.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/ChatMessage.h"
#include "ThemeKit/Dropdown/HVNDropdown.h"
#include "ThemeKit/Pointer.h"
#include "main/Hub/HubDelegate.h"
#include "main/Hub/HubMenuBar.h"
#include "main/Hub/HubMenuView.h"
#include "main/Hub/HubWindow.h"
#include "main/Main/ScreenToolWiring.h"
#include "main/Updater/Updater.h"
#include "servers/AtspiReader.h"
#include "servers/Deadline.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>

using namespace Halvenor;
namespace Bellquill = CalendarKit::BellquillTool;
namespace Inkwren = EmailKit::InkwrenTool;
namespace Glintara = ScreenKit::GlintaraTool;

namespace {

using HvnTest::press;
using HvnTest::strings;
using Reader = HvnTest::AtspiReader;

// A control as a fault names it: its role and its name.
QString describe(const QJsonObject &o) {
    return QStringLiteral("%1 \"%2\"").arg(o.value("role").toString(), o.value("name").toString());
}

// All a listener gets of it, for the record of a walk.
QString reading(const QJsonObject &o) {
    QStringList parts{describe(o), strings(o.value("states")).join(QLatin1Char(','))};
    if (o.contains("text")) parts << QStringLiteral("text \"%1\"").arg(o.value("text").toString());
    for (const QJsonValue &item : o.value("items").toArray())
        if (strings(item.toObject().value("states")).contains(QLatin1String("selected")))
            parts << QStringLiteral("selected item \"%1\"").arg(item.toObject().value("name").toString());
    return parts.join(QLatin1Char(' '));
}

QStringList labelsOf(const QJsonObject &o) {
    QStringList out;
    for (const QJsonValue &r : o.value("relations").toArray())
        if (r.toObject().value("type").toString() == QLatin1String("labelled-by"))
            for (const QJsonValue &t : r.toObject().value("targets").toArray())
                if (const QString name = t.toObject().value("name").toString().trimmed(); !name.isEmpty())
                    out << name;
    return out;
}

// What a listener misses at one stop of Tab. `choice` is a combo box's choice as drawn.
QStringList stopFaults(const QJsonObject &o, const QString &choice) {
    QStringList out;
    if (o.contains("error")) return {o.value("error").toString()};
    const QString role = o.value("role").toString();
    const QString name = o.value("name").toString().trimmed();
    const QStringList states = strings(o.value("states"));
    if (name.isEmpty() && labelsOf(o).isEmpty()) out << QStringLiteral("a stop with no name: ") + describe(o);
    if (role == QLatin1String("combo box")) {
        // The choice as the name, the text, or the chosen item of its list; the label as the name
        // or the label it is labelled by.
        bool choiceRead = name == choice || o.value("text").toString() == choice;
        for (const QJsonValue &item : o.value("items").toArray())
            if (item.toObject().value("name").toString() == choice &&
                strings(item.toObject().value("states")).contains(QLatin1String("selected")))
                choiceRead = true;
        QStringList labels = labelsOf(o);
        if (!name.isEmpty() && name != choice) labels << name;
        if (!choiceRead)
            out << QStringLiteral("a combo box that doesn't read its choice \"%1\": ").arg(choice) +
                       describe(o);
        if (labels.isEmpty())
            out << QStringLiteral("a combo box that doesn't read its label: ") + describe(o);
    }
    if (role == QLatin1String("page tab") && !states.contains(QLatin1String("selected")))
        out << QStringLiteral("the stop on a tab that isn't the selected one: ") + describe(o);
    // A listener asking where a tab is hears its list by name.
    if (const QJsonObject list = o.value("parent").toObject();
        role == QLatin1String("page tab") &&
        list.value("role").toString() == QLatin1String("page tab list") &&
        list.value("name").toString().trimmed().isEmpty())
        out << QStringLiteral("a tab in a list with no name: ") + describe(o);
    if (role == QLatin1String("radio button") && !states.contains(QLatin1String("checked")))
        out << QStringLiteral("the stop on an option that isn't the chosen one: ") + describe(o);
    return out;
}

// The set a button is one option of, when it is one of N (an exclusive group, a picker's group of
// checkable buttons that keeps one chosen itself, the accent swatches); else null.
const QObject *optionSet(QWidget *w) {
    auto *b = qobject_cast<QAbstractButton *>(w);
    if (!b) return nullptr;
    if (b->inherits("Halvenor::AccentSwatch")) return b->parentWidget();
    if (!b->isCheckable()) return nullptr;
    // A button of a ThemeKit OptionGroup (which notes each one's own focus policy).
    if (b->property("hvnOptionFocusPolicy").isValid()) return b->parentWidget();
    if (b->group()) {
        const QList<QAbstractButton *> all = b->group()->buttons();
        if (b->group()->exclusive() ||
            std::count_if(all.cbegin(), all.cend(), [](auto *o) { return o->isCheckable(); }) > 1)
            return b->group();
    }
    return b->autoExclusive() ? b->parentWidget() : nullptr;
}

// One stop of Tab: the control with the keyboard and where in it the keyboard is (a date field's
// part, a label's link); a one-of-N picker is one stop, whichever of its options holds it (with none
// chosen, Tab enters at the first and Shift+Tab at the last).
struct Stop {
    QPointer<QObject> at;
    int part = -1;
    QString name;
    bool operator==(const Stop &o) const { return at == o.at && part == o.part; }

    static Stop here() {
        QWidget *w = QApplication::focusWidget();
        Stop s{w, -1, QStringLiteral("nothing")};
        if (!w) return s;
        if (const QObject *set = optionSet(w)) s.at = const_cast<QObject *>(set);
        if (auto *date = qobject_cast<QDateTimeEdit *>(w))
            s.part = date->currentSectionIndex();
        else if (auto *label = qobject_cast<QLabel *>(w))
            s.part = label->selectionStart();
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(w);
        s.name = QStringLiteral("%1 \"%2\"")
                     .arg(QString::fromLatin1(w->metaObject()->className()),
                          read ? read->text(QAccessible::Name) : QString());
        if (s.part >= 0) s.name += QStringLiteral(" part %1").arg(s.part);
        return s;
    }
};

// Where a stop is on the screen beside `other`: a scroll area that holds it but not `other` is its
// place, whatever the area is scrolled to.
QRect placeBeside(const QWidget *w, const QWidget *other) {
    const QWidget *at = w;
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p) && !p->isAncestorOf(other)) at = p;
    return {at->mapToGlobal(QPoint(0, 0)), at->size()};
}

// Whether Tab from `from` to `to` goes against reading order (top to bottom, and along each row):
// back along the row `from` is in, or up to something above it that is not in a column further
// along the row.
QString againstReading(const QWidget *from, const QWidget *to, const QString &fromName,
                       const QString &toName) {
    if (from == to || from->isAncestorOf(to) || to->isAncestorOf(from)) return {};
    const QRect a = placeBeside(from, to);
    const QRect b = placeBeside(to, from);
    constexpr int slack = 2;
    const bool rtl = from->window()->layoutDirection() == Qt::RightToLeft;
    // `x` wholly before `y` along a row.
    const auto before = [rtl](const QRect &x, const QRect &y) {
        return rtl ? x.x() >= y.x() + y.width() - slack : x.x() + x.width() <= y.x() + slack;
    };
    const bool above = b.y() + b.height() <= a.y() + slack;
    const bool sameRow = b.y() + slack < a.y() + a.height() && a.y() + slack < b.y() + b.height();
    if (!(sameRow && before(b, a)) && !(above && !before(a, b))) return {};
    return QStringLiteral("Tab goes from %1 at %2,%3 %4x%5 to %6 at %7,%8 %9x%10, %11 it")
        .arg(fromName)
        .arg(a.x())
        .arg(a.y())
        .arg(a.width())
        .arg(a.height())
        .arg(toName)
        .arg(b.x())
        .arg(b.y())
        .arg(b.width())
        .arg(b.height())
        .arg(above ? QStringLiteral("above") : QStringLiteral("back along the row from"));
}

QString comboChoice(QWidget *w) {
    auto *box = qobject_cast<QComboBox *>(w);
    return box ? box->currentText() : QString();
}

QWidget *topLevel(const QString &title) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == title) return w;
    return nullptr;
}

} // namespace

class TstAtspiWalk : public QObject {
    Q_OBJECT
    QTemporaryDir m_data;
    HubDelegate *m_delegate = nullptr;
    Reader m_reader;
    MailroomTest::Servers m_servers; // the mail tool's servers on loopback (Dovecot, SMTP)
    QStringList m_transcript;        // the stops of the current walk

    HubWindow *hubWindow() const { return m_delegate->window(); }
    EmailKit::AppDelegate *mail() const { return Inkwren::shell(); }
    ScreenKit::AppDelegate *screen() const { return Glintara::notifications(); }

    // The window brought up with the keyboard, as a student's click or key would.
    static bool activate(QWidget *window) {
        if (!window) return false;
        window->raise();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window, HvnTest::deadlineMs());
    }

    // Where the keyboard went instead, for the fault's line.
    static QString whereNow() {
        const QWidget *f = QApplication::focusWidget();
        const QWidget *active = QApplication::activeWindow();
        return QStringLiteral(" (keyboard on %1, active window %2)")
            .arg(f ? QString::fromLatin1(f->metaObject()->className()) + QLatin1Char(' ') +
                         f->accessibleName() + QLatin1String(" in ") + f->window()->windowTitle()
                   : QStringLiteral("nothing"),
                 active ? QString::fromLatin1(active->metaObject()->className()) + QLatin1Char(' ') +
                              active->windowTitle()
                        : QStringLiteral("none"));
    }

    // Tab round the window until the keyboard is back where it started, every stop read over the
    // bus; then Shift+Tab round it. One-of-N pickers are also tried with the arrows. After every key
    // the keyboard is on a stop of its own (none holds it) that is in sight, and the two rounds go
    // through the same stops in opposite order. The faults a listener meets, one a line.
    QStringList walk(QWidget *window, const QString &windowName) {
        m_transcript.clear();
        QStringList out;
        // The keyboard goes to a control as the window becomes active, a moment after.
        const auto focusIn = [window] {
            return QApplication::focusWidget() && QApplication::focusWidget()->window() == window;
        };
        QTest::qWaitFor(focusIn, HvnTest::deadlineMs());
        if (!focusIn()) {
            out << QStringLiteral("opens with the keyboard on nothing");
            if (!press("Tab", Qt::Key_Tab)) return out << QStringLiteral("Tab went nowhere");
            if (!QApplication::focusWidget()) return out << QStringLiteral("Tab reaches nothing");
        }
        const Stop first = Stop::here();
        QJsonObject read = m_reader.ask("focus");
        const QJsonObject w = read.value("window").toObject();
        if (w.value("name").toString() != windowName || w.value("role").toString() == QLatin1String("filler"))
            out << QStringLiteral("the window reads as %1, not as \"%2\"").arg(describe(w), windowName);
        QSet<QString> triedPickers;
        QMap<QString, QSet<QString>> deeds;          // what each reading does: two controls read alike
        QMap<const QObject *, QStringList> setStops; // the stops in each one-of-N picker: one
        QList<Stop> forward{first};
        // Where Tab goes against reading order: once round the window, from its end to its start.
        QStringList backwards;
        QElapsedTimer timer;
        timer.start();
        for (int stops = 0;; ++stops) {
            if (stops == 300) return out << QStringLiteral("Tab never came back to where it started");
            m_transcript << QStringLiteral("%1 ms: %2 (%3)")
                                .arg(timer.restart())
                                .arg(reading(read),
                                     QString::fromLatin1(
                                         QApplication::focusWidget()->metaObject()->className()));
            out << stopFaults(read, comboChoice(QApplication::focusWidget()));
            out << outOfSight(read);
            const QString role = read.value("role").toString();
            if (const QObject *set = optionSet(QApplication::focusWidget())) {
                if (role != QLatin1String("radio button") && role != QLatin1String("page tab"))
                    out << QStringLiteral("an option of a one-of-N picker read as ") + describe(read);
                setStops[set] << read.value("name").toString();
            }
            const QString name = read.value("name").toString();
            deeds[describe(read)] << AccessibleNames::deedOf(QApplication::focusWidget());
            if (role == QLatin1String("radio button") && !triedPickers.contains(name)) out << arrows(read);
            if (role == QLatin1String("combo box")) out << comboArrows();
            for (const QJsonValue &o : read.value("items").toArray())
                triedPickers.insert(o.toObject().value("name").toString());
            triedPickers.insert(name);
            const Stop before = Stop::here();
            const QPointer<QWidget> from = QApplication::focusWidget();
            if (!press("Tab", Qt::Key_Tab)) return out << QStringLiteral("Tab went nowhere");
            if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != window)
                return out << QStringLiteral("Tab left the window after ") + describe(read) + whereNow();
            const Stop now = Stop::here();
            if (from && now != before)
                if (const QString back =
                        againstReading(from, QApplication::focusWidget(), before.name, now.name);
                    !back.isEmpty())
                    backwards << back;
            if (now == first) break;
            if (now == before) return out << QStringLiteral("Tab holds the keyboard at ") + describe(read);
            forward << now;
            read = m_reader.ask("focus");
        }
        if (backwards.size() > 1) out << backwards;
        for (const QStringList &stops : std::as_const(setStops))
            if (stops.size() > 1)
                out << QStringLiteral("%1 stops of Tab in one picker: ").arg(stops.size()) +
                           stops.join(QStringLiteral(", "));
        for (auto it = deeds.cbegin(); it != deeds.cend(); ++it)
            if (it.value().size() > 1)
                out << QStringLiteral("%1 stops read alike: ").arg(it.value().size()) + it.key();
        return out << walkBack(window, forward);
    }

    // Shift+Tab round the window from the first stop of `forward`: the same stops backwards, each in
    // sight, none holding the keyboard.
    QStringList walkBack(QWidget *window, const QList<Stop> &forward) {
        QStringList out;
        QList<Stop> back;
        for (int presses = 0;; ++presses) {
            if (presses == 300) return out << QStringLiteral("Shift+Tab never came back to where it started");
            const Stop before = Stop::here();
            if (!press("shift+Tab", Qt::Key_Backtab)) return out << QStringLiteral("Shift+Tab went nowhere");
            if (!QApplication::focusWidget() || QApplication::focusWidget()->window() != window)
                return out << QStringLiteral("Shift+Tab left the window after ") + before.name + whereNow();
            const Stop now = Stop::here();
            out << outOfSight({});
            if (now == forward.first()) break;
            if (now == before) return out << QStringLiteral("Shift+Tab holds the keyboard at ") + now.name;
            back << now;
        }
        back << forward.first();
        std::reverse(back.begin(), back.end());
        if (back != forward) {
            const auto names = [](const QList<Stop> &stops) {
                QStringList out;
                for (const Stop &s : stops)
                    out << s.name;
                return out.join(QStringLiteral(", "));
            };
            out << QStringLiteral("Tab goes %1; Shift+Tab goes back %2").arg(names(forward), names(back));
        }
        return out;
    }

    // Where the keyboard is out of sight: the focused object off the screen or outside its window as
    // a reader finds it (`read`, when read), or scrolled out of a scroll area that holds it.
    static QStringList outOfSight(const QJsonObject &read) {
        QWidget *w = QApplication::focusWidget();
        QStringList out;
        const QJsonArray e = read.value("extents").toArray();
        const QJsonArray we = read.value("window").toObject().value("extents").toArray();
        if (e.size() == 4 && we.size() == 4) {
            const QRect at(e[0].toInt(), e[1].toInt(), e[2].toInt(), e[3].toInt());
            const QRect in(we[0].toInt(), we[1].toInt(), we[2].toInt(), we[3].toInt());
            if (!w->screen()->geometry().contains(at.center()) || !in.contains(at.center()))
                out << QStringLiteral("%1 is read at %2,%3, off its window at %4,%5 %6x%7")
                           .arg(describe(read))
                           .arg(at.center().x())
                           .arg(at.center().y())
                           .arg(in.x())
                           .arg(in.y())
                           .arg(in.width())
                           .arg(in.height());
        }
        for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
            auto *area = qobject_cast<QAbstractScrollArea *>(p);
            if (!area) continue;
            const QRect view = area->viewport()->rect();
            const QRect at(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            const bool fits = at.height() <= view.height() && at.width() <= view.width();
            if (fits ? !view.contains(at) : !view.intersects(at))
                out << QStringLiteral("%1 is out of sight in its scroll area (%2), at y=%3 (%4 high) of a "
                                      "view %5 high scrolled to %6 of %7")
                           .arg(Stop::here().name, QString::fromLatin1(area->metaObject()->className()))
                           .arg(at.y())
                           .arg(at.height())
                           .arg(view.height())
                           .arg(area->verticalScrollBar()->value())
                           .arg(area->verticalScrollBar()->maximum());
        }
        return out;
    }

    // An option of a picker: an arrow chooses the next one (along the row or down the column), and
    // the opposite arrow comes back.
    QStringList arrows(const QJsonObject &at) {
        const QString name = at.value("name").toString();
        static const QList<std::pair<QString, int>> keys = {
            {"Right", Qt::Key_Right}, {"Left", Qt::Key_Left}, {"Down", Qt::Key_Down}, {"Up", Qt::Key_Up}};
        for (int i = 0; i < keys.size(); ++i) {
            const auto &[key, code] = keys.at(i);
            const auto &[back, backCode] = keys.at(i ^ 1);
            if (!press(key, code)) return {QStringLiteral("no key")};
            const QJsonObject moved = m_reader.ask("focus");
            if (moved.value("name").toString() == name) continue; // an end of the row, or across it
            QStringList out;
            if (moved.value("role").toString() != QLatin1String("radio button") ||
                !strings(moved.value("states")).contains(QLatin1String("checked")))
                out << QStringLiteral("%1 from option \"%2\" reads %3, not the option chosen")
                           .arg(key, name, describe(moved));
            press(back, backCode);
            if (m_reader.ask("focus").value("name").toString() != name)
                out << QStringLiteral("%1 doesn't come back to \"%2\"").arg(back, name);
            return out;
        }
        return {QStringLiteral("the arrows don't move the choice from option \"%1\"").arg(name)};
    }

    // A combo box: Down chooses the next item, which is read as its choice at once; Up goes back.
    QStringList comboArrows() {
        auto *box = qobject_cast<QComboBox *>(QApplication::focusWidget());
        if (!box || box->currentIndex() + 1 >= box->count()) return {};
        const int was = box->currentIndex();
        QStringList out;
        if (!press(QStringLiteral("Down"), Qt::Key_Down)) return {QStringLiteral("no key")};
        if (box->currentIndex() != was) {
            out << stopFaults(m_reader.ask("focus"), box->currentText());
            press(QStringLiteral("Up"), Qt::Key_Up);
        }
        return out;
    }

    void verifyWalk(QWidget *window, const QString &windowName) {
        QVERIFY2(activate(window), qPrintable(windowName));
        verifyFaults(walk(window, windowName));
    }
    // The faults, with the stops read on the way when there are any.
    void verifyFaults(const QStringList &faults) {
        if (faults.isEmpty()) return;
        for (const QString &line : std::as_const(m_transcript))
            qInfo("read: %s", qPrintable(line));
        for (const QString &line : faults)
            qWarning("fault: %s", qPrintable(line));
        QFAIL(qPrintable(QStringLiteral("%1 faults (above)").arg(faults.size())));
    }

    void closeOthers() {
        if (m_delegate->menuBar()->dropdown()->isShown()) m_delegate->menuBar()->dropdown()->close();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != hubWindow()) w->hide();
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        QVERIFY2(m_servers.start(), "run through keyring-run.sh, with_dovecot.sh and smtp-run.sh");
        QVERIFY(AppData::prepare(
            m_data, R"({"settings":{"welcomed":true},"todos":[{"id":"7D444840-9DC0-11D1-B245-5FFDCE74FAD2",)"
                    R"("title":"Read chapter 4","done":false,"created":"2026-10-13T12:00:00Z"}]})"));
        wireScreenTool();
        m_delegate = new HubDelegate;
        QCOMPARE(m_delegate->launch(), std::nullopt);
        QVERIFY(QTest::qWaitForWindowExposed(hubWindow(), HvnTest::deadlineMs()));
        QVERIFY(m_reader.start());
    }
    void cleanupTestCase() { delete m_delegate; }

    void hubPages_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("tab"); // the school tool's tab on its page
        QTest::newRow("Home") << "home"
                              << "";
        QTest::newRow("Bellquill Today") << "calendar"
                                         << "today";
        QTest::newRow("Bellquill Calendar") << "calendar"
                                            << "calendar";
        QTest::newRow("Bellquill Homework") << "calendar"
                                            << "homework";
        QTest::newRow("Bellquill Setup") << "calendar"
                                         << "setup";
        QTest::newRow("Inkwren") << "email"
                                 << "";
        QTest::newRow("Glintara") << "screen"
                                  << "";
        QTest::newRow("Settings") << "settings"
                                  << "";
    }
    void hubPages() {
        QFETCH(QString, page);
        QFETCH(QString, tab);
        closeOthers();
        if (!tab.isEmpty()) Bellquill::store().setTab(*CalendarKit::calTabFromString(tab));
        m_delegate->show(*hubPageFromId(page));
        verifyWalk(hubWindow(), QStringLiteral("Halvenor"));
    }

    void trayPopup_data() {
        QTest::addColumn<QString>("tab");
        QTest::newRow("Bellquill") << "school";
        QTest::newRow("Inkwren") << "email";
        QTest::newRow("Glintara") << "screen";
    }
    void trayPopup() {
        QFETCH(QString, tab);
        closeOthers();
        Platform::Defaults::setValue(QLatin1String(HubMenuView::tabKey), tab);
        QVERIFY(Pointer::moveTo(QPoint(1000, 4)));
        m_delegate->menuBar()->togglePopup();
        ThemeKit::HVNDropdown *dropdown = m_delegate->menuBar()->dropdown();
        QTRY_VERIFY(dropdown->viewForTest() && dropdown->viewForTest()->isVisible());
        QWidget *popup = dropdown->viewForTest()->window();
        QVERIFY(QTest::qWaitForWindowActive(popup, HvnTest::deadlineMs()));
        const QStringList faults = walk(popup, QStringLiteral("Halvenor pop-up"));
        dropdown->close();
        verifyFaults(faults);
    }

    void glintara_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("Ask after an answer") << "ask";
        QTest::newRow("To-dos") << "todos";
        QTest::newRow("Settings") << "settings";
    }
    void glintara() {
        QFETCH(QString, what);
        closeOthers();
        if (what == QLatin1String("settings")) {
            Glintara::openSettings();
            QTRY_VERIFY(topLevel(QStringLiteral("Glintara Settings")));
            verifyWalk(topLevel(QStringLiteral("Glintara Settings")), QStringLiteral("Glintara Settings"));
            return;
        }
        if (what == QLatin1String("todos")) {
            Glintara::openTodos();
        } else {
            Glintara::askWithoutScreen();
            QTRY_VERIFY(screen() && screen()->a());
            using Role = ScreenKit::ChatMessage::Role;
            screen()->a()->setMessages(
                {{Role::user, QStringLiteral("What is due this week?")},
                 {Role::assistant, QStringLiteral("Chapter 4 of the reader, by Friday."), std::nullopt,
                  true}});
        }
        QTRY_VERIFY(screen()->panel() && screen()->panel()->isVisible());
        verifyWalk(screen()->panel(), QStringLiteral("Glintara"));
    }

    void inkwrenCard_data() {
        QTest::addColumn<bool>("digest");
        QTest::newRow("welcome") << false;
        QTest::newRow("digest") << true;
    }
    void inkwrenCard() {
        QFETCH(bool, digest);
        closeOthers();
        Inkwren::showSummary();
        QTRY_VERIFY(mail() && mail()->panel() && mail()->panel()->isVisible());
        if (digest) {
            QFile file(QStringLiteral(HVN_FIXTURES "/mailcard/data.json"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            EmailKit::AppData data =
                EmailKit::AppData::fromJson(QJsonDocument::fromJson(file.readAll()).object());
            data.digest->day = EmailKit::Day::string(QDateTime::currentDateTime());
            mail()->room().setData(data);
        }
        verifyWalk(mail()->panel(), QStringLiteral("Inkwren"));
    }

    void inkwrenSettings_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("claude"); // the Claude key's field shown
        QTest::newRow("Accounts") << 0 << false;
        QTest::newRow("Daily Summary") << 1 << false;
        QTest::newRow("AI") << 2 << false;
        QTest::newRow("AI with a Claude key") << 2 << true;
        QTest::newRow("General") << 3 << false;
    }
    void inkwrenSettings() {
        QFETCH(int, tab);
        QFETCH(bool, claude);
        closeOthers();
        mail()->room().edit([claude](EmailKit::AppData &d) { d.settings.useClaude = claude; });
        Inkwren::openSettings();
        QTRY_VERIFY(mail()->settingsWindow() && mail()->settingsWindow()->isVisible());
        auto *view = mail()->settingsWindow()->findChild<EmailKit::SettingsView *>();
        QVERIFY(view);
        view->tabs()->setCurrentIndex(tab);
        verifyWalk(mail()->settingsWindow(), mail()->settingsWindow()->windowTitle());
    }

    void addAccountSheet() {
        closeOthers();
        Inkwren::openSettings();
        QTRY_VERIFY(mail()->settingsWindow() && mail()->settingsWindow()->isVisible());
        auto *view = mail()->settingsWindow()->findChild<EmailKit::SettingsView *>();
        view->tabs()->setCurrentWidget(view->accountsTab());
        QVERIFY(activate(mail()->settingsWindow()));
        view->accountsTab()->addButton()->click();
        QTRY_VERIFY(view->accountsTab()->addSheet() && view->accountsTab()->addSheet()->isVisible());
        EmailKit::AddAccountView *sheet = view->accountsTab()->addSheet();
        QWidget *window = sheet->window();
        QVERIFY(activate(window));
        // The app password reads as a password.
        sheet->passwordField()->setFocus(Qt::TabFocusReason);
        // The focus event crosses the bus after setFocus returns: read until it has.
        const QString fieldName =
            QAccessible::queryAccessibleInterface(sheet->passwordField())->text(QAccessible::Name);
        QJsonObject password;
        QTest::qWaitFor(
            [&] {
                password = m_reader.ask("focus");
                return password.value("name").toString() == fieldName;
            },
            HvnTest::deadlineMs());
        QCOMPARE(password.value("name").toString(), fieldName);
        QCOMPARE(password.value("role").toString(), QStringLiteral("password text"));
        // Typed letter by letter, one taken back and typed again, then the window walked: a listener
        // gets the mask, never a letter, from any event or any reading of the field.
        const QString secret = QStringLiteral("qzjxkvwpbmfhgtcy");
        m_reader.leaks(secret);
        QVERIFY(Pointer::xdotool({"type", "--delay", "5", secret}));
        QTRY_COMPARE(sheet->passwordField()->text(), secret);
        QVERIFY(press("BackSpace", Qt::Key_Backspace));
        QVERIFY(Pointer::xdotool({"type", secret.right(1)}));
        QTRY_COMPARE(sheet->passwordField()->text(), secret);
        QStringList faults = walk(window, window->windowTitle());
        for (const QString &leak : m_reader.leaks(secret))
            faults << QStringLiteral("the app password went out: ") + leak;
        verifyFaults(faults);
        sheet->close();
    }

    // With mail to sort: two offers alike but for their day, a note from school, one from a friend.
    void sortAndClean() {
        closeOthers();
        const MailroomTest::User user = m_servers.fresh(EmailKit::Provider::yahoo);
        const QString shop = QStringLiteral("Shoe Store <deals@shoes.example>");
        QList<MailroomTest::Mail> inbox{
            {QStringLiteral("Field trip"), 50, QStringLiteral("Office <office@parkschool.org>")},
            {QStringLiteral("50% off sneakers this week"), 40, shop},
            {QStringLiteral("50% off sneakers this week"), 3 * 24 * 60, shop},
            {QStringLiteral("Lunch?"), 20, QStringLiteral("Mia <mia@example.org>")}};
        inbox[1].bulk = inbox[2].bulk = true;
        MailroomTest::Servers::seed(user, inbox, QDateTime::currentDateTime());
        MailroomTest::storePassword(user);
        mail()->room().edit([&](EmailKit::AppData &d) { d.accounts = {user.account}; });
        Inkwren::openSort();
        QTRY_VERIFY(mail()->sortWindow() && mail()->sortWindow()->isVisible());
        auto *view = mail()->sortWindow()->findChild<EmailKit::SortView *>();
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->isLoaded(), HvnTest::deadlineMs(60000));
        QVERIFY(view->content() == EmailKit::SortView::Content::list);
        verifyWalk(mail()->sortWindow(), QStringLiteral("Sort & Clean Inbox"));
    }

    void updateWindow() {
        closeOthers();
        Updater::shared().setState(UpdateState::upToDate());
        Updater::shared().showWindow();
        QTRY_VERIFY(Updater::shared().window() && Updater::shared().window()->isVisible());
        verifyWalk(Updater::shared().window(), QStringLiteral("Halvenor Update"));
    }
};

QTEST_MAIN(TstAtspiWalk)
#include "tst_atspi_walk.moc"
