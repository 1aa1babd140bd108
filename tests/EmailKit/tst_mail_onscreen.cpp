// The "On screen" side of the mail card under Xvfb: one screen per reading state, the footer's
// label, the reset when the state or tab changes, the reply choice and preview, and a real
// reading of another client's window with the basic brain ending in the X clipboard.
#include "AccessibleNames.h"
#include "EmailKit/Brain/BasicBrain.h"
#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/CardButton.h"
#include "EmailKit/Screens/CardField.h"
#include "EmailKit/Screens/CardFooter.h"
#include "EmailKit/Screens/CardHeader.h"
#include "EmailKit/Screens/CardTabButton.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/LineText.h"
#include "EmailKit/Screens/OnScreenView.h"
#include "EmailKit/Screens/OptionRow.h"
#include "MailCardFixture.h"
#include "ScreenKit/ScreenClient.h"
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/Theme.h"
#include "servers/Deadline.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>

using namespace EmailKit;
using State = ScreenHelper::State;
using Page = OnScreenView::Page;

namespace {

// Both members are callbacks. The first builds fresh settings with only the signing name filled
// in, and the other fields keep their defaults. The second is a coroutine that awaits nothing, so
// it finishes without suspending and hands over a new brain on each call.
ScreenHelper::Room basicRoom() {
    return {[] {
                Settings s;
                s.signName = QStringLiteral("Ana");
                return s;
            },
            []() -> QCoro::Task<std::unique_ptr<Brain>> { co_return std::make_unique<BasicBrain>(); }};
}

// Builds the value that State::done() carries. The default sender and subject suit tests that
// don't look at them, while previewToLine passes its own, empty ones included. An empty reply list
// is a valid argument and gives the case where only "Other" is offered.
ScreenEmail email(QList<Reply> replies, QString from = QStringLiteral("Ms Rivera"),
                  QString subject = QStringLiteral("Field trip form")) {
    return {true, std::move(from), std::move(subject), QStringLiteral("The form is due Friday."),
            std::move(replies)};
}

// The order matters, because tests use the positions as choices: 0 is "Yes", 1 is "Ask", and the
// view's own "Other" row follows as 2. The texts differ too, so a draft filled from the wrong
// reply is noticed.
const QList<Reply> twoReplies{{QStringLiteral("Yes"), QStringLiteral("Hi Ms Rivera,\nI will bring it.\nAna")},
                              {QStringLiteral("Ask"), QStringLiteral("Can I bring it Monday?")}};

// What another client reads from the X clipboard, without blocking this one (which owns it).
QString xclipboard() {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    // Waits in steps of 50 ms, at most 100 times, so about 5 seconds. qWait keeps this process's
    // event loop running, which it needs to answer xclip's request for the selection; a blocking
    // wait would leave both sides waiting for each other. If xclip can't start, the state is
    // NotRunning at once and the result is an empty string.
    for (int i = 0; i < 100 && xclip.state() != QProcess::NotRunning; ++i)
        QTest::qWait(50);
    // Nothing is trimmed, so callers can compare trailing blanks and line breaks exactly.
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

// Clicks near the top left corner, where mouseClick without a position would take the centre. The
// widget must be more than 5 pixels wide and high, or the point falls outside it.
void click(QWidget *w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
}

} // namespace

// Tests set the helper's state directly and read the view straight afterwards, so they rely on the
// view following a state change before setState() returns. Only realReadingToClipboard lets the
// helper go through a whole reading. A helper is declared before the view or card that refers to
// it, and is therefore destroyed after it. Slots ending in _data supply the rows for the slot of
// the same name.
class TstMailOnScreen : public QObject {
    Q_OBJECT

private slots:
    // Takes one view through the states in turn, so each check also shows that the page before it
    // has been replaced.
    void eachStateShowsItsScreen() {
        ScreenHelper helper(basicRoom());
        int settingsOpened = 0, closed = 0;
        // The close action comes first and the settings action second. Both are plain callbacks
        // without arguments, so swapping them would still compile; the two counters tell them
        // apart. The counters are captured by reference and so must be declared before the view.
        OnScreenView view(
            helper, [&] { ++closed; }, [&] { ++settingsOpened; });
        view.show();
        // No state has been set yet: a new helper starts the view on the intro page.
        QCOMPARE(view.page(), Page::intro);
        QVERIFY(view.pageWidget(Page::intro)->isVisible());
        QCOMPARE(view.readButton()->text(), QStringLiteral("Read email"));
        QCOMPARE(view.footer(Page::intro)->sourceLabel()->toolTip(),
                 QStringLiteral("Works with any email, including school email"));

        helper.setState(State::needsPermission());
        QCOMPARE(view.page(), Page::permission);
        // What gives access here (an X11 display), and no button to settings that don't exist.
        QCOMPARE(view.permissionSteps().size(), 2);
        QVERIFY(view.permissionSteps()[0]->text().contains(QStringLiteral("<b>XWayland</b>")));
        QVERIFY(view.permissionSteps()[1]->text().contains(QStringLiteral("<b>QT_QPA_PLATFORM=xcb</b>")));
        QStringList buttons;
        // findChildren also returns buttons that are hidden, so they are filtered out. isVisibleTo
        // asks whether a button would show if the page did, which leaves out buttons hidden on
        // purpose without depending on the window itself.
        for (QAbstractButton *b : view.pageWidget(Page::permission)->findChildren<QAbstractButton *>())
            if (b->isVisibleTo(view.pageWidget(Page::permission))) buttons << b->text();
        QVERIFY(buttons.contains(QStringLiteral("Check again")));
        QVERIFY2(!buttons.contains(QStringLiteral("Open Settings")), qPrintable(buttons.join(" | ")));
        // The page left behind must really be hidden, not just stop being the one that page()
        // reports.
        QVERIFY(!view.pageWidget(Page::intro)->isVisible());

        helper.setState(State::working(QStringLiteral("Writing replies…")));
        QCOMPARE(view.page(), Page::working);
        QCOMPARE(view.workingText()->text(), QStringLiteral("Writing replies…"));

        helper.setState(State::failed(QStringLiteral("I couldn’t find any words in Mailer.")));
        QCOMPARE(view.page(), Page::failed);
        QCOMPARE(view.failedText()->text(), QStringLiteral("I couldn’t find any words in Mailer."));
        QCOMPARE(view.failedReadButton()->text(), QStringLiteral("Read again"));

        // The gear and the header's close run the card's actions.
        view.footer(Page::failed)->gearButton()->click();
        // click() emits its signal directly, so the counter has already changed here without
        // running the event loop.
        QCOMPARE(settingsOpened, 1);
        view.header(Page::failed)->closeButton()->click();
        QCOMPARE(closed, 1);

        // The arguments are the email, the app it was read from, the brain's name and an optional
        // note. The app's name comes back in the header, so "Mailer" gives "From Mailer".
        helper.setState(
            State::done(email(twoReplies), QStringLiteral("Mailer"), QStringLiteral("Claude"), {}));
        QCOMPARE(view.page(), Page::choose);
        QCOMPARE(view.header(Page::choose)->right(), QStringLiteral("From Mailer"));
    }

