// The update window's content in every state and the settings section, offscreen: texts, buttons
// and the default one, the notes and change lists, the progress bar that fills in place, and a PNG
// of each state (update-view-*.png in the build folder) to look at.
#include "AccessibleNames.h"
#include "Platform/Defaults.h"
#include "ThemeKit/HVNSnapshot.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/Theme.h"
#include "UpdateFixture.h"
#include "main/Updater/ChangeList.h"
#include "main/Updater/UpdateSettings.h"
#include "main/Updater/UpdateView.h"
#include "main/Updater/Updater.h"
#include "servers/Deadline.h"
#include "servers/LinkCatcher.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

using namespace Halvenor;
using State = UpdateState;

// Takes the links the window opens instead of the desktop.
Q_DECLARE_METATYPE(UpdateState)

class TestUpdateView : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;

    std::unique_ptr<Updater> updater(const QString &fixed = {}, const QString &added = {}) {
        static int n = 0;
        const QString b = m_tmp.filePath(QStringLiteral("b%1/Halvenor").arg(++n));
        UpdateFixture::makeBundle(b, "1.4.0", "com.halvenor.Halvenor", fixed, added);
        return std::make_unique<Updater>(UpdaterSetup{{}, {}, b, {}});
    }
    static UpdateRelease release(const QString &notes = {}, const QString &fixed = {},
                                 const QString &added = {}) {
        return {"1.5.0", QUrl("https://halvenor.app/r.zip"), std::nullopt, notes, fixed, added, {}};
    }
    static void shoot(UpdateView &view, const QString &name) {
        QVERIFY(ThemeKit::HVNSnapshot::save(
            &view, view.size(), QStringLiteral(HVN_BUILD_DIR "/update-view-") + name + ".png", 2));
    }

