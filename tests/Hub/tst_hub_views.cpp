// The hub's pop-up, settings page, home page and tool pages, offscreen with a fresh HOME.
#include "AccessibleNames.h"
#include "Platform/Defaults.h"
#include "Platform/LoginItem.h"
#include "ThemeKit/Eyebrow.h"
#include "ThemeKit/HVNNotchButtonStyle.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SegmentButton.h"
#include "ThemeKit/SegmentedPicker.h"
#include "ThemeKit/Switch.h"
#include "ThemeKit/SystemColor.h"
#include "ThemeKit/Theme.h"
#include "main/Hub/AccentSwatch.h"
#include "main/Hub/HomePage.h"
#include "main/Hub/Hub.h"
#include "main/Hub/HubLoginItem.h"
#include "main/Hub/HubMenuView.h"
#include "main/Hub/ScreenToolLink.h"
#include "main/Hub/SettingsPage.h"
#include "main/Hub/StatusChip.h"
#include "main/Hub/ToolCard.h"
#include "main/Hub/ToolPage.h"
#include "main/Updater/UpdateSettings.h"
#include "main/Updater/Updater.h"
#include "servers/Deadline.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using namespace Halvenor;
using namespace ThemeKit;

// The slots share one Hub, the settings store and several static hooks, so what one test changes
// is still there for the next. init() runs before each data row and puts back the three tool
// switches, the recorders and the screen tool's link. The stored pop-up tab,
// HubMenuView::openCount, the theme and the login hooks are not among these, so a test that
// depends on one sets it first, and a test that replaces a hook with its own puts it back.
class TstHubViews : public QObject {
    Q_OBJECT
    Hub &hub = Hub::shared();
    // Page ids in the order the recorded start actions ran. The next two hold the pop-up's close
    // requests and the pages it asked to open.
    QStringList m_started;
    int m_closes = 0;
    QList<HubPage> m_opened;

    // The pop-up has no parent, so the caller owns it and each test wraps it in a unique_ptr. Its
    // two callbacks record and do nothing else: after a "close" the view still exists and can be
    // examined further.
    HubMenuView *popup() {
        return new HubMenuView(
            hub, [this] { ++m_closes; }, [this](HubPage p) { m_opened << p; });
    }
    // Finds the first button below root whose object name or full text equals name. The text is
    // matched exactly, so a trailing "…" or an "&" has to be given too. Returns null when there is
    // none.
    static QAbstractButton *buttonNamed(QWidget *root, const QString &name) {
        for (auto *b : root->findChildren<QAbstractButton *>())
            if (b->objectName() == name || b->text() == name) return b;
        return nullptr;
    }

private slots:
    // Runs once, before the first init(), so the recorders are already in place when init() turns
    // the tools on and no real tool is started.
    void initTestCase() {
        // The tools themselves are not under test here: their start is recorded.
        for (HubPage page : {HubPage::calendar, HubPage::email, HubPage::screen})
            hub.setToolActions(page, {[this, page] { m_started << id(page); }, [](bool) {}});
        // A fixed number of open mails, so that the badge does not depend on stored mail. badge()
        // replaces it and sets it back to 3.
        HubMenuView::openCount = [] { return 3; };
    }
    // The order matters: the tools have to count as able to run before the switches are set,
    // because hub.set() starts nothing on a system where a tool can't work. A test for an older
    // system turns that off again in its own body.
    void init() {
        m_started.clear();
        m_closes = 0;
        m_opened.clear();
        Hub::setAiToolsWorkForTest(true);
        for (HubPage page : {HubPage::calendar, HubPage::email, HubPage::screen})
            hub.set(page, true);
        // Turning a switch on runs the start action even when it was on already, so the loop above
        // has just filled this list. Emptied here, it holds what the test itself starts.
        m_started.clear();
        // A default link drops the callbacks of the test before, which may capture that test's
        // local variables.
        ScreenToolLink::shared() = ScreenToolLink{};
    }