    // With no brain the general sentence is expected. The exact name "Claude" gives "Replies by
    // Claude", and the other names are put after "Read on this computer · ". The comparison is
    // case-sensitive, which is why "claude" lands in the last group.
    void footerLabel_data() {
        QTest::addColumn<std::optional<QString>>("brain");
        QTest::addColumn<QString>("label");
        // The optional is spelled out because a row's value must have exactly the type declared
        // for its column.
        QTest::newRow("none") << std::optional<QString>() << "Works with any email, including school email";
        QTest::newRow("Claude") << std::optional<QString>(QStringLiteral("Claude")) << "Replies by Claude";
        QTest::newRow("claude in another case")
            << std::optional<QString>(QStringLiteral("claude")) << "Read on this computer · claude";
        QTest::newRow("basic") << std::optional<QString>(BasicBrain::displayName)
                               << "Read on this computer · Basic (no AI)";
    }
    void footerLabel() {
        QFETCH(std::optional<QString>, brain);
        QFETCH(QString, label);
        QCOMPARE(OnScreenView::footerLabel(brain), label);
    }

    void noteShowsInRed() {
        ScreenHelper helper(basicRoom());
        OnScreenView view(helper);
        view.show();
        // The fourth argument of done() is the note. The same footer then gets a result without
        // one, so the second half shows that an earlier note doesn't stay behind.
        helper.setState(
            State::done(email(twoReplies), "Mailer", BasicBrain::displayName, QStringLiteral("No AI.")));
        QVERIFY(view.footer(Page::choose)->noteText()->isVisible());
        QCOMPARE(view.footer(Page::choose)->noteText()->text(), QStringLiteral("No AI."));
        helper.setState(State::done(email(twoReplies), "Mailer", BasicBrain::displayName, std::nullopt));
        QVERIFY(!view.footer(Page::choose)->noteText()->isVisible());
    }

