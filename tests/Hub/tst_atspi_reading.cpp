// What a screen reader hears of the controls a student works part by part, over the real AT-SPI bus
// (at-spi2-core's bus and registry, Qt's bridge), listened to by a process of its own
// (tests/servers/atspi-listen.py, libatspi) for the object that has the keyboard and the events a
// screen reader acts on. Real keys and clicks (xdotool) under openbox.
// - A date or time field: each part is a stop of its own that says which it is, and a part changed
//   by Up is heard as a new value of that part.
// - One focused object at a time, named: not also the filler a text area or scroll area hands the
//   keyboard on from, nor the tab widget around a tab bar.
// - The mail settings' tabs: one more tab row of the app (arrows round the ends, Home and End,
//   Ctrl+PgDn and Ctrl+PgUp, Ctrl+Tab from outside the tabs), its tab list not named after a tab.
// - The focus ring: not on a control that took the keyboard as a window opened after a click,
//   shown from the first key.
// - What each control says beyond its name: options under their heading, a link as a link, an
//   accent swatch once, the hub's pages counted alone, the add-account sheet's instructions with
//   each provider and why Connect is off with the field that keeps it off.
#include "EmailKit/Digest/DataFile.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/SettingsView/AddAccountView.h"
#include "EmailKit/SettingsView/SettingsView.h"
#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/SettingsView.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/DatePicker.h"
#include "ThemeKit/HVNFooterBar.h"
#include "ThemeKit/Pointer.h"
#include "ThemeKit/Theme.h"
#include "main/Hub/AccentSwatch.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubWindow.h"
#include "servers/AtspiReader.h"
#include "servers/Deadline.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using HvnTest::press;

bool activate(QWidget *window) {
    window->show();
    window->raise();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, HvnTest::deadlineMs());
}

QString describe(const QJsonObject &o) {
    return QStringLiteral("%1 \"%2\"").arg(o.value("role").toString(), o.value("name").toString());
}

QStringList describeAll(const QJsonArray &objects) {
    QStringList out;
    for (const QJsonValue &o : objects)
        out << describe(o.toObject());
    return out;
}

} // namespace

class TstAtspiReading : public QObject {
    Q_OBJECT
    HvnTest::AtspiReader m_ear;
    QTemporaryDir m_data;

    // Exactly one object says it has the keyboard, and it is `name`.
    void verifyOneFocused(const QString &name) {
        const QJsonArray all = m_ear.ask("focused").value("focused").toArray();
        QVERIFY2(all.size() == 1 && all.first().toObject().value("name").toString() == name,
                 qPrintable(QStringLiteral("focused: ") + describeAll(all).join(QStringLiteral(", "))));
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"));
        QVERIFY(m_data.isValid());
        qputenv("GT_DATA_DIR", m_data.filePath(QStringLiteral("glintara")).toLocal8Bit());
        ThemeKit::Theme::shared().apply();
        QVERIFY(m_ear.start(QStringLiteral("atspi-listen.py")));
    }