    // An invalid QVariant stands for a key that was never stored. The last row shows that the
    // match is exact: "Email" is not "email", so the pop-up falls back to the school tab.
    void popupTabIsRemembered_data() {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("mail");
        QTest::newRow("nothing") << QVariant() << false;
        QTest::newRow("email") << QVariant(QStringLiteral("email")) << true;
        QTest::newRow("school") << QVariant(QStringLiteral("school")) << false;
        QTest::newRow("other text") << QVariant(QStringLiteral("Email")) << false;
    }
    // The store is prepared before the pop-up is built, because the new view is expected to show
    // the stored tab at once.
    void popupTabIsRemembered() {
        QFETCH(QVariant, stored);
        QFETCH(bool, mail);
        if (stored.isValid())
            Platform::Defaults::setValue(HubMenuView::tabKey, stored);
        else
            Platform::Defaults::remove(HubMenuView::tabKey);
        hub.set(HubPage::calendar, false); // the note, not the school card
        hub.set(HubPage::email, false);
        std::unique_ptr<HubMenuView> view(popup());
        QCOMPARE(view->tab() == HubMenuView::MenuTab::email, mail);
        QVERIFY(
            view->tabButton(mail ? HubMenuView::MenuTab::email : HubMenuView::MenuTab::school)->isChecked());
        // Choosing the other tab is kept for the next opening; the pop-up stays open.
        const auto other = mail ? HubMenuView::MenuTab::school : HubMenuView::MenuTab::email;
        // For the row "nothing", mail is false, so the click goes to the email tab and the store
        // must then hold the raw text of that tab.
        view->tabButton(other)->click();
        QCOMPARE(Platform::Defaults::value(HubMenuView::tabKey).toString(), HubMenuView::raw(other));
        QCOMPARE(m_closes, 0);
        // The first pop-up is still alive here. The second can know the choice from the store
        // alone, which is what a later opening relies on.
        std::unique_ptr<HubMenuView> again(popup());
        QVERIFY(again->tab() == other);
    }