private slots:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", m_tmp.filePath("config").toLocal8Bit());
        qputenv("HVN_UPDATE_FEED", "https://127.0.0.1:1/updates.json");
        ThemeKit::Theme::shared().apply();
    }
    void init() { Updater::manualOnly = true; }

    void states_data() {
        QTest::addColumn<UpdateState>("state");
        QTest::addColumn<bool>("autoUpdate");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("defaultButton");
        const QStringList none;
        QTest::newRow("idle") << State::idle() << false << "Checking for updates…"
                              << "" << none << "";
        QTest::newRow("checking") << State::checking() << false << "Checking for updates…"
                                  << "" << none << "";
        QTest::newRow("upToDate") << State::upToDate() << false << "You’re up to date!"
                                  << "Halvenor 1.4.0 is the newest version." << QStringList{"OK"} << "OK";
        QTest::newRow("upToDate, automatic")
            << State::upToDate() << true << "You’re up to date!"
            << "Halvenor 1.4.0 is the newest version. New versions install by themselves."
            << QStringList{"OK"} << "OK";
        QTest::newRow("available")
            << State::available() << false << "Halvenor 1.5.0 is ready"
            << "You have version 1.4.0. Updating takes a few seconds, keeps all your settings, and "
               "reopens the app by itself."
            << QStringList{"Later", "Update Now"} << "Update Now";
        QTest::newRow("ready")
            << State::ready() << true << "Halvenor 1.5.0 is ready"
            << "It’s already downloaded and installs by itself the next time you step away from your "
               "computer. Or install it now: it takes a few seconds and keeps all your settings."
            << QStringList{"Later", "Install Now"} << "Install Now";
        QTest::newRow("downloading") << State::downloading(0.3) << false << "Downloading Halvenor 1.5.0…"
                                     << "" << none << "";
        QTest::newRow("installing") << State::installing() << false << "Installing…"
                                    << "Halvenor will close and reopen in a moment." << none << "";
        QTest::newRow("failed")
            << State::failed("The download was damaged. Please try again. And a second sentence "
                             "that is long enough to need another line or two in the window.")
            << false << "Couldn’t update"
            << "The download was damaged. Please try again. And a second sentence that is long "
               "enough to need another line or two in the window."
            << QStringList{"Open the Downloads Page", "Close"} << "Close";
        QTest::newRow("whatsNew") << State::whatsNew() << false << "What’s new in Halvenor 1.4.0"
                                  << "The update is installed. Everything you set up is still here."
                                  << QStringList{"OK"} << "OK";
    }
    void states() {
        QFETCH(UpdateState, state);
        QFETCH(bool, autoUpdate);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QStringList, buttons);
        QFETCH(QString, defaultButton);
        auto u = updater("A crash after waking up", "Dark mode for the class bar");
        u->setAutoUpdate(autoUpdate);
        u->setLatest(release("", "Faster start", ""));
        u->setState(state);
        UpdateView view(*u);
        QCOMPARE(view.width(), 460);
        QCOMPARE(view.title(), title);
        QCOMPARE(view.body(), body);
        QCOMPARE(view.buttons(), buttons);
        QCOMPARE(view.defaultButton() ? view.defaultButton()->text() : QString(), defaultButton);
        if (buttons.size() == 2) QCOMPARE(view.button(buttons[0])->y(), view.button(buttons[1])->y());
        if (state.is(State::Kind::whatsNew))
            QCOMPARE(view.changes()->rows(), (QStringList{"Fixed", "Added"}));
        if (state.is(State::Kind::available)) QCOMPARE(view.changes()->rows(), (QStringList{"Fixed"}));
        // The height follows the content: every text fits.
        for (const auto *label : view.findChildren<ThemeKit::Label *>())
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(label->fullText() + QString(" %1 %2 %3 view %4")
                                                        .arg(label->height())
                                                        .arg(label->heightForWidth(label->width()))
                                                        .arg(label->width())
                                                        .arg(view.height())));
        shoot(view, QString::fromLatin1(QTest::currentDataTag()).replace(", ", "-"));
    }

    void releaseNotes_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("fixed");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("afterNote");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("shownNotes");
        QTest::newRow("notes only") << "Much faster."
                                    << ""
                                    << ""
                                    << "" << QStringList() << "What’s new\nMuch faster.";
        QTest::newRow("lists win over notes") << "Much faster."
                                              << "Crash"
                                              << "Sync"
                                              << "" << QStringList{"Fixed", "Added"} << "";
        QTest::newRow("added only") << ""
                                    << ""
                                    << "Sync"
                                    << "" << QStringList{"Added"} << "";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << ""
                                 << "" << QStringList() << "";
        QTest::newRow("after-update note")
            << "Much faster."
            << ""
            << ""
            << "Restart your computer afterwards." << QStringList() << "What’s new\nMuch faster.";
    }
    void releaseNotes() {
        QFETCH(QString, notes);
        QFETCH(QString, fixed);
        QFETCH(QString, added);
        QFETCH(QString, afterNote);
        QFETCH(QStringList, rows);
        QFETCH(QString, shownNotes);
        // The running version's own lists never show in an offer.
        auto u = updater("Old fix", "Old feature");
        if (!afterNote.isEmpty()) u->start("halvenor-2", afterNote);
        u->setLatest(release(notes, fixed, added));
        u->setState(State::available());
        UpdateView view(*u);
        QCOMPARE(view.changes() ? view.changes()->rows() : QStringList(), rows);
        QCOMPARE(view.notes(), shownNotes);
        QCOMPARE(view.afterNote(), afterNote);
        shoot(view,
              QStringLiteral("notes-") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
    }

    void whatsNewWithoutLists() {
        auto u = updater();
        Updater::manualOnly = false;
        u->setState(State::whatsNew());
        UpdateView view(*u);
        QCOMPARE(view.body(),
                 QStringLiteral("Your app updated itself. Everything you set up is still here."));
        QVERIFY(!view.changes());
        QCOMPARE(view.buttons(), QStringList{"OK"});
    }

    // The download fills its bar in place; a late report after a failure changes nothing.
    void progressFillsInPlace() {
        auto u = updater();
        u->setLatest(release());
        u->setState(State::downloading(0));
        UpdateView view(*u);
        QProgressBar *bar = view.progress();
        QVERIFY(bar);
        QCOMPARE(bar->value(), 0);
        shoot(view, "downloading-empty");
        u->setState(State::downloading(0.5));
        QCOMPARE(view.progress(), bar);
        QCOMPARE(bar->value(), 500);
        u->setState(State::downloading(1));
        QCOMPARE(bar->value(), 1000);
        u->setState(State::installing());
        QVERIFY(!view.progress());
        QCOMPARE(view.title(), QStringLiteral("Installing…"));
    }

    // The buttons that dismiss the window: state back to idle, except while an offer stands.
    void closing_data() {
        QTest::addColumn<UpdateState>("state");
        QTest::addColumn<QString>("button");
        QTest::addColumn<UpdateState>("after");
        QTest::newRow("OK after up to date") << State::upToDate() << "OK" << State::idle();
        QTest::newRow("Later keeps the offer") << State::available() << "Later" << State::available();
        QTest::newRow("Close after a failure") << State::failed("x") << "Close" << State::idle();
        QTest::newRow("OK after what's new") << State::whatsNew() << "OK" << State::idle();
    }
    void closing() {
        QFETCH(UpdateState, state);
        QFETCH(QString, button);
        QFETCH(UpdateState, after);
        auto u = updater();
        u->setLatest(release());
        u->setState(state);
        u->showWindow();
        QVERIFY(u->window()->isVisible());
        auto *view = u->window()->findChild<UpdateView *>();
        QCOMPARE(u->window()->windowTitle(), QStringLiteral("Halvenor Update"));
        QCOMPARE(u->window()->width(), 460);
        view->button(button)->click();
        QVERIFY(!u->window()->isVisible());
        QCOMPARE(u->state(), after);
        // The title bar's close button leaves the state alone.
        u->setState(State::upToDate());
        u->showWindow();
        u->window()->close();
        QCOMPARE(u->state(), State::upToDate());
    }

    // One window through the states of a check: each time it is as tall as its view needs for the
    // window's width, and every text shows whole above the buttons. Also run under openbox.
    void windowFollowsItsView() {
        auto u = updater("Bells that rang twice after the computer woke from sleep",
                         "A dark look for the class bar and the pop-up");
        u->setState(State::checking());
        u->showWindow();
        QWidget *w = u->window();
        QVERIFY(QTest::qWaitForWindowExposed(w, HvnTest::deadlineMs()));
        const auto *view = w->findChild<UpdateView *>();
        const QString notes = QStringLiteral(
            "Bells ring on time after the computer wakes. The class bar shows the room. Homework "
            "reminders come once, not twice. Mail summaries keep the sender's name.");
        const QString failure = QStringLiteral(
            "Couldn’t check for updates. Check your internet connection and try again. If it keeps "
            "failing, download the new version from the web site instead.");
        const QList<std::pair<QString, std::function<void()>>> states = {
            {"checking", [] {}},
            {"available",
             [&] {
                 u->setLatest(release(notes));
                 u->setState(State::available());
             }},
            {"failed", [&] { u->setState(State::failed(failure)); }},
            {"upToDate", [&] { u->setState(State::upToDate()); }},
            {"whatsNew", [&] { u->setState(State::whatsNew()); }},
        };
        for (const auto &[name, enter] : states) {
            enter();
            QTRY_VERIFY2(w->height() == view->heightForWidth(w->width()),
                         qPrintable(QStringLiteral("%1: window %2 × %3, view needs %4")
                                        .arg(name)
                                        .arg(w->width())
                                        .arg(w->height())
                                        .arg(view->heightForWidth(w->width()))));
            QCOMPARE(w->width(), UpdateView::fixedWidth);
            int textBottom = 0;
            for (const auto *label : view->findChildren<ThemeKit::Label *>()) {
                QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                         qPrintable(QStringLiteral("%1: %2 is %3 high, needs %4 at %5; window %6, view %7")
                                        .arg(name, label->fullText().left(20))
                                        .arg(label->height())
                                        .arg(label->heightForWidth(label->width()))
                                        .arg(label->width())
                                        .arg(w->height())
                                        .arg(view->height())));
                const QRect inWindow(label->mapTo(w, QPoint(0, 0)), label->size());
                QVERIFY2(w->rect().contains(inWindow), qPrintable(name + ": " + label->fullText()));
                textBottom = std::max(textBottom, inWindow.bottom());
            }
            for (const auto *b : view->findChildren<QPushButton *>()) {
                const QRect inWindow(b->mapTo(w, QPoint(0, 0)), b->size());
                QVERIFY2(w->rect().contains(inWindow), qPrintable(name + ": " + b->text()));
                QVERIFY2(inWindow.top() > textBottom, qPrintable(name + ": " + b->text()));
            }
            QVERIFY(w->grab().save(QStringLiteral(HVN_BUILD_DIR "/update-window-%1-%2.png")
                                       .arg(QGuiApplication::platformName(), name)));
        }
        w->close();
    }

    // A copy that can't replace itself (the build tree) says so up front and offers the downloads
    // page, the way that works, instead of "Update Now", which could only fail.
    void buildTreeOffersTheDownloadsPage() {
        Updater u(UpdaterSetup{{}, {}, m_tmp.filePath("no-bundle"), {}});
        u.setLatest(release());
        u.setState(State::available());
        int closed = 0;
        UpdateView view(u, [&closed] { ++closed; });
        // Without a manifest the window still names the product.
        QCOMPARE(view.title(), QStringLiteral("Halvenor 1.5.0 is ready"));
        QCOMPARE(view.body(),
                 QStringLiteral("You have version ") + u.current() +
                     QStringLiteral(". Your computer doesn’t let Halvenor replace itself in this "
                                    "folder. Download the new version from halvenor.app instead."));
        QCOMPARE(view.buttons(), (QStringList{"Later", "Open the Downloads Page"}));
        QCOMPARE(view.defaultButton(), view.button("Open the Downloads Page"));
        shoot(view, QStringLiteral("build-tree"));
        LinkCatcher links({QStringLiteral("https")});
        view.defaultButton()->click();
        QCOMPARE(links.opened, QList<QUrl>{Updater::downloadPage()});
        QCOMPARE(closed, 1);
        // Nothing was tried.
        QCOMPARE(u.state().kind, State::Kind::available);
    }

    void settings() {
        auto plain = updater();
        UpdateSettings section(*plain);
        QVERIFY(section.autoSwitch()->isHidden());
        QVERIFY(section.whatsNewButton()->isHidden());
        QCOMPARE(section.statusText(),
                 QStringLiteral("Version 1.4.0. Click Check for Updates to see if there’s a newer version."));
        QVERIFY(ThemeKit::HVNSnapshot::save(&section, QSizeF(520, 60),
                                            HVN_BUILD_DIR "/update-settings-manual.png", 2));

        // A release found and put off with "Later" is still named.
        plain->setLatest(release());
        plain->setState(State::available());
        plain->closeWindow();
        QCOMPARE(section.statusText(), QStringLiteral("Version 1.4.0. Version 1.5.0 is available."));

        auto listed = updater("", "Dark mode");
        UpdateSettings withNotes(*listed);
        QVERIFY(!withNotes.whatsNewButton()->isHidden());
        // While a download runs, "What’s New" leaves the download's layout alone.
        listed->setLatest(release());
        listed->setState(State::downloading(0.2));
        withNotes.whatsNewButton()->click();
        QCOMPARE(listed->state(), State::downloading(0.2));
        QVERIFY(!listed->window());
        // "Check for Updates…" during a download only brings the window forward.
        withNotes.checkButton()->click();
        QCOMPARE(listed->state(), State::downloading(0.2));
        QVERIFY(listed->window()->isVisible());
        QCOMPARE(listed->window()->findChild<UpdateView *>()->title(),
                 QStringLiteral("Downloading Halvenor 1.5.0…"));
        listed->window()->close();
        listed->setState(State::idle());
        withNotes.whatsNewButton()->click();
        QCOMPARE(listed->state(), State::whatsNew());
        QVERIFY(listed->window()->isVisible());
        // "Check for Updates…" shows the window and checks.
        withNotes.checkButton()->click();
        QCOMPARE(listed->state(), State::checking());
        QTRY_COMPARE_WITH_TIMEOUT(listed->state(), State::failed(Updater::checkFailed), 20000);
    }

    void settingsAutomatic() {
        Updater::manualOnly = false;
        auto u = updater();
        u->setAutoUpdate(true);
        UpdateSettings section(*u);
        QVERIFY(!section.autoSwitch()->isHidden());
        QCOMPARE(section.autoSwitch()->text(), QStringLiteral("Install updates automatically"));
        QVERIFY(section.autoSwitch()->isChecked());
        QCOMPARE(section.statusText(), QStringLiteral("Version 1.4.0. New versions install by themselves."));
        section.autoSwitch()->click();
        QVERIFY(!u->autoUpdate());
        QCOMPARE(Platform::Defaults::boolValue(Updater::autoUpdateKey), std::optional<bool>(false));
        QCOMPARE(section.statusText(), QStringLiteral("Version 1.4.0. You’ll be asked before updating."));
        QVERIFY(ThemeKit::HVNSnapshot::save(&section, QSizeF(520, 80),
                                            HVN_BUILD_DIR "/update-settings-automatic.png", 2));
    }

    // In every state of the window a screen reader tells each control apart and Tab reaches it.
    void readByScreenReader_data() {
        QTest::addColumn<UpdateState>("state");
        QTest::newRow("checking") << State::checking();
        QTest::newRow("upToDate") << State::upToDate();
        QTest::newRow("available") << State::available();
        QTest::newRow("ready") << State::ready();
        QTest::newRow("downloading") << State::downloading(0.3);
        QTest::newRow("installing") << State::installing();
        QTest::newRow("failed") << State::failed("The download was damaged. Please try again.");
        QTest::newRow("whatsNew") << State::whatsNew();
    }
    void readByScreenReader() {
        QFETCH(UpdateState, state);
        auto u = updater("A crash after waking up", "Dark mode for the class bar");
        u->setLatest(release("", "Faster start", ""));
        u->setState(state);
        UpdateView view(*u);
        view.show();
        const QStringList faults = AccessibleNames::faults(&view);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestUpdateView)
#include "tst_update_view.moc"