    void dateTimeParts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("afterUp"); // the last part once Up has changed it
        QTest::newRow("date") << "date" << QStringList{"Due, month", "Due, day", "Due, year"}
                              << QStringList{"12", "18", "2026"} << "2027";
        QTest::newRow("time") << "time"
                              << QStringList{"Start of Period 1, hour", "Start of Period 1, minute",
                                             "Start of Period 1, AM/PM"}
                              << QStringList{"9", "05", "AM"} << "PM";
    }
    void dateTimeParts() {
        QFETCH(QString, kind);
        QFETCH(QStringList, parts);
        QFETCH(QStringList, texts);
        QFETCH(QString, afterUp);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Parts"));
        auto *col = new QVBoxLayout(&window);
        auto *title = new QLineEdit(&window);
        title->setAccessibleName(QStringLiteral("Title"));
        col->addWidget(title);
        QDateTimeEdit *field = nullptr;
        if (kind == QLatin1String("date")) {
            auto *due = new ThemeKit::DatePicker(&window);
            due->setAccessibleName(QStringLiteral("Due"));
            due->setDisplayFormat(QStringLiteral("M/d/yy"));
            due->setDate(QDate(2026, 12, 18));
            field = due;
        } else {
            auto *start = new QTimeEdit(&window);
            start->setAccessibleName(QStringLiteral("Start of Period 1"));
            start->setDisplayFormat(QStringLiteral("h:mm AP"));
            start->setTime(QTime(9, 5));
            field = start;
        }
        col->addWidget(field);
        col->addWidget(new QLineEdit(&window));
        QVERIFY(activate(&window));
        title->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_ear.focusOn(QStringLiteral("Title")).value("name").toString(), QStringLiteral("Title"));

        QVERIFY(m_ear.ask("mark").value("ok").toBool());
        // Tab comes in at the first part, Right goes on part by part, each read as a spin button of
        // its own that says which part it is.
        for (int i = 0; i < parts.size(); ++i) {
            QVERIFY(i == 0 ? press(QStringLiteral("Tab"), Qt::Key_Tab)
                           : press(QStringLiteral("Right"), Qt::Key_Right));
            const QJsonObject read = m_ear.focusOn(parts.at(i));
            QCOMPARE(describe(read), QStringLiteral("spin button \"%1\"").arg(parts.at(i)));
            QCOMPARE(read.value("text").toString(), texts.at(i));
            verifyOneFocused(parts.at(i));
        }

        // Up changes the part the keyboard is on, and that part says so.
        QVERIFY(press(QStringLiteral("Up"), Qt::Key_Up));
        const QJsonObject changed = m_ear.ask("await value " + parts.last().toUtf8());
        QVERIFY2(!changed.contains("error"), qPrintable(QJsonDocument(changed).toJson()));
        QCOMPARE(changed.value("event").toObject().value("text").toString(), afterUp);
        // Nothing else took the keyboard on the way (a date field's hidden calendar did); Qt names
        // the field itself as it takes the keyboard, before its part.
        const QString fieldName = parts.first().section(QLatin1Char(','), 0, 0);
        for (const QJsonValue &e : changed.value("events").toArray())
            if (e.toObject().value("kind") == QLatin1String("focus"))
                QVERIFY2(parts.contains(e.toObject().value("name").toString()) ||
                             e.toObject().value("name").toString() == fieldName,
                         qPrintable(QStringLiteral("focus went to ") + describe(e.toObject())));

        // Left comes back a part.
        QVERIFY(press(QStringLiteral("Left"), Qt::Key_Left));
        QCOMPARE(describe(m_ear.focusOn(parts.at(parts.size() - 2))),
                 QStringLiteral("spin button \"%1\"").arg(parts.at(parts.size() - 2)));

        // A digit that fills that part moves the typing on to the last, and the reader goes along.
        const bool date = kind == QLatin1String("date");
        QVERIFY(press(date ? QStringLiteral("4") : QStringLiteral("7"), date ? Qt::Key_4 : Qt::Key_7));
        QCOMPARE(describe(m_ear.focusOn(parts.last())),
                 QStringLiteral("spin button \"%1\"").arg(parts.last()));
    }

    // Tab into an empty field: the reader hears it take the keyboard before anything else of it
    // (a caret moved first makes Orca take the field in silence).
    void emptyFieldHeard() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Fields"));
        auto *col = new QVBoxLayout(&window);
        auto *before = new QLineEdit(QStringLiteral("Read chapter 4"), &window);
        before->setAccessibleName(QStringLiteral("Title"));
        auto *empty = new QLineEdit(&window);
        empty->setAccessibleName(QStringLiteral("Email address"));
        empty->setPlaceholderText(QStringLiteral("Email address"));
        col->addWidget(before);
        col->addWidget(empty);
        QVERIFY(activate(&window));
        before->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_ear.focusOn(QStringLiteral("Title")).value("name").toString(), QStringLiteral("Title"));
        QVERIFY(m_ear.ask("mark").value("ok").toBool());
        QVERIFY(press(QStringLiteral("Tab"), Qt::Key_Tab));
        const QJsonObject heard = m_ear.ask("await focus Email address");
        QVERIFY2(!heard.contains("error"), qPrintable(QJsonDocument(heard).toJson()));
        for (const QJsonValue &e : heard.value("events").toArray()) {
            const QJsonObject event = e.toObject();
            if (event.value("name").toString() != QLatin1String("Email address")) continue;
            QVERIFY2(
                event.value("kind").toString() == QLatin1String("focus"),
                qPrintable(QStringLiteral("first heard of the field: ") + event.value("type").toString()));
            break;
        }
    }

    // A control that hands nothing on is the only focused object: a text area (the question
    // field of the screen tool), a named scroll area (a to-do list), the tabs of a tab widget.
    void oneFocusedObject_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("text area") << "text"
                                   << "Ask about your screen";
        QTest::newRow("scroll area") << "scroll"
                                     << "To-dos";
        QTest::newRow("tab widget") << "tabs"
                                    << "Accounts";
    }
    void oneFocusedObject() {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QWidget window;
        window.setWindowTitle(QStringLiteral("One"));
        auto *col = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        before->setAccessibleName(QStringLiteral("Before"));
        col->addWidget(before);
        if (kind == QLatin1String("text")) {
            auto *text = new QPlainTextEdit(&window);
            text->setAccessibleName(name);
            col->addWidget(text);
        } else if (kind == QLatin1String("scroll")) {
            auto *area = new QScrollArea(&window);
            area->setAccessibleName(name);
            area->setWidget(new QLabel(QStringLiteral("Read chapter 4")));
            area->setFocusPolicy(Qt::StrongFocus);
            col->addWidget(area);
        } else {
            auto *tabs = new QTabWidget(&window);
            tabs->addTab(new QLabel(QStringLiteral("None yet")), name);
            tabs->addTab(new QLabel(QStringLiteral("Each day")), QStringLiteral("Daily Summary"));
            col->addWidget(tabs);
        }
        QVERIFY(activate(&window));
        before->setFocus(Qt::TabFocusReason);
        QCOMPARE(m_ear.focusOn(QStringLiteral("Before")).value("name").toString(), QStringLiteral("Before"));
        QVERIFY(press(QStringLiteral("Tab"), Qt::Key_Tab));
        QCOMPARE(m_ear.focusOn(name).value("name").toString(), name);
        verifyOneFocused(name);
    }

    // The mail settings' tabs, in a window as the mail tool makes it (the footer bar under them).
    void mailSettingsTabs() {
        EmailKit::Mailroom room{EmailKit::DataFile(m_data.filePath(QStringLiteral("mail")))};
        QWidget window;
        window.setWindowTitle(QStringLiteral("Inkwren Settings"));
        auto *col = new QVBoxLayout(&window);
        col->setContentsMargins(0, 0, 0, 0);
        auto *view = new EmailKit::SettingsView(room);
        col->addWidget(view, 1);
        auto *footer = new ThemeKit::HVNFooterBar(&window);
        col->addWidget(footer);
        ThemeKit::hvnTheme(&window);
        window.resize(EmailKit::SettingsView::width, EmailKit::SettingsView::height);
        QVERIFY(activate(&window));
        QTabBar *bar = view->tabs()->tabBar();
        bar->setFocus(Qt::TabFocusReason);
        QJsonObject read = m_ear.focusOn(QStringLiteral("Accounts"));
        QCOMPARE(describe(read), QStringLiteral("page tab \"Accounts\""));
        // The tab list is not named after the tab chosen.
        const QJsonObject list = read.value("parent").toObject();
        QCOMPARE(list.value("role").toString(), QStringLiteral("page tab list"));
        QVERIFY2(list.value("name").toString() != QLatin1String("Accounts"), qPrintable(describe(list)));
        verifyOneFocused(QStringLiteral("Accounts"));

        // On the tabs: End, Home, the arrows round the ends, Ctrl+PgDn and Ctrl+PgUp.
        const QList<std::tuple<QString, int, int, QString>> keys = {
            {"End", Qt::Key_End, 3, "General"},
            {"Right", Qt::Key_Right, 0, "Accounts"},
            {"Left", Qt::Key_Left, 3, "General"},
            {"Home", Qt::Key_Home, 0, "Accounts"},
            {"ctrl+Next", Qt::Key_PageDown, 1, "Daily Summary"},
            {"ctrl+Prior", Qt::Key_PageUp, 0, "Accounts"},
            {"ctrl+Prior", Qt::Key_PageUp, 3, "General"},
        };
        for (const auto &[key, code, index, tab] : keys) {
            QVERIFY2(press(key, code), qPrintable(key));
            QVERIFY2(view->tabs()->currentIndex() == index, qPrintable(key));
            read = m_ear.focusOn(tab);
            QVERIFY2(describe(read) == QStringLiteral("page tab \"%1\"").arg(tab), qPrintable(key));
            QVERIFY2(read.value("states").toArray().contains(QStringLiteral("selected")), qPrintable(key));
        }

        // From the footer's links, away from the tabs: the keys switch tabs and the keyboard stays.
        QAbstractButton *link = footer->findChild<QAbstractButton *>();
        QVERIFY(link);
        link->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(link->hasFocus());
        const QList<std::tuple<QString, int, int>> fromFooter = {{"ctrl+Tab", Qt::Key_Tab, 0},
                                                                 {"ctrl+shift+Tab", Qt::Key_Backtab, 3},
                                                                 {"ctrl+Next", Qt::Key_PageDown, 0}};
        for (const auto &[key, code, index] : fromFooter) {
            // Shift+Tab arrives as Backtab, with or without Ctrl.
            QVERIFY2(press(key, code), qPrintable(key));
            QVERIFY2(view->tabs()->currentIndex() == index, qPrintable(key));
            QVERIFY2(link->hasFocus(), qPrintable(key));
        }
    }

    // A window that opens after a click and puts the keyboard on a button shows no ring on it; the
    // first key shows the ring.
    void focusRingAfterClick() {
        QWidget opener;
        opener.setWindowTitle(QStringLiteral("Opener"));
        auto *openerCol = new QVBoxLayout(&opener);
        auto *open = new ThemeKit::ActionButton(QStringLiteral("Open"));
        openerCol->addWidget(open);
        ThemeKit::hvnTheme(&opener);
        QWidget popup;
        popup.setWindowTitle(QStringLiteral("Opened"));
        auto *col = new QVBoxLayout(&popup);
        auto *first = new ThemeKit::ActionButton(QStringLiteral("Open App"));
        auto *second = new ThemeKit::ActionButton(QStringLiteral("Settings"));
        col->addWidget(first);
        col->addWidget(second);
        ThemeKit::hvnTheme(&popup);
        connect(open, &QAbstractButton::clicked, &popup, [&] {
            popup.show();
            popup.raise();
            popup.activateWindow();
        });
        QVERIFY(activate(&opener));
        // The keyboard in use first, as a student who typed somewhere before.
        open->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(open->hasFocus());
        QVERIFY(Pointer::clickAt(open->mapToGlobal(open->rect().center())));
        QTRY_VERIFY(popup.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&popup, HvnTest::deadlineMs()));
        QTRY_VERIFY(QApplication::focusWidget() == first);
        const auto ringDrawn = [](QWidget *w) {
            // Once a hover's fade has ended: only the focus differs between the two pictures.
            QImage with = w->grab().toImage();
            QTest::qWaitFor(
                [&] {
                    const QImage again = w->grab().toImage();
                    return std::exchange(with, again) == again;
                },
                HvnTest::deadlineMs());
            QWidget *had = QApplication::focusWidget();
            w->clearFocus();
            const QImage without = w->grab().toImage();
            had->setFocus(Qt::OtherFocusReason);
            return with != without;
        };
        QVERIFY2(!ringDrawn(first), "a ring on the button the window opened with after a click");
        QVERIFY(press(QStringLiteral("Tab"), Qt::Key_Tab));
        QTRY_VERIFY(second->hasFocus());
        QVERIFY2(ringDrawn(second), "no ring once Tab was pressed");
        // A click hides it again.
        QVERIFY(Pointer::clickAt(first->mapToGlobal(first->rect().center())));
        QTRY_VERIFY(first->hasFocus());
        QVERIFY(Pointer::moveTo(popup.mapToGlobal(QPoint(popup.width() - 2, popup.height() - 2))));
        QVERIFY2(!ringDrawn(first), "a ring after a click");
    }

    // Glintara Settings: the options read under their heading, in a group a screen reader says as
    // the keyboard enters it (a panel: Orca 43 passes over a filler), "Help" read as a link.
    void glintaraSettings() {
        ScreenKit::Assistant a;
        ScreenKit::SettingsView view(&a);
        view.setWindowTitle(QStringLiteral("Glintara Settings"));
        ThemeKit::hvnTheme(&view);
        QVERIFY(activate(&view));
        QAbstractButton *option = view.lookGroup()->checkedButton();
        QVERIFY(option);
        option->setFocus(Qt::TabFocusReason);
        const QJsonObject read = m_ear.focusOn(option->text());
        QCOMPARE(describe(read), QStringLiteral("radio button \"%1\"").arg(option->text()));
        QStringList faults;
        if (const QJsonObject group = read.value("parent").toObject();
            describe(group) != QLatin1String("panel \"When it opens, look at\""))
            faults << QStringLiteral("the option is in ") + describe(group);
        if (const QJsonObject help = m_ear.ask("find Help"); describe(help) != QLatin1String("link \"Help\""))
            faults << QStringLiteral("Help reads as ") + describe(help);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The hub: an accent swatch says its name once; the sidebar's pages are counted alone.
    void hub() {
        QWidget swatches;
        swatches.setWindowTitle(QStringLiteral("Accents"));
        auto *row = new QHBoxLayout(&swatches);
        row->addWidget(new Halvenor::AccentSwatch(ThemeKit::ThemeAccent::Lime));
        row->addWidget(new Halvenor::AccentSwatch(ThemeKit::ThemeAccent::Teal));
        QVERIFY(activate(&swatches));
        const QJsonObject lime = m_ear.ask("find Lime accent");
        QCOMPARE(lime.value("name").toString(), QStringLiteral("Lime accent"));
        QStringList faults;
        if (!lime.value("description").toString().isEmpty())
            faults << QStringLiteral("the swatch is described as ") + lime.value("description").toString();

        using Halvenor::HubPage;
        QList<QPair<HubPage, Halvenor::HubWindow::PageFactory>> pages;
        for (HubPage page :
             {HubPage::home, HubPage::calendar, HubPage::email, HubPage::screen, HubPage::settings})
            pages.append({page, [] { return new QLabel(QStringLiteral("A page")); }});
        Halvenor::HubWindow window(Halvenor::Hub::shared(), pages);
        QVERIFY(activate(&window));
        QAbstractButton *home = nullptr;
        for (QAbstractButton *b : window.findChildren<QAbstractButton *>())
            if (b->text() == QLatin1String("Home")) home = b;
        QVERIFY(home);
        home->setFocus(Qt::TabFocusReason);
        QCOMPARE(describe(m_ear.focusOn(QStringLiteral("Home"))), QStringLiteral("page tab \"Home\""));
        const QJsonObject found = m_ear.ask("find Home");
        if (found.value("parent").toObject().value("role").toString() != QLatin1String("page tab list") ||
            found.value("siblings").toInt() != 5)
            faults << QStringLiteral("Home is one of %1 in %2")
                          .arg(found.value("siblings").toInt())
                          .arg(describe(found.value("parent").toObject()));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // The add-account sheet: each provider reads the instructions it brings; each field that keeps
    // Connect off says so, until it no longer does.
    void addAccountSheet() {
        EmailKit::Mailroom room{EmailKit::DataFile(m_data.filePath(QStringLiteral("sheet")))};
        EmailKit::AddAccountView sheet(room);
        QVERIFY(activate(&sheet));
        for (EmailKit::Provider p : EmailKit::allProviders()) {
            const QJsonObject option = m_ear.ask("find " + EmailKit::label(p).toUtf8());
            const QString says = p == EmailKit::Provider::outlook ? EmailKit::AddAccountView::outlookNote()
                                                                  : EmailKit::AddAccountView::steps(p);
            QVERIFY2(option.value("description").toString() == says, qPrintable(describe(option)));
        }
        const auto why = [&](const QByteArray &field) {
            return m_ear.ask("find " + field).value("description").toString();
        };
        QCOMPARE(why("Email address"),
                 QStringLiteral("Connect turns on once this holds your personal email address."));
        QCOMPARE(why("App password"),
                 QStringLiteral("Connect turns on once this holds the whole app password."));
        sheet.emailField()->setText(QStringLiteral("ana@gmail.com"));
        sheet.passwordField()->setText(QStringLiteral("abcdabcdabcdabcd"));
        QVERIFY(sheet.connectButton()->isEnabled());
        QVERIFY2(!why("Email address").startsWith(QLatin1String("Connect")),
                 qPrintable(why("Email address")));
        QVERIFY2(!why("App password").startsWith(QLatin1String("Connect")), qPrintable(why("App password")));
    }
};

QTEST_MAIN(TstAtspiReading)
#include "tst_atspi_reading.moc"