    // Each row ties a stored tab to the note it shows while its tool is off and to the page id of
    // that tool. The tab "school" belongs to the page "calendar", while for mail both are "email".
    void turnOnKeepsPopupOpen_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("page");
        QTest::newRow("school") << "school"
                                << "Bellquill is turned off."
                                << "calendar";
        QTest::newRow("mail") << "email"
                              << "Inkwren is turned off."
                              << "email";
    }
    // The tool is turned off before the pop-up is built, so the tab opens on the note with its
    // Turn On button. The test then follows one click through the hub's switch, the start action
    // and the content of the open tab.
    void turnOnKeepsPopupOpen() {
        QFETCH(QString, tab);
        QFETCH(QString, note);
        QFETCH(QString, page);
        Platform::Defaults::setValue(HubMenuView::tabKey, tab);
        hub.set(*hubPageFromId(page), false);
        std::unique_ptr<HubMenuView> view(popup());
        QCOMPARE(view->tabContent()->accessibleName(), note);
        buttonNamed(view->tabContent(), QStringLiteral("Turn On"))->click();
        // Lets work queued by the click run, so that the checks below see the tab's new content.
        QCoreApplication::processEvents();
        QVERIFY(hub.isOn(*hubPageFromId(page)));
        // Exactly one start: turning the tool off above recorded nothing, and the click must not
        // start it twice.
        QCOMPARE(m_started, QStringList{page});
        QCOMPARE(m_closes, 0);
        QVERIFY(view->tabContent()->accessibleName() != note); // the tool's card took the note's place
    }

    // The mail switch is still on from init() and openCount still gives 3, yet the badge must be 0
    // and the screen row absent: where the tools can't run, that outweighs both. The flag is set
    // before the pop-up is built.
    void mailTabOnOlderSystem() {
        Hub::setAiToolsWorkForTest(false);
        Platform::Defaults::setValue(HubMenuView::tabKey, QStringLiteral("email"));
        std::unique_ptr<HubMenuView> view(popup());
        QCOMPARE(view->tabContent()->accessibleName(), QStringLiteral("Inkwren needs a newer system."));
        QCOMPARE(view->badge(), 0);
        QVERIFY(!view->screenRow());
        buttonNamed(view->tabContent(), QStringLiteral("Learn More"))->click();
        // Learn More leads to the tool's own page, which explains the need for a newer system, and
        // not to the settings.
        QCOMPARE(m_opened, QList<HubPage>{HubPage::email});
    }

    // In the last row 5 mails are open but the mail tool is off, so the badge shows 0: the switch
    // counts before the number.
    void badge_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("mailOn");
        QTest::addColumn<int>("shown");
        QTest::newRow("three open") << 3 << true << 3;
        QTest::newRow("one open") << 1 << true << 1;
        QTest::newRow("none open") << 0 << true << 0;
        QTest::newRow("mail off") << 5 << false << 0;
    }
    void badge() {
        QFETCH(int, count);
        QFETCH(bool, mailOn);
        QFETCH(int, shown);
        // The count is captured by value, since the hook is a static that outlives this row's
        // local variables.
        HubMenuView::openCount = [count] { return count; };
        hub.set(HubPage::email, mailOn);
        // The school tab is chosen and its tool turned off, so the badge is read while the mail
        // tab is in the background and the school tab shows a mere note.
        Platform::Defaults::setValue(HubMenuView::tabKey, QStringLiteral("school"));
        hub.set(HubPage::calendar, false);
        std::unique_ptr<HubMenuView> view(popup());
        QCOMPARE(view->badge(), shown);
        HubMenuView::openCount = [] { return 3; };
    }

    // The caption column also decides how the row is set up: the test takes a caption with "isn’t
    // available" as a shortcut that could not be registered.
    void screenRow_data() {
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<QString>("caption");
        QTest::newRow("shortcut") << "Alt Space"
                                  << "Works in any app, or click here";
        QTest::newRow("no shortcut") << ""
                                     << "Click to look at your screen and ask";
        // The desktop owns the keys: no key cap, the row says so and still opens the panel.
        QTest::newRow("shortcut not registered") << "Alt Space"
                                                 << "Alt Space isn’t available. Change it in Settings.";
    }
    void screenRow() {
        QFETCH(QString, shortcut);
        QFETCH(QString, caption);
        int opens = 0;
        // For "Works in any app, or click here" this is true, and shortcutUnavailable gives an
        // empty text, meaning no problem. For the third row it is false, and the hook gives the
        // caption itself, which the row must show word for word.
        const bool registered = !caption.contains(QStringLiteral("isn’t available"));
        ScreenToolLink::shared().shortcutLabel = [shortcut] { return shortcut; };
        ScreenToolLink::shared().shortcutUnavailable = [registered, caption] {
            return registered ? QString() : caption;
        };
        const auto back = qScopeGuard([] { ScreenToolLink::shared().shortcutUnavailable = nullptr; });
        // The check runs inside the callback because the order can be seen only at that moment:
        // afterwards the close and the opening have both happened. A failed QCOMPARE here leaves
        // the lambda, not the test, so opens stays 0 and the count below fails as well.
        ScreenToolLink::shared().open = [&opens, this] {
            QCOMPARE(m_closes, 1); // the pop-up goes first
            ++opens;
        };
        hub.set(HubPage::calendar, false);
        std::unique_ptr<HubMenuView> view(popup());
        QVERIFY(view->screenRow());
        QCOMPARE(view->screenCaption(), caption);
        // The label hook still gives "Alt Space" in the third row, so an empty key here shows that
        // the row drops the key cap on account of the problem text.
        QCOMPARE(view->screenKey(), registered ? shortcut : QString());
        QCOMPARE(view->screenRow()->findChildren<QWidget *>().size() > 0, true);
        view->screenRow()->click();
        QCOMPARE(opens, 1);
        // The same view is used on purpose: the row has to go from an open pop-up, after pending
        // events have run, without a new one being built.
        hub.set(HubPage::screen, false);
        QCoreApplication::processEvents();
        QVERIFY(!view->screenRow()); // follows the switch while open
    }

    // The header's button leads to home and the footer's Settings to the settings page, in the
    // order clicked. Website and Quit are checked for being there and are not clicked.
    void footerAndHeader() {
        hub.set(HubPage::calendar, false);
        std::unique_ptr<HubMenuView> view(popup());
        view->openAppButton()->click();
        view->footerButton(QStringLiteral("Settings"))->click();
        QCOMPARE(m_opened, (QList<HubPage>{HubPage::home, HubPage::settings}));
        QVERIFY(view->footerButton(QStringLiteral("Website")));
        QVERIFY(view->footerButton(QStringLiteral("Quit")));
    }

    void settingsLook() {
        std::unique_ptr<SettingsPage> page(new SettingsPage(hub));
        QCOMPARE(page->appearancePicker()->current(), 0); // Dark
        QVERIFY(page->swatches().first()->ringed());      // Lime
        // Sends the picker's own signal in place of a mouse click, which tests how the page
        // answers a choice: entry 1 is Light, and it must reach both the theme and the store.
        emit page->appearancePicker()->chosen(1);
        QVERIFY(Theme::shared().appearance() == ThemeAppearance::Light);
        QCOMPARE(Platform::Defaults::value(Theme::appearanceKey).toString(), QStringLiteral("light"));
        page->swatches().at(2)->click();
        // The ring has to move, not be added: swatch 2 gains it and the first loses it.
        QVERIFY(page->swatches().at(2)->ringed());
        QVERIFY(!page->swatches().first()->ringed());
        QCOMPARE(Platform::Defaults::value(Theme::accentKey).toString(), QStringLiteral("sky"));
        QCOMPARE(page->swatches().at(2)->accessibleName(), QStringLiteral("Sky accent"));
        // The theme is shared, so the later tests need Dark and Lime back. The change comes from
        // outside the page, so the check below also shows that the picker follows the theme.
        Theme::shared().setAppearance(ThemeAppearance::Dark);
        Theme::shared().setAccent(ThemeAccent::Lime);
        QCOMPARE(page->appearancePicker()->current(), 0);
    }

    // The look by keyboard alone: Tab stops once in each picker, on the choice; the arrows choose.
    // Each choice reads as an option of a group named by its label.
    void settingsLookByKeyboard_data() {
        // "to" is the index of the expected option, counted from the start at 0. Right gives 1,
        // End gives the last of the appearances, 2, and Left from 0 goes round to the last accent,
        // 4.
        QTest::addColumn<bool>("accent");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("appearance, Right") << false << int(Qt::Key_Right) << 1;
        QTest::newRow("appearance, End") << false << int(Qt::Key_End) << 2;
        QTest::newRow("accent, Right") << true << int(Qt::Key_Right) << 1;
        QTest::newRow("accent, Left round to the last") << true << int(Qt::Key_Left) << 4;
    }
    void settingsLookByKeyboard() {
        QFETCH(bool, accent);
        QFETCH(int, key);
        QFETCH(int, to);
        // A guard, because a failed check returns early and the next row has to start from the
        // first option again.
        const auto back = qScopeGuard([] {
            Theme::shared().setAppearance(ThemeAppearance::Dark);
            Theme::shared().setAccent(ThemeAccent::Lime);
        });
        SettingsPage page(hub);
        page.resize(900, 700);
        page.show();
        page.activateWindow();
        // Key focus needs an active window; without this wait, setFocus() and the hasFocus() check
        // below would not be dependable.
        QVERIFY(QTest::qWaitForWindowActive(&page, HvnTest::deadlineMs()));
        QList<QAbstractButton *> options;
        // Both pickers become one list of buttons in display order, so the same checks serve
        // swatches and segments alike.
        if (accent) {
            for (AccentSwatch *s : page.swatches())
                options << s;
        } else {
            for (int tag : page.appearancePicker()->tags())
                options << page.appearancePicker()->segment(tag);
        }
        // The options' shared parent is what a screen reader announces as the group, so it must
        // carry the role and the label.
        QAccessibleInterface *group = QAccessible::queryAccessibleInterface(options.first()->parentWidget());
        QCOMPARE(group->role(), QAccessible::Grouping);
        QCOMPARE(group->text(QAccessible::Name),
                 accent ? QStringLiteral("Accent") : QStringLiteral("Appearance"));
        // One stop, on the choice (the first, Dark and Lime).
        int stops = 0;
        for (QAbstractButton *b : options)
            stops += (b->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        QCOMPARE(stops, 1);
        QVERIFY(options.first()->focusPolicy() & Qt::TabFocus);
        // The key is sent to the option that holds the focus, as it would be for someone who
        // reached the picker with Tab.
        options.first()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(options.first(), Qt::Key(key));
        if (accent)
            QVERIFY(Theme::shared().accent() == allThemeAccents().at(to));
        else
            QVERIFY(Theme::shared().appearance() == allThemeAppearances().at(to));
        QVERIFY(options.at(to)->hasFocus());
        // The stop moves with the choice. After End in the appearance picker, option 2 is checked
        // and takes Tab, while 0 and 1 are neither checked nor reachable by Tab. Leaving and
        // coming back with Tab therefore lands on the choice.
        for (int i = 0; i < options.size(); ++i) {
            QAccessibleInterface *read = QAccessible::queryAccessibleInterface(options.at(i));
            QCOMPARE(read->role(), QAccessible::RadioButton);
            QCOMPARE(bool(read->state().checked), i == to);
            QCOMPARE(bool(options.at(i)->focusPolicy() & Qt::TabFocus), i == to);
        }
    }

    // The pop-up's tabs by keyboard: the arrows and Ctrl+Tab choose; the keyboard stays on the tab
    // row, which the pop-up makes anew.
    void popupTabsByKeyboard_data() {
        // There are two tabs and the test starts on school, so each key must end on email.
        // Ctrl+PgUp gets there by going back past the first tab and round to the last.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::newRow("Right") << int(Qt::Key_Right) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier);
    }
    void popupTabsByKeyboard() {
        QFETCH(int, key);
        QFETCH(int, mods);
        // With no stored tab the pop-up opens on school, whatever an earlier test left in the
        // store.
        Platform::Defaults::remove(HubMenuView::tabKey);
        std::unique_ptr<HubMenuView> view(popup());
        view->show();
        view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view.get(), HvnTest::deadlineMs()));
        // This pointer is used up to the key press and not after it, because the choice replaces
        // the tab row and its buttons. The checks below ask the view for the button again.
        QAbstractButton *school = view->tabButton(HubMenuView::MenuTab::school);
        QVERIFY(school->focusPolicy() & Qt::TabFocus);
        QVERIFY(!(view->tabButton(HubMenuView::MenuTab::email)->focusPolicy() & Qt::TabFocus));
        school->setFocus(Qt::TabFocusReason);
        QTest::keyClick(school, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QVERIFY(view->tab() == HubMenuView::MenuTab::email);
        // Waits, since the focus may reach the new row's button a little later. The button is
        // looked up anew on each try.
        QTRY_VERIFY(view->tabButton(HubMenuView::MenuTab::email)->hasFocus());
        QVERIFY(view->tabButton(HubMenuView::MenuTab::email)->isChecked());
        QCOMPARE(m_closes, 0);
    }

    // One page stays open while the switch is changed from both sides: a click must reach the hub
    // and the store, and a change in the hub must reach the switch.
    void settingsSwitchesActLive() {
        std::unique_ptr<SettingsPage> page(new SettingsPage(hub));
        Switch *mail = page->toolSwitch(HubPage::email);
        QVERIFY(mail->isChecked());
        mail->click();
        QVERIFY(!hub.isOn(HubPage::email));
        QCOMPARE(Platform::Defaults::value(QStringLiteral("hubOn-email")).toBool(), false);
        hub.set(HubPage::email, true); // from elsewhere (the pop-up's Turn On)
        QVERIFY(mail->isChecked());
        // One start for the whole sequence: turning off records none, and the switch that follows
        // the hub must not set it on a second time.
        QCOMPARE(m_started, QStringList{QStringLiteral("email")});
        QVERIFY(!page->toolsNote());

        // A page built now has to lock the switches of the two tools that can't run and leave the
        // school tool's alone. The note names just those two.
        Hub::setAiToolsWorkForTest(false);
        std::unique_ptr<SettingsPage> older(new SettingsPage(hub));
        QVERIFY(!older->toolSwitch(HubPage::email)->isEnabled());
        QVERIFY(!older->toolSwitch(HubPage::screen)->isEnabled());
        QVERIFY(older->toolSwitch(HubPage::calendar)->isEnabled());
        QCOMPARE(older->toolsNote()->fullText(), QStringLiteral("Inkwren and Glintara need a newer system."));
    }

    void loginItem_data() {
        QTest::addColumn<bool>("refuse");
        QTest::newRow("allowed") << false;
        QTest::newRow("refused") << true;
    }
    // The two hooks stand in for the system's login setting, with the local variable as its state,
    // so both outcomes can be tested without touching a real autostart entry.
    void loginItem() {
        QFETCH(bool, refuse);
        bool system = false;
        SettingsPage::loginIsOn = [&system] { return system; };
        // An empty result means the change was made; a text is the reason for a refusal, to be
        // shown to the user. When refused, the state stays false.
        SettingsPage::loginSet = [&system, refuse](bool on) -> std::optional<QString> {
            if (refuse) return HubLoginItem::refusal;
            system = on;
            return std::nullopt;
        };
        std::unique_ptr<SettingsPage> page(new SettingsPage(hub));
        QVERIFY(!page->loginSwitch()->isChecked());
        page->loginSwitch()->click();
        // After a refusal the switch must return to off, so that it shows what the system holds
        // and not what was asked for.
        QCOMPARE(page->loginSwitch()->isChecked(), !refuse);
        // The page is never shown, so isVisible() would be false for each of its widgets.
        // isVisibleTo() tells whether the note would appear along with the page.
        QCOMPARE(page->loginNote()->isVisibleTo(page.get()), refuse);
        if (refuse) QCOMPARE(page->loginNote()->fullText(), HubLoginItem::refusal);
        // A new visit reads the system again and has no note.
        std::unique_ptr<SettingsPage> again(new SettingsPage(hub));
        QCOMPARE(again->loginSwitch()->isChecked(), !refuse);
        QVERIFY(!again->loginNote()->isVisibleTo(again.get()));
        // The hooks above refer to a local variable that ends with this function, so the real ones
        // go back in before it returns.
        SettingsPage::loginIsOn = [] { return HubLoginItem::isOn(); };
        SettingsPage::loginSet = [](bool on) { return HubLoginItem::set(on); };
    }

    // The real autostart entry in the fresh home: written when allowed; where the system refuses
    // (its autostart folder can't be made), the switch goes back and the red sentence shows.
    void loginItemOnDisk_data() {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("allowed") << false;
        QTest::newRow("refused") << true;
    }
    // The same two outcomes as in loginItem(), but through the real hooks and a real file, with
    // the refusal brought about on disk.
    void loginItemOnDisk() {
        QFETCH(bool, blocked);
        const QString entry = Platform::LoginItem::desktopFilePath();
        const QString folder = QFileInfo(entry).path();
        // The path may hold a folder from the row before or a plain file, and each needs its own
        // call to go. After both, the login item is off and nothing is in the way.
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        // A plain file where the folder belongs makes creating the folder fail, even for a user
        // with full rights, which a read-only folder would not ensure. The file is closed at the
        // end of the block, before the page tries to write.
        if (blocked) {
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a folder");
        }
        std::unique_ptr<SettingsPage> page(new SettingsPage(hub));
        QVERIFY(!page->loginSwitch()->isChecked());
        page->loginSwitch()->click();
        QCOMPARE(page->loginSwitch()->isChecked(), !blocked);
        QCOMPARE(QFileInfo(entry).isFile(), !blocked);
        QCOMPARE(page->loginNote()->isVisibleTo(page.get()), blocked);
        if (blocked) {
            // What a student can do about it on this system: there is no Applications folder to move to.
            QCOMPARE(page->loginNote()->fullText(),
                     QStringLiteral("The system didn’t allow that. Check that your autostart folder "
                                    "(~/.config/autostart) can be written and try again."));
            // Both colours are resolved against the same widget, so the comparison holds in
            // whichever appearance is current.
            QCOMPARE(page->loginNote()->color().resolve(page->loginNote()),
                     SystemColor::red().resolve(page->loginNote()));
            // Removes the blocking file, so that later tests can use the autostart folder.
            QFile::remove(folder);
            return;
        }
        QVERIFY(HubLoginItem::isOn());
        // The way back: the entry was just written, and a second click has to take it away without
        // a note.
        page->loginSwitch()->click();
        QVERIFY(!page->loginSwitch()->isChecked());
        QVERIFY(!HubLoginItem::isOn());
        QVERIFY(!page->loginNote()->isVisibleTo(page.get()));
    }

    // The rows sit on both sides of each step: 535 still gives one column and 536 gives two; 811
    // gives two and 812 gives three. Below the first step there is no lower limit: 259 is one
    // column, not none.
    void homeColumns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("one narrow") << 259 << 1;
        QTest::newRow("one") << 535 << 1;
        QTest::newRow("two") << 536 << 2;
        QTest::newRow("two wide") << 811 << 2;
        QTest::newRow("three") << 812 << 3;
    }
    // Checks the sum by itself and then the laid-out page, where margins and the scroll bar could
    // shift a step by some pixels.
    void homeColumns() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(HomePage::columnsFor(width), columns);
        HomePage page(hub);
        // 72 is what the page needs beside the cards. For 536 the page becomes 608 wide; if the
        // viewport is then 10 narrower than the page, the second resize makes it 618, and the
        // cards get their 536.
        page.resize(width + 72, 760);
        page.show();
        QCoreApplication::processEvents();
        // The scroll bar takes its share: give the cards exactly `width`.
        page.resize(width + 72 + page.width() - page.viewport()->width(), 760);
        QCoreApplication::processEvents();
        QCOMPARE(page.columns(), columns);
        // One card per cell, left to right, then down.
        const QList<ToolCard *> cards = page.cards();
        // Each card is compared with the one before. With 2 columns, card 1 (1 % 2 = 1) must lie
        // to the right of card 0 at the same height, and card 2 (2 % 2 = 0) must lie lower. With
        // one column the remainder is 0 each time, so each card goes below the last.
        for (int i = 1; i < cards.size(); ++i) {
            const QPoint a = cards[i - 1]->pos(), b = cards[i]->pos();
            if (i % columns)
                QVERIFY(b.x() > a.x() && b.y() == a.y());
            else
                QVERIFY(b.y() > a.y());
        }
    }

    // "works" says whether the AI tools can run here. The school tool doesn't depend on it, so its
    // card still reads "On". In the last row the mail switch is on too, but the chip gives the
    // reason it can't run and the card can't be opened.
    void homeCards_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("works");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<bool>("openable");
        QTest::newRow("school on") << "calendar" << true << true << "On" << true;
        QTest::newRow("school off") << "calendar" << true << false << "Off" << true;
        QTest::newRow("school, older system") << "calendar" << false << true << "On" << true;
        QTest::newRow("mail on") << "email" << true << true << "On" << true;
        QTest::newRow("screen off") << "screen" << true << false << "Off" << true;
        QTest::newRow("mail, older system") << "email" << false << true << "Needs a newer system" << false;
    }
    void homeCards() {
        QFETCH(QString, page);
        QFETCH(bool, works);
        QFETCH(bool, on);
        QFETCH(QString, chip);
        QFETCH(bool, openable);
        Hub::setAiToolsWorkForTest(works);
        const HubPage p = *hubPageFromId(page);
        ToolCard card(hub, p);
        // The card exists already and init() left the switch on, so the "off" rows show that the
        // chip changes on a living card.
        hub.set(p, on); // follows the switch without being rebuilt
        // Setting the switch on has recorded a start. Cleared here, the list can show that the
        // Open button adds none.
        m_started.clear();
        QCOMPARE(card.chip()->text(), chip);
        QCOMPARE(card.chip()->lit(), chip == QLatin1String("On"));
        QCOMPARE(card.openButton()->isEnabled(), openable);
        // The current page belongs to the shared hub, so it is set to home first. A click on a
        // disabled button does nothing, and the page must then still be home.
        hub.setPage(HubPage::home);
        card.openButton()->click();
        QVERIFY(hub.page() == (openable ? p : HubPage::home));
        QCOMPARE(hub.isOn(p), on); // opening neither starts the tool nor changes its switch
        QVERIFY(m_started.isEmpty());
    }

    // Follows the screen tool's page from off to on, then through a shortcut that fails and
    // recovers, and compares the mail page with it at the end. The callbacks hold references to
    // local variables; init() clears the link before the next test uses it.
    void toolPages() {
        QStringList calls;
        auto &link = ScreenToolLink::shared();
        link.open = [&calls] { calls << "open"; };
        link.openTodos = [&calls] { calls << "todos"; };
        link.openSettings = [&calls] { calls << "settings"; };
        // Turned off before the page is built, so that the switch and the button row start in
        // their off state and the click has something to change.
        hub.set(HubPage::screen, false);
        std::unique_ptr<ToolPage> screen(ToolPage::screen(hub));
        QVERIFY(!screen->toggle()->isChecked());
        QVERIFY(!screen->buttonRow()->isEnabled());
        screen->toggle()->click();
        QVERIFY(hub.isOn(HubPage::screen));
        QCOMPARE(m_started, QStringList{QStringLiteral("screen")});
        QVERIFY(screen->buttonRow()->isEnabled());
        for (const QString &b : {"Look at My Screen", "To-dos", "Settings…"})
            buttonNamed(screen->buttonRow(), b)->click();
        // One call for each button, in the order clicked: no button is wired to another's action.
        QCOMPARE(calls, (QStringList{"open", "todos", "settings"}));
        QCOMPARE(
            screen->footLine(),
            QStringLiteral("Shortcut: press Alt+Space from any app (you can change it in its Settings)."));
        // Once the tool says its shortcut could not be registered, the line and the blurbs (page
        // and home card) say so instead, and back when it works again.
        QList<std::function<void()>> watchers;
        QString problem;
        link.shortcutUnavailable = [&problem] { return problem; };
        // Stands in for the tool's notice of a change: it keeps each update function for the test
        // to call. The QObject that comes with it is not needed here.
        link.watchShortcut = [&watchers](QObject *, std::function<void()> f) { watchers << std::move(f); };
        const auto unlink = qScopeGuard([&link] {
            link.shortcutUnavailable = nullptr;
            link.watchShortcut = nullptr;
        });
        // Setting problem alone tells nobody. This runs every kept function, as the tool would
        // after trying to register its shortcut.
        const auto changed = [&watchers] {
            for (const auto &f : watchers)
                f();
        };
        // Built after the hooks are in place, so that both can sign up for changes. The page made
        // earlier has no such link and serves below as the model of the normal line.
        std::unique_ptr<ToolPage> watched(ToolPage::screen(hub));
        ToolCard card(hub, HubPage::screen);
        // The page and the card show the same sentence in two places, so they are read as a pair
        // and have to change together.
        const auto blurbs = [&] {
            return QStringList{watched->findChild<QLabel *>(QStringLiteral("blurb"))->text(),
                               card.findChild<QLabel *>(QStringLiteral("blurb"))->text()};
        };
        const QString fixed = blurb(HubPage::screen);
        QVERIFY(fixed.startsWith(QStringLiteral("Press Alt+Space and an assistant looks at your screen")));
        QCOMPARE(blurbs(), (QStringList{fixed, fixed}));
        problem = QStringLiteral("Alt Space isn’t available. Change it in Settings.");
        changed();
        QCOMPARE(watched->footLine(),
                 QStringLiteral("Shortcut: Alt Space isn’t available. Change it in Settings."));
        // The expected text is put together from the normal one: the problem, then a new opening
        // without the shortcut, then the rest of the normal blurb from " to summarize" on. Wording
        // after that point can change without touching the test.
        const QString without = problem + QStringLiteral(" An assistant looks at your screen") +
                                fixed.mid(fixed.indexOf(QStringLiteral(" to summarize")));
        QCOMPARE(blurbs(), (QStringList{without, without}));
        problem.clear();
        changed();
        // Back to exactly the line of the page that never had a problem, so nothing of the warning
        // is left behind.
        QCOMPARE(watched->footLine(), screen->footLine());
        QCOMPARE(blurbs(), (QStringList{fixed, fixed}));
        // Nothing asks for screen access on X11: no note promises a prompt.
        QCOMPARE(screen->notes().size(), 3);
        for (const QString &note : screen->notes())
            QVERIFY2(!note.contains(QStringLiteral("ask once")), qPrintable(note));

        std::unique_ptr<ToolPage> mail(ToolPage::email(hub));
        QCOMPARE(mail->notes().size(), 3);
        QCOMPARE(mail->notes().at(2), screen->notes().at(1)); // the same Claude sentence
        QCOMPARE(mail->buttonRow()->findChildren<QAbstractButton *>().size(), 4);

        // Where the tool can't run, its page has no switch at all, not just a disabled one, and a
        // warning stands there. The three notes remain.
        Hub::setAiToolsWorkForTest(false);
        std::unique_ptr<ToolPage> older(ToolPage::email(hub));
        QVERIFY(!older->toggle());
        QCOMPARE(older->warning()->accessibleName(),
                 QStringLiteral("Inkwren needs a newer system. Bellquill works on this computer."));
        QCOMPARE(older->notes().size(), 3);
    }

    // A screen reader tells every control of the hub's pages and pop-up apart, and reads a title
    // with "&" whole; such a title takes no Alt key as a mnemonic ("& " would take Alt+Space).
    void pagesReadByScreenReader_data() {
        QTest::addColumn<QString>("page");
        for (const char *page : {"home", "email", "screen", "settings", "pop-up"})
            QTest::newRow(page) << page;
    }
    // Each view is built with as many of its controls as possible, then all of them are checked
    // together, so a control without a name of its own shows up with the rest in one message.
    void pagesReadByScreenReader() {
        QFETCH(QString, page);
        ScreenToolLink::shared().shortcutLabel = [] { return QStringLiteral("Alt Space"); };
        hub.set(HubPage::calendar, false); // the pop-up's school tab: a note, not the school tool
        // The update controls come into the settings page through this hook. Without it the page
        // would be checked without them.
        SettingsPage::updateSection = [](QWidget *parent) { return new UpdateSettings(parent); };
        const auto back = qScopeGuard([] { SettingsPage::updateSection = {}; });
        std::unique_ptr<QWidget> view;
        if (page == QLatin1String("home"))
            view.reset(new HomePage(hub));
        else if (page == QLatin1String("email"))
            view.reset(ToolPage::email(hub));
        else if (page == QLatin1String("screen"))
            view.reset(ToolPage::screen(hub));
        else if (page == QLatin1String("settings"))
            view.reset(new SettingsPage(hub));
        else
            view.reset(popup());
        view->resize(1000, 800);
        const QStringList faults = AccessibleNames::faults(view.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // A view without controls would have no faults either, so this keeps the check above from
        // passing on an empty page.
        QVERIFY(!AccessibleNames::controls(view.get()).isEmpty());
        if (page == QLatin1String("email")) {
            QAbstractButton *sort = buttonNamed(view.get(), QStringLiteral("Sort & Clean Inbox…"));
            QVERIFY(sort);
            QCOMPARE(AccessibleNames::nameOf(sort), QStringLiteral("Sort & Clean Inbox…"));
            QCOMPARE(sort->text(), QStringLiteral("Sort & Clean Inbox…"));
            // An unescaped "&" in a button's text makes Qt set an Alt shortcut for the character
            // after it. An empty shortcut shows that the title was kept from being read that way.
            QVERIFY(sort->shortcut().isEmpty());
        }
    }

    // Two rules of the hub's switches: how a stored value is read, and when setting one starts a
    // tool. In the first, a stored text counts as on even if it says "no", while a stored false
    // counts as off.
    void switchesStoreAndReadBack() {
        // Never set in this run, so read from the store: a text there reads as on.
        Platform::Defaults::setValue(QStringLiteral("hubOn-home"), QStringLiteral("no"));
        QVERIFY(hub.isOn(HubPage::home));
        Platform::Defaults::setValue(QStringLiteral("hubOn-home"), false);
        QVERIFY(!hub.isOn(HubPage::home));
        Hub::setAiToolsWorkForTest(false);
        // The switch was on already, and for a tool that can run that would still record a start,
        // as the school tool shows below. The empty list is therefore due to the system flag
        // alone.
        hub.set(HubPage::email, true); // stored, but no tool starts where it can't run
        QVERIFY(m_started.isEmpty());
        hub.set(HubPage::calendar, true);
        QCOMPARE(m_started, QStringList{QStringLiteral("calendar")});
    }

    // Home and the settings' update line name one version: the installed manifest's, else (a run
    // from the build tree, as here) the build's.
    void oneVersion() {
        const QString version = Updater::shared().current();
        QCOMPARE(version, Updater::buildVersion());
        HomePage home(hub);
        QStringList eyebrows;
        for (const auto *e : home.findChildren<Eyebrow *>())
            eyebrows << e->text();
        QVERIFY2(eyebrows.contains("VERSION " + version), qPrintable(eyebrows.join(", ")));
        // The hook is needed while the page is being built and is cleared right after, so the
        // pages of other tests come without the update section.
        SettingsPage::updateSection = [](QWidget *parent) { return new UpdateSettings(parent); };
        std::unique_ptr<SettingsPage> settings(new SettingsPage(hub));
        SettingsPage::updateSection = {};
        const auto *section = settings->findChild<UpdateSettings *>();
        QVERIFY(section);
        // The ". " after the number matters: without it, a version 1.2 would also match a line
        // that says 1.20.
        QVERIFY2(section->statusText().startsWith("Version " + version + ". "),
                 qPrintable(section->statusText()));
    }
};

// Makes the application object the widgets need, then runs initTestCase() and the test slots in
// the order they are declared.
QTEST_MAIN(TstHubViews)
#include "tst_hub_views.moc"