    void firstLineIsTheSubtitle_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sub");
        QTest::newRow("greeting and body") << "Hi Ms Rivera,\n  I will bring it.\t\nAna"
                                           << "I will bring it.";
        QTest::newRow("one line") << " Sure thing "
                                  << "Sure thing";
        QTest::newRow("blank") << " \n\t\n"
                               << "";
    }
    void firstLineIsTheSubtitle() {
        QFETCH(QString, text);
        QFETCH(QString, sub);
        ScreenHelper helper(basicRoom());
        OnScreenView view(helper);
        view.show();
        helper.setState(State::done(email({{QStringLiteral("R"), text}}), "Mailer", "Claude", {}));
        // One reply makes two rows, because the view adds its own "Other" row after the replies.
        QCOMPARE(view.optionRows().size(), 2);
        QCOMPARE(view.optionRows()[0]->subText()->text(), sub);
        QCOMPARE(view.optionRows()[1]->title(), QStringLiteral("Other"));
    }

    // Without replies, "Other" is the only row, at position 0, and is selected from the start. The
    // preview stays disabled until the field holds something, and spaces or tabs alone don't
    // count.
    void noRepliesSelectsOther() {
        ScreenHelper helper(basicRoom());
        OnScreenView view(helper);
        view.show();
        helper.setState(State::done(email({}), "Mailer", "Claude", {}));
        QCOMPARE(view.optionRows().size(), 1);
        QVERIFY(view.optionRows()[0]->isSelected());
        QVERIFY(!view.previewButton()->isEnabled());
        view.setOther(QStringLiteral(" \t "));
        QVERIFY(!view.previewButton()->isEnabled());
        // Line breaks count here, but not for the copy button.
        view.setOther(QStringLiteral("\n\n"));
        QVERIFY(view.previewButton()->isEnabled());
        click(view.previewButton());
        QCOMPARE(view.page(), Page::preview);
        // The text reaches the draft untrimmed. The copy button applies a stricter test than the
        // preview button, so this draft can be previewed but not copied.
        QCOMPARE(view.draft(), QStringLiteral("\n\n"));
        QVERIFY(!view.copyButton()->isEnabled());
    }

    // A brain may itself label a reply "Other". That row then has a text field as well as the
    // view's own "Other" row, and both fields show the same text: typing "mine" in the first
    // changes other() and the second field.
    void otherLabelledReplyHasTheField() {
        ScreenHelper helper(basicRoom());
        OnScreenView view(helper);
        view.show();
        helper.setState(
            State::done(email({{QStringLiteral("Other"), QStringLiteral("x")}}), "Mailer", "Claude", {}));
        QCOMPARE(view.otherFields().size(), 2);
        view.otherFields()[0]->editor()->setPlainText(QStringLiteral("mine"));
        QCOMPARE(view.other(), QStringLiteral("mine"));
        QCOMPARE(view.otherFields()[1]->text(), QStringLiteral("mine"));
    }

    void clickingOtherFieldChoosesIt() {
        ScreenHelper helper(basicRoom());
        OnScreenView view(helper);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view, HvnTest::deadlineMs()));
        helper.setState(State::done(email(twoReplies), "Mailer", "Claude", {}));
        click(view.optionRows()[1]);
        QCOMPARE(view.choice(), 1);
        QVERIFY(view.optionRows()[1]->isSelected());
        QVERIFY(!view.optionRows()[0]->isSelected());
        view.activateWindow();
        // A QPlainTextEdit gets its mouse events on its viewport, so the click is sent there and
        // not to the editor. With two replies at 0 and 1, "Other" is choice 2.
        QTest::mouseClick(view.otherFields()[0]->editor()->viewport(), Qt::LeftButton);
        // Retries while events are processed, since the choice may change only after the click has
        // returned.
        QTRY_COMPARE(view.choice(), 2);
        QVERIFY(view.optionRows()[2]->isSelected());
        // Choosing "Other" isn't enough for a preview: its field is still empty.
        QVERIFY(!view.previewButton()->isEnabled());
    }

    // A page that comes up in place of the one with the keyboard takes it on what comes first on
    // it: the keyboard is never left nowhere nor handed to the footer. Return on a reply goes on to
    // the preview.
    void keyboardFollowsThePage() {
        ScreenHelper helper(basicRoom());
        helper.setTab(ScreenHelper::Tab::Screen);
        OnScreenView view(helper);
        view.show();
        view.activateWindow();
        // QApplication::focusWidget() names a widget only while one of the application's windows
        // is active, so the focus checks below would mean nothing without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&view, HvnTest::deadlineMs()));
        view.readButton()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(view.readButton()->hasFocus());

        helper.setState(State::working(QStringLiteral("Reading the email…")));
        // The working page has taken the place of the intro page, whose button had the keyboard.
        // The first control on it is the tab button in its header.
        QCOMPARE(QApplication::focusWidget(),
                 view.header(Page::working)->tabButton(ScreenHelper::Tab::Screen));
        helper.setState(State::done(email(twoReplies), "Mailer", "Claude", {}));
        QCOMPARE(QApplication::focusWidget(), view.optionRows()[0]);
        // Down moves the choice and the keyboard together, from row 0 to row 1, so the Return that
        // follows is sent to the row that is now chosen.
        QTest::keyClick(view.optionRows()[0], Qt::Key_Down);
        QCOMPARE(view.choice(), 1);
        QCOMPARE(QApplication::focusWidget(), view.optionRows()[1]);
        QTest::keyClick(view.optionRows()[1], Qt::Key_Return);
        QCOMPARE(view.page(), Page::preview);
        QCOMPARE(QApplication::focusWidget(), view.editor()->editor());
        QCOMPARE(view.editor()->text(), twoReplies[1].text);
        // The button gets the keyboard first so that leaving the preview again replaces the page
        // that has it. The keyboard then goes to the chosen row, 1, and not to the first row.
        view.backButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(view.backButton(), Qt::Key_Space);
        QCOMPARE(view.page(), Page::choose);
        QCOMPARE(QApplication::focusWidget(), view.optionRows()[1]);
    }

    // The sender is preferred and the subject stands in when the sender is empty. With neither,
    // the whole line is hidden.
    void previewToLine_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("to");
        QTest::newRow("from") << "Ms Rivera"
                              << "Form"
                              << "Ms Rivera";
        QTest::newRow("subject only") << ""
                                      << "Form"
                                      << "Form";
        QTest::newRow("neither") << ""
                                 << ""
                                 << "";
    }
    void previewToLine() {
        QFETCH(QString, from);
        QFETCH(QString, subject);
        QFETCH(QString, to);
        ScreenHelper helper(basicRoom());
        OnScreenView view(helper);
        view.show();
        helper.setState(State::done(email(twoReplies, from, subject), "Mailer", "Claude", {}));
        // Opens the preview by a direct call instead of a click. The choice is the default first
        // reply, which is not empty.
        view.previewAndCopy();
        QCOMPARE(view.toText()->isVisible(), !to.isEmpty());
        QCOMPARE(view.toText()->text(), to);
        // The prefix is kept apart from the text, so text() holds the bare name and the prefix is
        // there even when the line is hidden.
        QCOMPARE(view.toText()->prefix(), QStringLiteral("To: "));
    }

    // Follows one draft through editing, copying, going back and choosing again. The steps build
    // on each other, so their order can't be changed freely.
    void previewEditCopyBack() {
        ScreenHelper helper(basicRoom());
        OnScreenView view(helper);
        view.show();
        helper.setState(State::done(email(twoReplies), "Mailer", "Claude", {}));
        view.setChoice(1);
        click(view.previewButton());
        QCOMPARE(view.page(), Page::preview);
        QCOMPARE(view.editor()->text(), twoReplies[1].text);
        QCOMPARE(view.copyButton()->text(), QStringLiteral("Copy reply"));
        QCOMPARE(view.copyMessage()->text(),
                 QStringLiteral(
                     "You can edit it first. Inkwren doesn’t send this one: you paste it into your email."));

        // The blanks in front and the two line breaks at the end are there to show any trimming on
        // the way to the draft or the clipboard.
        const QString edited = QStringLiteral("  Can I bring it Monday?\n\n");
        view.editor()->editor()->setPlainText(edited);
        QCOMPARE(view.draft(), edited);
        click(view.copyButton());
        QVERIFY(view.isCopied());
        QCOMPARE(view.copyButton()->text(), QStringLiteral("Copied"));
        // The instruction names the app given to State::done(), here "Mailer".
        QCOMPARE(view.copyMessage()->text(),
                 QStringLiteral("Copied! In Mailer, click Reply, then press Ctrl+V to paste it."));
        QCOMPARE(view.copyMessage()->colour(), C::hex(0x89D185));
        // Exactly as edited, blanks and line breaks included, as another client sees it.
        QCOMPARE(xclipboard(), edited);

        // Editing undoes "Copied".
        view.editor()->editor()->insertPlainText(QStringLiteral("x"));
        QVERIFY(!view.isCopied());
        QCOMPARE(view.copyButton()->text(), QStringLiteral("Copy reply"));

        // Back keeps the choice and the edits; only another choice refills the draft.
        const QString kept = view.draft();
        // Makes sure the edited draft differs from the reply; otherwise the checks below couldn't
        // tell a kept draft from a refilled one.
        QVERIFY(kept != twoReplies[1].text);
        click(view.backButton());
        QCOMPARE(view.page(), Page::choose);
        QCOMPARE(view.choice(), 1);
        click(view.previewButton());
        QCOMPARE(view.draft(), kept);
        QCOMPARE(view.editor()->text(), kept);
        QVERIFY(!view.isCopied());
        click(view.backButton());
        // Goes to 0 and back to 1 so that the choice really changes. It ends where it was, yet the
        // edits are gone and the draft is the original reply again.
        view.setChoice(0);
        view.setChoice(1);
        click(view.previewButton());
        QCOMPARE(view.draft(), twoReplies[1].text);
    }

    void stateAndTabChangesReset() {
        ScreenHelper helper(basicRoom());
        OnScreenView view(helper);
        view.show();
        helper.setTab(ScreenHelper::Tab::Screen);
        helper.setState(State::done(email(twoReplies), "Mailer", "Claude", {}));
        // Choice 2 is the "Other" row after the two replies. The draft thus comes from the
        // person's own text, which the reset must clear along with the choice.
        view.setChoice(2);
        view.setOther(QStringLiteral("my own"));
        view.previewAndCopy();
        QCOMPARE(view.page(), Page::preview);

        // A reading started elsewhere closes the preview at once.
        helper.setState(State::working(QStringLiteral("Reading the email…")));
        QCOMPARE(view.page(), Page::working);
        // The result is the same as before the working state, so the values are reset by the
        // change of state and not by different content.
        helper.setState(State::done(email(twoReplies), "Mailer", "Claude", {}));
        QCOMPARE(view.page(), Page::choose);
        QCOMPARE(view.choice(), 0);
        QVERIFY(view.other().isEmpty());
        QVERIFY(view.otherFields()[0]->text().isEmpty());

        // Away to the summary and back: same screen, own values forgotten.
        view.setChoice(1);
        view.previewAndCopy();
        helper.setTab(ScreenHelper::Tab::Inbox);
        // The helper's state is still done() with the same replies, so the side comes back to the
        // choice. The preview, the draft and the choice belong to the view and are dropped.
        helper.setTab(ScreenHelper::Tab::Screen);
        QCOMPARE(view.page(), Page::choose);
        QCOMPARE(view.choice(), 0);
        QVERIFY(!view.isPreviewing());
        QVERIFY(view.draft().isEmpty());
    }

    void cardShowsTheSideOnItsTab() {
        MailCardFixture::Store store;
        ScreenHelper helper(MailCardFixture::helperRoom(*store.room));
        CardView card(*store.room, helper);
        auto *view = new OnScreenView(helper);
        card.setOnScreenView(view);
        card.show();
        // Only the helper is told about the tab. The card switches to this side because it follows
        // the same helper as the view.
        helper.setTab(ScreenHelper::Tab::Screen);
        QCOMPARE(card.screen(), CardView::Screen::onScreen);
        QVERIFY(view->isVisible());
        QCOMPARE(view->page(), Page::intro);
    }

    // In the card, on each page of the side, a screen reader tells every control apart, hears the
    // "On screen" tab selected, and the reply it would copy as the chosen option of the set.
    void readByScreenReader_data() {
        QTest::addColumn<QString>("page");
        // The page is carried as an int, which QTest can store and print without knowing the enum.
        // It is compared with the page actually reached, so a row can't pass while showing another
        // page.
        QTest::addColumn<int>("shown");
        QTest::newRow("intro") << "intro" << int(Page::intro);
        QTest::newRow("permission") << "permission" << int(Page::permission);
        QTest::newRow("working") << "working" << int(Page::working);
        QTest::newRow("failed") << "failed" << int(Page::failed);
        QTest::newRow("choose") << "choose" << int(Page::choose);
        QTest::newRow("preview") << "preview" << int(Page::preview);
    }
    void readByScreenReader() {
        QFETCH(QString, page);
        QFETCH(int, shown);
        ThemeKit::Theme::shared().apply(); // as the app hears it
        MailCardFixture::Store store;
        ScreenHelper helper(MailCardFixture::helperRoom(*store.room));
        CardView card(*store.room, helper);
        auto *view = new OnScreenView(helper);
        card.setOnScreenView(view);
        card.show();
        helper.setTab(ScreenHelper::Tab::Screen);
        // The intro row sets no state, since that is where the view starts. The preview has no
        // state of its own: it is reached by setting done() and clicking the preview button.
        if (page == QLatin1String("permission")) helper.setState(State::needsPermission());
        if (page == QLatin1String("working"))
            helper.setState(State::working(QStringLiteral("Writing replies…")));
        if (page == QLatin1String("failed")) helper.setState(State::failed(QStringLiteral("No words.")));
        if (page == QLatin1String("choose") || page == QLatin1String("preview"))
            helper.setState(State::done(email(twoReplies), "Mailer", "Claude", {}));
        if (page == QLatin1String("preview")) click(view->previewButton());
        QCOMPARE(int(view->page()), shown);
        // Lets pending events run before the widgets are examined, so the check sees the card as
        // it has settled.
        QCoreApplication::processEvents();
        // The whole card is searched, not just the view, so names that clash between the two are
        // within reach. The joined list becomes the failure message, one fault on each line.
        const QStringList faults = AccessibleNames::faults(&card);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QCOMPARE(AccessibleNames::selectedTabs(&card), QStringList{"On screen"});
        if (page != QLatin1String("choose")) return;
        view->setChoice(1);
        QStringList chosen;
        // Collects every checked radio button in the card. Comparing the whole list proves that
        // "Ask", reply 1, is chosen and that no other option is also reported as checked.
        for (QWidget *w : AccessibleNames::controls(&card))
            if (QAccessible::queryAccessibleInterface(w)->role() == QAccessible::RadioButton &&
                AccessibleNames::stateOf(w).checked)
                chosen << AccessibleNames::nameOf(w);
        QCOMPARE(chosen, QStringList{"Ask"});
    }

    // Runs the full path: the click starts a reading of Mailer's window, the basic brain writes
    // the replies, and the first one goes through the preview to the X clipboard.
    void realReadingToClipboard() {
        const QString lines =
            QStringLiteral("From: Marcus Lee <marcus@example.org>|Subject: Lab report|"
                           "Hi Ana, can you send the draft before the meeting on Friday?|Thanks, Marcus");
        ScreenClient mailer({"--name", "Mailer", "--lines", lines, "760x320+60+60"});
        ScreenHelper helper(basicRoom());
        // Names the window to read by hand, so the test doesn't depend on which app was used last.
        helper.lastApp = mailer.app("Mailer");
        OnScreenView view(helper);
        view.show();
        QList<Page> pages;
        // Notes the page at each rendering. A second reading would bring up the choice page again,
        // so the count of exactly 1 below shows that the extra press had no effect.
        connect(&view, &OnScreenView::rendered, this, [&] { pages.append(view.page()); });
        click(view.readButton());
        QCOMPARE(view.page(), Page::working);
        // A second press while reading starts nothing new.
        click(view.readButton());
        QTRY_COMPARE_WITH_TIMEOUT(view.page(), Page::choose, 60000);
        QCOMPARE(pages.count(Page::choose), 1);
        QCOMPARE(view.header(Page::choose)->right(), QStringLiteral("From Mailer"));
        QCOMPARE(view.footer(Page::choose)->sourceLabel()->toolTip(),
                 QStringLiteral("Read on this computer · Basic (no AI)"));
        QVERIFY(!view.optionRows().isEmpty());
        click(view.previewButton());
        // The wording is up to the brain, so the expected text is taken from the helper's state.
        // Nothing is edited in between, and the clipboard must therefore match it exactly.
        const QString first = helper.state().email.replies.first().text;
        QVERIFY(first.contains(QStringLiteral("Ana")));
        click(view.copyButton());
        QCOMPARE(xclipboard(), first);
    }
};

QTEST_MAIN(TstMailOnScreen)
#include "tst_mail_onscreen.moc"
