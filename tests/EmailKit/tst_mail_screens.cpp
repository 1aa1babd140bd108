// The mail card offscreen: palette and button, header, the choose and preview screens, the busy
// and all-done screens, the action runner, and the mini view, each driven from the fixture digest.
#include "AccessibleNames.h"
#include "EmailKit/MailCardFixture.h"
#include "EmailKit/Screens/AllDoneScreen.h"
#include "EmailKit/Screens/BusyScreen.h"
#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/CardButton.h"
#include "EmailKit/Screens/CardField.h"
#include "EmailKit/Screens/CardFooter.h"
#include "EmailKit/Screens/CardHeader.h"
#include "EmailKit/Screens/CardTabButton.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/ChooseScreen.h"
#include "EmailKit/Screens/EmailMini.h"
#include "EmailKit/Screens/LineText.h"
#include "EmailKit/Screens/MiniItemRow.h"
#include "EmailKit/Screens/OptionRow.h"
#include "EmailKit/Screens/PlainLink.h"
#include "EmailKit/Screens/PreviewScreen.h"
#include "EmailKit/Transport/MIME.h"
#include "EmailKit/Transport/MailError.h"
#include "ThemeKit/ActionButton.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolButton.h"
#include "ThemeKit/Theme.h"
#include "servers/Deadline.h"

#include <QApplication>
#include <QCoroSignal>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace EmailKit;
using MailCardFixture::Store;

namespace {

// Holds an action until the test lets it finish.
class Gate : public QObject {
    Q_OBJECT
signals:
    // An action that awaits this signal through qCoro stays suspended until the test emits it, so
    // the test can look at the card while the action is under way.
    void opened();
};

// A card together with all it needs, with counters in place of the app's reactions. The view is
// declared last because it refers to the room and the tabs: members are destroyed in reverse
// order, so it goes first. The callbacks hold this, so a Card must stay where it was built.
struct Card {
    Store store;
    ScreenHelper tabs{MailCardFixture::helperRoom(*store.room)};
    int closed = 0, settings = 0, sorts = 0;
    std::unique_ptr<CardView> view;
    explicit Card(const AppData &data = MailCardFixture::fixtureData(), bool previewing = false)
        : store(data) {
        view = std::make_unique<CardView>(
            *store.room, tabs, [this] { ++closed; }, [this] { ++settings; }, [this] { ++sorts; }, previewing);
        // The view is shown at once because isVisible is false for every child of a window that
        // isn't shown, and many tests ask about the visibility of parts.
        view->resize(view->sizeHint());
        view->show();
    }
    Mailroom &room() { return *store.room; }
    ChooseScreen *choose() { return view->chooseScreen(); }
    PreviewScreen *preview() { return view->previewScreen(); }
    AllDoneScreen *allDone() { return view->allDoneScreen(); }
    // A button on a hidden page fails here instead of being clicked unseen. QVERIFY returns from
    // this helper alone: the failure is recorded, but the calling test runs on.
    void click(QAbstractButton *b) {
        QVERIFY(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    // For widgets that needn't be buttons, such as the reply rows. It clicks near the top left
    // corner, not in the centre, and doesn't check visibility.
    void tap(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4)); }
};

// Leaves the last open items open and marks those before them as sent. With the fixture's five
// items and open = 3, items 0 and 1 are sent and item 2 becomes the current one; 0 leaves none
// open. The data must have a digest, so callers that want none remove it afterwards.
AppData withOpen(AppData data, int open) {
    for (int i = 0; i < data.digest->items.size(); ++i)
        data.digest->items[i].status =
            i < data.digest->items.size() - open ? ItemStatus::sent : ItemStatus::open;
    return data;
}

// The same message with a From that is only an encoded word, which gives no address.
MailMessage withoutAnAddress(const MailMessage &m) {
    // Once decoded, the word reads like a name with an address in angle brackets, but brackets
    // that appear through decoding are not address syntax. The account and uid are taken over, so
    // the item keeps its identity.
    return MIME::message("From: =?utf-8?q?Boss_=3Cboss=40school.edu=3E?=\r\nSubject: Meeting\r\n\r\nCome by.",
                         m.accountID, m.uid);
}

} // namespace

class TestMailScreens : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. The expected texts have times such as 3:30 PM, so the locale is
    // fixed instead of being taken from the machine.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ThemeKit::Theme::shared().apply();
    }

    // --- palette and button

    void palette_data() {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("hex");
        QTest::newRow("bg") << C::bg() << "#1f1f1f";
        QTest::newRow("border") << C::border() << "#3a3a3a";
        QTest::newRow("text") << C::text() << "#e8e8e8";
        QTest::newRow("muted") << C::muted() << "#9a9a9a";
        QTest::newRow("opt") << C::opt() << "#262627";
        QTest::newRow("optBorder") << C::optBorder() << "#343434";
        QTest::newRow("blue") << C::blue() << "#3794ff";
        QTest::newRow("primary") << C::primary() << "#0e639c";
        QTest::newRow("chip") << C::chip() << "#263446";
        QTest::newRow("chipText") << C::chipText() << "#9ccbff";
        QTest::newRow("field") << C::field() << "#191919";
        QTest::newRow("red") << C::red() << "#f48771";
    }
    void palette() {
        QFETCH(QColor, colour);
        QFETCH(QString, hex);
        QCOMPARE(colour.name(), hex);
        // name() gives just #rrggbb and would hide a translucent colour, so the alpha is checked
        // separately.
        QCOMPARE(colour.alpha(), 255);
    }

    void hexIgnoresTopByte() {
        QCOMPARE(C::hex(0xFF3794FF), C::hex(0x3794FF));
        // With the top byte at 01 a reading as ARGB would give an almost transparent colour; the
        // byte is dropped and the colour is the same as without it.
        QCOMPARE(C::hex(0x013794FF).name(), QStringLiteral("#3794ff"));
    }

    // The height is the same for a primary and a plain button and for any of the titles here,
    // while the width follows the title. The idle width is taken before setBusy so that the growth
    // can be measured exactly: 12 for the spinner and 6 for the gap.
    void cardButtonSizes() {
        CardButton shortOne(QStringLiteral("Next"), true);
        CardButton longOne(QStringLiteral("A much longer title for a button"));
        QCOMPARE(shortOne.sizeHint().height(), 28);
        QCOMPARE(longOne.sizeHint().height(), 28);
        QVERIFY(longOne.sizeHint().width() > shortOne.sizeHint().width());
        const int idle = longOne.sizeHint().width();
        longOne.setBusy(true);
        // The spinner and its gap go before the title; the button stays clickable.
        QCOMPARE(longOne.sizeHint().width(), idle + 12 + 6);
        QVERIFY(longOne.isEnabled());
        QSignalSpy clicks(&longOne, &QAbstractButton::clicked);
        longOne.resize(longOne.sizeHint());
        longOne.show();
        QTest::mouseClick(&longOne, Qt::LeftButton);
        QCOMPARE(clicks.size(), 1);
    }

    // A card closed while it works keeps its busy button: its spinner must not wake the app.
    void cardSpinnerTurnsOnlyOnScreen() {
        QWidget card;
        auto *button = new CardButton(QStringLiteral("Send"), true, &card);
        button->setBusy(true);
        // Busy is set before the card has been shown, so the spinner has to wait for the show
        // event and not start from setBusy.
        QVERIFY(!button->isSpinning());
        card.show();
        QVERIFY(button->isSpinning());
        card.hide();
        QVERIFY(!button->isSpinning());
        // Hiding stops the animation but keeps the busy state; that state is what lets the next
        // show start the spinner again.
        QVERIFY(button->isBusy());
        card.show();
        QVERIFY(button->isSpinning());
        button->setBusy(false);
        QVERIFY(!button->isSpinning());
    }

    // A disabled button is dimmed onto the card as the look's own buttons are; an enabled one keeps
    // its colours.
    void cardButtonDisabledLook_data() {
        QTest::addColumn<bool>("primary");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("fill");
        // The expected colour is 40% of the button's colour and 60% of the card's. For the primary
        // #0e639c on #1f1f1f, red is 0.4·14 + 0.6·31 ≈ 24, green 0.4·99 + 18.6 ≈ 58 and blue
        // 0.4·156 + 18.6 = 81.
        const auto dimmed = [](const QColor &c) {
            const QColor bg = C::bg();
            return QColor::fromRgbF(0.4f * c.redF() + 0.6f * bg.redF(),
                                    0.4f * c.greenF() + 0.6f * bg.greenF(),
                                    0.4f * c.blueF() + 0.6f * bg.blueF());
        };
        QTest::newRow("primary") << true << true << C::primary();
        QTest::newRow("primary, disabled") << true << false << dimmed(C::primary());
        QTest::newRow("plain") << false << true << C::hex(0x2C2C2C);
        QTest::newRow("plain, disabled") << false << false << dimmed(C::hex(0x2C2C2C));
    }
    void cardButtonDisabledLook() {
        QFETCH(bool, primary);
        QFETCH(bool, enabled);
        QFETCH(QColor, fill);
        QWidget card;
        // The card behind the button has to be painted in the card's own background, since that is
        // the colour a disabled button is expected to be mixed with.
        QPalette palette = card.palette();
        palette.setColor(QPalette::Window, C::bg());
        card.setPalette(palette);
        card.setAutoFillBackground(true);
        auto *button = new CardButton(QStringLiteral("Send"), primary, &card);
        button->setEnabled(enabled);
        button->resize(button->sizeHint());
        // The card is exactly as large as the button, so positions in the grabbed picture are
        // positions on the button, up to the device pixel ratio.
        card.resize(button->size());
        const QImage picture = card.grab().toImage();
        // The row name becomes part of a file name, so "primary, disabled" turns into
        // "primary-disabled".
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), "-");
        QVERIFY(picture.save(QStringLiteral(HVN_BUILD_DIR "/card-button-%1.png").arg(tag)));
        // Beside the title, inside the outline.
        const QColor seen = picture.pixelColor(6 * picture.width() / button->width(), picture.height() / 2);
        // Blending and rounding may shift a channel slightly, so up to 2 steps of difference count
        // as equal.
        const auto near = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
                   std::abs(a.blue() - b.blue()) <= 2;
        };
        QVERIFY2(near(seen, fill), qPrintable(seen.name() + QStringLiteral(" for ") + fill.name()));
        // The title is dimmed the same way: nothing on a disabled button is as bright as the enabled one's.
        int brightest = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                brightest = std::max(brightest, qGray(picture.pixel(x, y)));
        // Even a pure white title dimmed onto the card comes to about 0.4·255 + 0.6·31 ≈ 121,
        // below 140, while an enabled title has to reach over 200. The gap between the limits
        // leaves room for antialiased letters.
        QVERIFY2(enabled ? brightest > 200 : brightest < 140, qPrintable(QString::number(brightest)));
    }

    // --- header

    void headerTabs() {
        // The chosen tab lives in the ScreenHelper and the header refers to it, so the helper is
        // declared first and outlives the header. An empty Room is enough for tests that just
        // switch tabs.
        ScreenHelper tabs{ScreenHelper::Room{}};
        QSignalSpy changes(&tabs, &ScreenHelper::tabChanged);
        CardHeader header(tabs);
        header.resize(388, 30);
        header.show();
        CardTabButton *inbox = header.tabButton(ScreenHelper::Tab::Inbox);
        CardTabButton *screen = header.tabButton(ScreenHelper::Tab::Screen);
        QVERIFY(inbox->isSelected());
        QCOMPARE(inbox->sizeHint().height(), 20);
        // The tab already chosen changes nothing.
        QTest::mouseClick(inbox, Qt::LeftButton);
        QCOMPARE(changes.size(), 0);
        QTest::mouseClick(screen, Qt::LeftButton);
        // The click must reach the shared helper, not just the look of the button; the card and
        // its other headers follow the helper.
        QCOMPARE(tabs.tab(), ScreenHelper::Tab::Screen);
        QVERIFY(screen->isSelected() && !inbox->isSelected());
        QCOMPARE(changes.size(), 1);
        // Built without arguments: no right text, a close button that does nothing.
        QVERIFY(header.rightLabel()->text().isEmpty());
        QCOMPARE(header.closeButton()->toolTip(), QStringLiteral("Close (it stays in the tray)"));
        QTest::mouseClick(header.closeButton(), Qt::LeftButton);
    }

    // The two tabs by keyboard: one Tab stop, on the tab chosen; the arrows and Ctrl+Tab choose.
    void headerTabsByKeyboard_data() {
        // With two tabs every row ends on the second one: Left from the first wraps round to the
        // last, and Ctrl+Tab and Ctrl+PgDn go to the next. The rows therefore need no column for
        // the expected tab.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::newRow("Right") << int(Qt::Key_Right) << int(Qt::NoModifier);
        QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier);
        QTest::newRow("Left round") << int(Qt::Key_Left) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << int(Qt::ControlModifier);
    }
    void headerTabsByKeyboard() {
        QFETCH(int, key);
        QFETCH(int, mods);
        ScreenHelper tabs{ScreenHelper::Room{}};
        CardHeader header(tabs);
        header.resize(388, 30);
        header.show();
        header.activateWindow();
        // Focus is given to a widget only in the active window, so without this wait the hasFocus
        // check further down could fail for reasons that have nothing to do with the tabs.
        QVERIFY(QTest::qWaitForWindowActive(&header, HvnTest::deadlineMs()));
        CardTabButton *inbox = header.tabButton(ScreenHelper::Tab::Inbox);
        CardTabButton *screen = header.tabButton(ScreenHelper::Tab::Screen);
        // The Tab stop is expressed by the focus policy: the chosen tab has Qt::TabFocus and the
        // other does not, so the Tab key enters the group at one place.
        QVERIFY(inbox->focusPolicy() & Qt::TabFocus);
        QVERIFY(!(screen->focusPolicy() & Qt::TabFocus));
        inbox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(inbox, Qt::Key(key), Qt::KeyboardModifiers(mods));
        QCOMPARE(tabs.tab(), ScreenHelper::Tab::Screen);
        QVERIFY(screen->isSelected() && screen->isChecked());
        QVERIFY(screen->hasFocus());
        // The Tab stop has moved along with the choice. If it stayed behind, leaving the header
        // and coming back by Tab would land on the tab not chosen.
        QVERIFY(screen->focusPolicy() & Qt::TabFocus);
        QVERIFY(!(inbox->focusPolicy() & Qt::TabFocus));
    }

    void headerLongRightText() {
        ScreenHelper tabs{ScreenHelper::Room{}};
        int closes = 0;
        const QString longText = QStringLiteral("A right-hand text far too long to fit beside the two tabs");
        // The plain header is the yardstick: its text fits, so the sizes of its tabs and close
        // button are what the crowded one has to match.
        CardHeader plain(tabs, QStringLiteral("3 of 5 important"));
        CardHeader crowded(tabs, longText, [&] { ++closes; });
        for (CardHeader *h : {&plain, &crowded}) {
            h->resize(388, 30);
            h->show();
        }
        QCOMPARE(plain.rightLabel()->text(), QStringLiteral("3 of 5 important"));
        // Cut to one line; the tabs and the close button keep their size.
        QVERIFY(crowded.rightLabel()->text().endsWith(QChar(0x2026)));
        QCOMPARE(crowded.tabButton(ScreenHelper::Tab::Inbox)->width(),
                 plain.tabButton(ScreenHelper::Tab::Inbox)->width());
        QCOMPARE(crowded.closeButton()->width(), plain.closeButton()->width());
        // The close button still takes a click at its centre, so the long text has neither pushed
        // it out nor covered it.
        QTest::mouseClick(crowded.closeButton(), Qt::LeftButton);
        QCOMPARE(closes, 1);
    }

    // --- texts

    void firstLine_data() {
        // In these rows blank lines are passed over and the result is trimmed. Where two or more
        // lines have words, the second is expected, which leaves out the greeting; where there is
        // one, that line itself is the result, and without any the result is empty.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("greeting then message") << "Hi Ms. Rivera,\n\nYes, I'll bring it.\n\nSam"
                                               << "Yes, I'll bring it.";
        QTest::newRow("one line") << "See you Sunday at six!"
                                  << "See you Sunday at six!";
        QTest::newRow("blank lines only") << "\n \n\t\n"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("padded lines") << "  Hey,\n\t  Sure thing.  \n"
                                      << "Sure thing.";
        QTest::newRow("blank-looking first") << " \t\nOnly line\n"
                                             << "Only line";
    }
    void firstLine() {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(CardView::firstLine(text), line);
    }

    void replySubject_data() {
        // An existing prefix counts in any mix of case and is kept as it was written. The colon is
        // part of it, so "Rescheduled" gets a prefix although it begins with "Re". An empty
        // subject still gives the prefix and its space.
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << "Sunday dinner"
                               << "Re: Sunday dinner";
        QTest::newRow("Re:") << "Re: plans"
                             << "Re: plans";
        QTest::newRow("RE:") << "RE: practice moved"
                             << "RE: practice moved";
        QTest::newRow("rE:") << "rE: x"
                             << "rE: x";
        QTest::newRow("re without colon") << "Rescheduled"
                                          << "Re: Rescheduled";
        QTest::newRow("empty") << ""
                               << "Re: ";
    }
    void replySubject() {
        QFETCH(QString, subject);
        QFETCH(QString, shown);
        QCOMPARE(CardView::replySubject(subject), shown);
    }

    void capitalized() {
        QCOMPARE(CardView::capitalized(QStringLiteral("school")), QStringLiteral("School"));
        QCOMPARE(CardView::capitalized(QStringLiteral("two words")), QStringLiteral("Two Words"));
        // The letters after the first are lowered too, so a category written in capitals doesn't
        // shout in the sender line.
        QCOMPARE(CardView::capitalized(QStringLiteral("UPDATES")), QStringLiteral("Updates"));
    }

    // --- choose and preview

    void chooseShowsFirstItem() {
        Card card;
        QCOMPARE(card.view->screen(), CardView::Screen::choose);
        ChooseScreen *c = card.choose();
        // The number is the position of the current item among all items of the digest, not the
        // number left to do.
        QCOMPARE(c->header()->right(), QStringLiteral("1 of 5 important"));
        QCOMPARE(c->senderText()->text(), QStringLiteral("Ms. Rivera · School"));
        QCOMPARE(c->subjectText()->text(), QStringLiteral("Field trip permission slip"));
        QCOMPARE(c->subjectText()->maxLines(), 2);
        QVERIFY(c->summaryText()->text().startsWith(QStringLiteral("The permission slip")));
        // The replies and the "no reply needed" part take turns: one is shown and the other
        // hidden, depending on the item. noReplyNeeded covers the other side.
        QVERIFY(c->repliesPart()->isVisible());
        QVERIFY(!c->noReplyPart()->isVisible());
        // Other is a row of its own and isn't counted here, so the two replies have choices 0 and
        // 1 and Other has choice 2.
        QCOMPARE(c->optionRows().size(), 2);
        QCOMPARE(c->optionRows()[0]->title(), QStringLiteral("Yes, I'll bring it"));
        // The row shows one line of the reply, without its greeting, as firstLine picks it; the
        // whole text appears in the preview.
        QCOMPARE(c->optionRows()[0]->subText()->text(),
                 QStringLiteral("Yes, I'll bring the signed slip on Friday."));
        QVERIFY(c->optionRows()[0]->isSelected());
        QVERIFY(!c->otherRow()->isSelected());
        // The field for own words is in view even while another row is chosen, so that a click
        // into it can choose Other (see focusIntoOtherChoosesIt).
        QVERIFY(c->otherField()->isVisible());
        QCOMPARE(c->otherField()->editor()->placeholderText(), QStringLiteral("Type your own reply…"));
        QVERIFY(c->previewButton()->isEnabled());
        // The label's tooltip joins the account the email came to with the name of what made the
        // digest.
        QCOMPARE(c->footer()->sourceLabel()->toolTip(),
                 QStringLiteral("sam.student@example.com · Basic (no AI)"));
        QCOMPARE(c->footer()->gearButton()->toolTip(), QStringLiteral("Settings"));
    }

    // The replies by keyboard: one Tab stop, on the reply chosen; the arrows, Home and End choose,
    // "Other" last.
    void chooseRepliesByKeyboard_data() {
        // The first item has two replies, so Other is choice 2. Down goes from 0 to 1, End jumps
        // to 2, and Up from 0 wraps round to 2.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("choice");
        QTest::newRow("Down") << int(Qt::Key_Down) << 1;
        QTest::newRow("End: Other") << int(Qt::Key_End) << 2;
        QTest::newRow("Up round to Other") << int(Qt::Key_Up) << 2;
    }
    void chooseRepliesByKeyboard() {
        QFETCH(int, key);
        QFETCH(int, choice);
        Card card;
        card.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(card.view.get(), HvnTest::deadlineMs()));
        ChooseScreen *c = card.choose();
        // Other is appended after the replies, so the index in this list equals the card's choice
        // and can be compared with it directly.
        const QList<OptionRow *> rows = c->optionRows() + QList<OptionRow *>{c->otherRow()};
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(bool(rows.at(i)->focusPolicy() & Qt::TabFocus), i == 0);
        rows.first()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(rows.first(), Qt::Key(key));
        QCOMPARE(card.view->choice(), choice);
        QVERIFY(rows.at(choice)->isSelected());
        QVERIFY(rows.at(choice)->hasFocus());
        // Exactly one row takes part in the Tab order after the move, and it is the chosen one;
        // selection, focus and Tab stop must not drift apart.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(bool(rows.at(i)->focusPolicy() & Qt::TabFocus), i == choice);
    }

    // The card's tabs by keyboard: each page has its own header, so the keyboard goes on to the tab
    // chosen in the header of the page now shown.
    void cardTabsByKeyboard() {
        Card card;
        card.view->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(card.view.get(), HvnTest::deadlineMs()));
        CardTabButton *summary = card.choose()->header()->tabButton(ScreenHelper::Tab::Inbox);
        // The choose page's header takes the focus first. Its tab is hidden together with the page
        // when the tab changes, so the card has to hand the focus on or the keyboard would be left
        // on something unseen.
        summary->setFocus(Qt::TabFocusReason);
        QTest::keyClick(summary, Qt::Key_Right);
        QCOMPARE(card.tabs.tab(), ScreenHelper::Tab::Screen);
        // The focus may move after the key press has returned, so this retries until a visible
        // widget holds it.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->isVisible());
        // The cast gives null if the focus went to some other kind of control, which the next
        // check reports.
        auto *tab = qobject_cast<CardTabButton *>(QApplication::focusWidget());
        QVERIFY(tab);
        QCOMPARE(tab->text(), QStringLiteral("On screen"));
        QVERIFY(tab->isSelected());
        // Each header has a tab with the same text, so the text alone doesn't prove which one was
        // reached; this ties it to the page now shown.
        QVERIFY(card.view->onScreenView()->isAncestorOf(tab));
        // Ctrl+Tab on the last tab goes round to the first, so the same key works in both
        // directions between two tabs.
        QTest::keyClick(tab, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(card.tabs.tab(), ScreenHelper::Tab::Inbox);
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget *>(card.choose()->header()->tabButton(ScreenHelper::Tab::Inbox)));
    }

    void previewCopiesWholeReply() {
        Card card;
        ChooseScreen *c = card.choose();
        card.tap(c->optionRows()[1]);
        QCOMPARE(card.view->choice(), 1);
        QVERIFY(c->optionRows()[1]->isSelected() && !c->optionRows()[0]->isSelected());
        card.click(c->previewButton());
        QCOMPARE(card.view->screen(), CardView::Screen::preview);
        // Taken from the room's data, so the draft is compared with the full reply and not with
        // the single line the row shows.
        const QString whole = card.room().openItems().first().analysis.replies[1].text;
        QCOMPARE(card.view->draft(), whole);
        PreviewScreen *p = card.preview();
        QCOMPARE(p->header()->right(), QStringLiteral("Preview"));
        QCOMPARE(p->editor()->text(), whole);
        // The label in front and the value are held apart in the line widget; they are joined here
        // to check the line as it is read, spaces included.
        QCOMPARE(p->toText()->prefix() + p->toText()->text(),
                 QStringLiteral("To: Ms. Rivera <rivera@example.org>"));
        QCOMPARE(p->subjectText()->prefix() + p->subjectText()->text(),
                 QStringLiteral("Subject: Re: Field trip permission slip"));
        QCOMPARE(p->editor()->height(), 170);
        QVERIFY(p->sendButton()->isEnabled());
    }

    // The student's edits to a draft stay through Back and Preview & Send while the reply chosen is
    // the same; another reply, or other words of their own, fill the draft anew. Steps: "0" and "1"
    // click a reply, "+words" clicks Other and types the words at the end of its field.
    void previewKeepsTheEditedDraft_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("between");
        QTest::addColumn<QString>("expected"); // "edited", "reply 0", "reply 1" or the words
        QTest::newRow("same reply") << QStringList{"1"} << QStringList{} << "edited";
        QTest::newRow("same reply clicked again") << QStringList{"1"} << QStringList{"1"} << "edited";
        QTest::newRow("another reply") << QStringList{"1"} << QStringList{"0"} << "reply 0";
        // Passing through reply 0 counts as another choice although the preview wasn't opened in
        // between, so the edits are gone and reply 1 comes back as it was suggested.
        QTest::newRow("another reply and back") << QStringList{"1"} << QStringList{"0", "1"} << "reply 1";
        QTest::newRow("own words instead")
            << QStringList{"1"} << QStringList{"+Sure, Friday."} << "Sure, Friday.";
        QTest::newRow("own words") << QStringList{"+Sure, Friday."} << QStringList{} << "edited";
        // The added words make the typed text different from what filled the draft before, so the
        // draft is filled anew from the whole field.
        QTest::newRow("own words changed")
            << QStringList{"+Sure, Friday."} << QStringList{"+ Thanks!"} << "Sure, Friday. Thanks!";
    }
    void previewKeepsTheEditedDraft() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, between);
        QFETCH(QString, expected);
        Card card;
        ChooseScreen *c = card.choose();
        const QList<Reply> replies = card.room().openItems().first().analysis.replies;
        // A step without a plus is an index into the reply rows. A step with one has the plus cut
        // off and the rest typed into Other's field.
        const auto choose = [&](const QStringList &steps) {
            for (const QString &step : steps) {
                if (!step.startsWith(QLatin1Char('+'))) {
                    card.tap(c->optionRows()[step.toInt()]);
                    continue;
                }
                card.tap(c->otherRow());
                QPlainTextEdit *field = c->otherField()->editor();
                // Moves the cursor to the end first. Otherwise the second batch of words could
                // land before the first, and "Sure, Friday." plus " Thanks!" would not give the
                // expected sentence.
                QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClicks(field, step.mid(1));
            }
        };
        choose(before);
        card.click(c->previewButton());
        // Guards the rest of the test: if the preview had opened with an empty draft, the edit
        // below would prove nothing about keeping or replacing it.
        const QString filled = card.view->draft();
        QVERIFY(!filled.isEmpty());
        // The student rewrites the draft by keys.
        const QString edited = QStringLiteral("My mom signed it, I will bring it Thursday instead. -- Sam");
        QPlainTextEdit *editor = card.preview()->editor()->editor();
        // Selects everything, so the keys that follow replace the filled draft instead of adding
        // to it. Going through keys takes the same path as a student's typing.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, edited);
        QCOMPARE(card.view->draft(), edited);
        card.click(card.preview()->backButton());
        QCOMPARE(card.view->screen(), CardView::Screen::choose);

        choose(between);
        card.click(c->previewButton());
        const QString want = expected == QLatin1String("edited")    ? edited
                             : expected == QLatin1String("reply 0") ? replies[0].text
                             : expected == QLatin1String("reply 1") ? replies[1].text
                                                                    : expected;
        // The card's own draft and the text in the editor are two copies that must agree, since
        // the draft is what the card works with and the editor is what the student sees.
        QCOMPARE(card.view->draft(), want);
        QCOMPARE(card.preview()->editor()->text(), want);
    }

    void previewReplyAddress() {
        // Jordan's reply goes to the Reply-To address.
        AppData data = withOpen(MailCardFixture::fixtureData(), 2);
        Card card(data);
        // Three of the five items are already sent, so the fourth is current. withOpen left the
        // last two open.
        QCOMPARE(card.choose()->header()->right(), QStringLiteral("4 of 5 important"));
        card.click(card.choose()->previewButton());
        QCOMPARE(card.preview()->toText()->text(), QStringLiteral("Jordan Park <jordan.park@example.net>"));
    }

    void otherOption_data() {
        // The two buttons judge blank text differently. Spaces and tabs alone keep Preview off,
        // while line breaks alone let the preview open; Send then stays off because the draft has
        // no words. The third row pins this difference.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("previewEnabled");
        QTest::addColumn<bool>("sendEnabled");
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("spaces and tabs") << " \t  " << false << false;
        QTest::newRow("line breaks only") << "\n\n" << true << false;
        QTest::newRow("words") << "Sure, see you then." << true << true;
    }
    void otherOption() {
        QFETCH(QString, typed);
        QFETCH(bool, previewEnabled);
        QFETCH(bool, sendEnabled);
        Card card;
        ChooseScreen *c = card.choose();
        card.tap(c->otherRow());
        QCOMPARE(card.view->choice(), 2);
        QVERIFY(c->otherRow()->isSelected());
        // Focus can't be observed in a window that isn't active, so the check counts only when the
        // card is the active window.
        QVERIFY(c->otherField()->hasEditorFocus() || !card.view->isActiveWindow());
        c->otherField()->editor()->setPlainText(typed);
        QCOMPARE(card.view->other(), typed);
        QCOMPARE(c->previewButton()->isEnabled(), previewEnabled);
        // With Preview off there is no draft and no Send button to look at, so those rows end
        // here.
        if (!previewEnabled) return;
        card.click(c->previewButton());
        QCOMPARE(card.view->draft(), typed);
        QCOMPARE(card.preview()->sendButton()->isEnabled(), sendEnabled);
        // Back: the typed text is still there.
        card.click(card.preview()->backButton());
        QCOMPARE(c->otherField()->text(), typed);
        QCOMPARE(card.view->choice(), 2);
    }

    void otherFieldGrowsToFourLines() {
        Card card;
        CardField *field = card.choose()->otherField();
        // The heights are compared with each other and not with fixed numbers, because the height
        // of a line depends on the font of the machine.
        const int one = field->height();
        field->editor()->setPlainText(QStringLiteral("a\nb"));
        const int two = field->height();
        QVERIFY(two > one);
        field->editor()->setPlainText(QStringLiteral("a\nb\nc\nd"));
        const int four = field->height();
        QVERIFY(four > two);
        // Beyond four lines it scrolls instead of growing.
        field->editor()->setPlainText(QStringLiteral("a\nb\nc\nd\ne\nf\ng"));
        QCOMPARE(field->height(), four);
        QCOMPARE(field->editor()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        field->editor()->clear();
        // The field shrinks again as well; a height that only grew would keep the card too tall
        // after the text is cleared.
        QCOMPARE(field->height(), one);
    }

    void focusIntoOtherChoosesIt() {
        Card card;
        card.view->activateWindow();
        card.choose()->otherField()->editor()->setFocus(Qt::MouseFocusReason);
        // The focus event is also sent by hand, so the result doesn't depend on the window having
        // become active, which setFocus needs before it delivers one.
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(card.choose()->otherField()->editor(), &in);
        QCOMPARE(card.view->choice(), 2);
    }

    void skipMovesOnAndResets() {
        Card card;
        ChooseScreen *c = card.choose();
        // Sets a choice and a text that differ from a fresh item's, so the reset after Skip can be
        // seen.
        card.tap(c->otherRow());
        c->otherField()->editor()->setPlainText(QStringLiteral("typed"));
        card.click(c->skipButton());
        QVERIFY(card.room().data().digest->items[0].status == ItemStatus::skipped);
        // The next item opens fresh: first reply chosen, nothing typed.
        QCOMPARE(card.view->choice(), 0);
        QVERIFY(card.view->other().isEmpty());
        QVERIFY(c->otherField()->text().isEmpty());
        QCOMPARE(c->senderText()->text(), QStringLiteral("Grandma Lu · Family"));
        // This item has one reply where the last had two, so the rows must be rebuilt for each
        // item and not just given new texts.
        QCOMPARE(c->optionRows().size(), 1);
        QCOMPARE(c->optionRows()[0]->subText()->text(), QStringLiteral("See you Sunday at six!"));
        card.click(c->skipButton());
        // Two handled of five: the counter counts every item of the digest.
        QCOMPARE(c->header()->right(), QStringLiteral("3 of 5 important"));
    }

    void noReplyNeeded() {
        // With three open the current item is the third of the fixture, one that needs no reply.
        Card card(withOpen(MailCardFixture::fixtureData(), 3));
        ChooseScreen *c = card.choose();
        QCOMPARE(c->header()->right(), QStringLiteral("3 of 5 important"));
        // No sender name: the line starts with the separator.
        QCOMPARE(c->senderText()->text(), QStringLiteral(" · Other"));
        QVERIFY(c->noReplyPart()->isVisible());
        QVERIFY(!c->repliesPart()->isVisible());
        QVERIFY(c->archiveButton()->isVisible());
        // Next is the highlighted action and Archive is the plain one, so the button that stands
        // out leaves the email where it is.
        QVERIFY(c->nextButton()->isPrimary());
        QVERIFY(!c->archiveButton()->isPrimary());
        card.click(c->nextButton());
        // Next handles the item in the same way as Skip: it is marked as skipped and the card
        // moves on.
        QVERIFY(card.room().data().digest->items[2].status == ItemStatus::skipped);
        QCOMPARE(c->senderText()->text(), QStringLiteral("Jordan Park · Friends"));
    }

    void previewToLineWithoutName() {
        Card card(withOpen(MailCardFixture::fixtureData(), 3));
        // Called directly, since this item has no replies and shows no Preview button.
        card.view->previewAndSend();
        // The two spaces come from the prefix's own space and from the one between the name, here
        // empty, and the address.
        QCOMPARE(card.preview()->toText()->prefix() + card.preview()->toText()->text(),
                 QStringLiteral("To:  <coach.b@example.org>"));
        QCOMPARE(card.preview()->subjectText()->text(), QStringLiteral("RE: practice moved"));
    }

    // A From that is only an encoded word gives no address: its name, which may look like one, is
    // not shown as where the reply goes, and Send stays off whatever the draft.
    void previewWithoutAnAddress() {
        AppData data = MailCardFixture::fixtureData();
        data.digest->items[0].message = withoutAnAddress(data.digest->items[0].message);
        // Makes sure the changed message really is the case under test; if an address had been
        // found, the checks below would be about something else.
        QCOMPARE(data.digest->items[0].message.replyTo, QString());
        Card card(data);
        card.click(card.choose()->previewButton());
        QCOMPARE(card.view->screen(), CardView::Screen::preview);
        // The draft has words, so Send is off because of the missing address and not because of an
        // empty text.
        QVERIFY(!card.view->draft().trimmed().isEmpty());
        QCOMPARE(card.preview()->toText()->prefix() + card.preview()->toText()->text(),
                 QStringLiteral("To: no address to answer"));
        QCOMPARE(card.preview()->hintText()->text(),
                 QStringLiteral("This email gives no address to answer, so the reply can’t be sent."));
        QVERIFY(!card.preview()->sendButton()->isEnabled());
        // Editing makes the card judge the Send button again; the missing address has to win over
        // the new text.
        card.view->setDraft(QStringLiteral("Edited, still to nobody"));
        QVERIFY(!card.preview()->sendButton()->isEnabled());

        // The next item has an address again: the usual hint and Send.
        card.click(card.preview()->backButton());
        card.click(card.choose()->skipButton());
        card.click(card.choose()->previewButton());
        QVERIFY(!card.preview()->toText()->text().isEmpty());
        QCOMPARE(card.preview()->hintText()->text(),
                 QStringLiteral("You can edit the reply before sending."));
        QVERIFY(card.preview()->sendButton()->isEnabled());
    }

    void busyKeepsTheScreen() {
        Card card;
        // A choice other than the default and an edited draft are set up first, so a reset during
        // or after the busy time would show in either.
        card.tap(card.choose()->optionRows()[1]);
        card.click(card.choose()->previewButton());
        card.preview()->editor()->editor()->setPlainText(QStringLiteral("edited draft"));
        // Busy covers the card's other screens for as long as it is set; the preview is hidden but
        // not thrown away.
        card.room().setBusy(Mailroom::checkingText);
        QCOMPARE(card.view->screen(), CardView::Screen::busy);
        QCOMPARE(card.view->busyScreen()->busyText()->text(), QStringLiteral("Checking your email…"));
        QVERIFY(!card.preview()->isVisible());
        // A merge behind the current item keeps it: nothing is reset.
        card.store.edit([](AppData &d) {
            DigestItem extra = d.digest->items[1];
            // The uid is part of an item's id, so the copy needs a new one to count as an item of
            // its own.
            extra.message.uid = 999;
            d.digest->items.append(extra);
        });
        card.room().setBusy(std::nullopt);
        QCOMPARE(card.view->screen(), CardView::Screen::preview);
        QCOMPARE(card.view->draft(), QStringLiteral("edited draft"));
        QCOMPARE(card.preview()->editor()->text(), QStringLiteral("edited draft"));
        // The choice, the draft and the editor all survive, because the current item is still the
        // same one although the digest has changed.
        QCOMPARE(card.view->choice(), 1);
    }

    void startsPreviewingWithoutReset() {
        // The second argument opens the card on its preview. No reply has been chosen through the
        // card yet, so the draft is empty and Send has to be off.
        Card card(MailCardFixture::fixtureData(), true);
        QCOMPARE(card.view->screen(), CardView::Screen::preview);
        QVERIFY(card.view->draft().isEmpty());
        QVERIFY(!card.preview()->sendButton()->isEnabled());
    }

    void onScreenTabKeepsState() {
        Card card;
        card.tap(card.choose()->otherRow());
        card.choose()->otherField()->editor()->setPlainText(QStringLiteral("half typed"));
        // The way out is by a click in the header and the way back by setting the helper directly,
        // so the card is seen to follow a tab change from either side.
        card.click(card.choose()->header()->tabButton(ScreenHelper::Tab::Screen));
        QCOMPARE(card.view->screen(), CardView::Screen::onScreen);
        QVERIFY(card.view->onScreenView()->isVisible());
        QVERIFY(!card.choose()->isVisible());
        card.tabs.setTab(ScreenHelper::Tab::Inbox);
        QCOMPARE(card.view->screen(), CardView::Screen::choose);
        // The typed words and the choice are kept by the card while its other page is shown;
        // switching tabs is not a move to another item.
        QCOMPARE(card.view->other(), QStringLiteral("half typed"));
        QCOMPARE(card.view->choice(), 2);
    }

    void headerCloseAndGear() {
        Card card;
        card.click(card.choose()->header()->closeButton());
        card.click(card.choose()->footer()->gearButton());
        QCOMPARE(card.closed, 1);
        QCOMPARE(card.settings, 1);
    }

    void footerOfRemovedAccount() {
        Card card;
        // The digest isn't touched, so its items now refer to an account that is no longer in the
        // list. The card must cope with that and leave the account line out.
        card.store.edit([](AppData &d) { d.accounts.clear(); });
        // Still an item (the digest stays), but the account is gone: only the gear.
        QCOMPARE(card.view->screen(), CardView::Screen::choose);
        QVERIFY(!card.choose()->footer()->sourceLabel()->isVisible());
        QVERIFY(card.choose()->footer()->gearButton()->isVisible());
        QCOMPARE(card.view->sourceText(card.view->currentItem()), std::nullopt);
    }

    // --- the action runner

    void actFailureShowsRedNote() {
        Card card;
        card.view->previewAndSend();
        // The co_return after the throw is never reached, but it is needed: it makes the lambda a
        // coroutine, so the error travels in the task that act awaits. Without it the lambda would
        // be a plain function that throws when it is called.
        card.view->act([]() -> QCoro::Task<> {
            throw MailError::notSetUp(Mailroom::accountGoneText);
            co_return;
        });
        // The action may finish from the event loop, so the end of the work is waited for and not
        // expected at once.
        QTRY_VERIFY(!card.view->isWorking());
        QCOMPARE(card.view->note(), Mailroom::accountGoneText);
        // A failure leaves the student on the preview, and Send is on again afterwards, so the
        // same draft can be tried once more.
        QCOMPARE(card.view->screen(), CardView::Screen::preview);
        LineText *note = card.preview()->footer()->noteText();
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("That email account was removed."));
        QCOMPARE(note->colour(), C::red());
        QVERIFY(card.preview()->sendButton()->isEnabled());
        // Back clears the note.
        card.click(card.preview()->backButton());
        // The note belongs to the attempt that failed. It is gone after Back, so it doesn't follow
        // the student to the choose screen.
        QCOMPARE(card.view->note(), std::nullopt);
    }

    void secondActionWhileWorkingIsIgnored() {
        // Three open items bring up the one that needs no reply, which is the screen with the
        // Archive button watched below.
        Card card(withOpen(MailCardFixture::fixtureData(), 3));
        Gate gate;
        int started = 0;
        // The lambda has a name and lives until the end of the test. A coroutine lambda keeps its
        // captures in the lambda object, not in its own frame, so that object must outlive the
        // suspension.
        auto held = [&]() -> QCoro::Task<> {
            ++started;
            co_await qCoro(&gate, &Gate::opened);
        };
        card.view->act(held);
        QVERIFY(card.view->isWorking());
        CardButton *archive = card.choose()->archiveButton();
        QVERIFY(archive->isBusy());
        // A busy CardButton stays enabled by itself, as cardButtonSizes shows; it is the screen
        // that switches it off while an action runs.
        QVERIFY(!archive->isEnabled());
        // Comes before the gate is opened, while the first action is still held. The second is
        // dropped and not queued: started stays at 1.
        card.view->act(held);
        QCOMPARE(started, 1);
        emit gate.opened();
        QTRY_VERIFY(!card.view->isWorking());
        QVERIFY(!archive->isBusy());
        // An action that ends without an error leaves no note behind.
        QCOMPARE(card.view->note(), std::nullopt);
    }

    void sendWhileWorkingIsDisabled() {
        Card card;
        Gate gate;
        card.view->previewAndSend();
        // The action hangs on the gate, which gives a steady moment to look at the buttons before
        // it is allowed to finish.
        card.view->act([&]() -> QCoro::Task<> { co_await qCoro(&gate, &Gate::opened); });
        QVERIFY(card.preview()->sendButton()->isBusy());
        QVERIFY(!card.preview()->sendButton()->isEnabled());
        // Back stays usable while it works.
        QVERIFY(card.preview()->backButton()->isEnabled());
        emit gate.opened();
        // Send comes back once the work is over, since the draft and the address are still there.
        QTRY_VERIFY(card.preview()->sendButton()->isEnabled());
    }

    // --- all done

    void allDone_data() {
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<int>("others"); // -1: no digest
        QTest::addColumn<QString>("sentence");
        // 930 minutes is 15:30, shown as 3:30 PM; this sentence takes the place of the count when
        // there is no digest to count from.
        QTest::newRow("no digest") << true << -1
                                   << "Your daily summary shows up at 3:30 PM. You can also check now.";
        // One and two are both tried because the noun and the verb in the sentence change with the
        // number.
        QTest::newRow("one other")
            << true << 1 << "1 other email came in (newsletters, updates, and things that don’t need you).";
        QTest::newRow("two others")
            << true << 2 << "2 other emails came in (newsletters, updates, and things that don’t need you).";
        QTest::newRow("none") << true << 0 << "Nothing else needs you today.";
        QTest::newRow("welcome") << false << 3 << "";
    }
    void allDone() {
        QFETCH(bool, accounts);
        QFETCH(int, others);
        QFETCH(QString, sentence);
        // Runs before the digest may be removed, because withOpen goes through the digest's items.
        AppData data = withOpen(MailCardFixture::fixtureData(), 0);
        if (!accounts) data.accounts.clear();
        if (others < 0)
            data.digest.reset();
        else
            data.digest->otherCount = others;
        Card card(data);
        // The problem is set in each row, the welcome row included, where it has to stay hidden;
        // without it that check would pass for no reason.
        card.room().setProblem(QStringLiteral("sam.student@example.com: The server said no."));
        QCOMPARE(card.view->screen(), CardView::Screen::allDone);
        AllDoneScreen *a = card.allDone();
        QVERIFY(!a->header()->right());
        QCOMPARE(a->welcomePart()->isVisible(), !accounts);
        QCOMPARE(a->caughtUpPart()->isVisible(), accounts);
        if (!accounts) {
            // The welcome form shows no problem.
            QVERIFY(!a->problemText()->isVisible());
            return;
        }
        QCOMPARE(a->sentenceText()->text(), sentence);
        QVERIFY(a->problemText()->isVisible());
        QCOMPARE(a->problemText()->text(), QStringLiteral("sam.student@example.com: The server said no."));
        QCOMPARE(a->problemText()->colour(), C::red());
        // Taking the problem away must hide the line at once, with the same card still open.
        card.room().setProblem(std::nullopt);
        QVERIFY(!a->problemText()->isVisible());
    }

    void welcomeButtons() {
        // No accounts and no digest, which is the state that brings up the welcome form.
        AppData data;
        Card card(data);
        AllDoneScreen *a = card.allDone();
        QVERIFY(a->addEmailButton()->isPrimary());
        card.click(a->addEmailButton());
        QCOMPARE(card.settings, 1);
        // Leads to the other tab without any account, so that part of the card can be used before
        // an email address is added.
        card.click(a->useOnScreenButton());
        QCOMPARE(card.tabs.tab(), ScreenHelper::Tab::Screen);
        QCOMPARE(card.view->screen(), CardView::Screen::onScreen);
    }

    void caughtUpButtons() {
        AppData data = withOpen(MailCardFixture::fixtureData(), 0);
        // Only a school account: a run stops at once with its sentence and brings the card up.
        data.accounts[0].email = QStringLiteral("sam@students.k12.example.us");
        Card card(data);
        int shown = 0;
        // The counter stands in for bringing the card up, which is how the end of the run is
        // noticed below.
        card.room().setShowCard([&] { ++shown; });
        AllDoneScreen *a = card.allDone();
        card.click(a->sortButton());
        QCOMPARE(card.sorts, 1);
        card.click(a->checkButton());
        // The check runs as a task, so the test waits for the card to be called up before it looks
        // at the message.
        QTRY_COMPARE(shown, 1);
        QCOMPARE(a->problemText()->text(), Mailroom::notPersonalText);
        // The button must come back after a run that stopped early, or the student could not check
        // again.
        QVERIFY(a->checkButton()->isEnabled());
        QCOMPARE(card.view->screen(), CardView::Screen::allDone);
    }

    void alwaysDark() {
        Card card;
        // The app's palette is switched to light and then to dark, and the two pictures must match
        // pixel for pixel. A single part that took its colour from the app's palette would make
        // them differ.
        qApp->setPalette(ThemeKit::HVN::palette(false));
        const QImage light = card.view->grab().toImage();
        qApp->setPalette(ThemeKit::HVN::palette(true));
        const QImage dark = card.view->grab().toImage();
        QCOMPARE(light, dark);
        // The middle of the card is the card's own background.
        QCOMPARE(light.pixelColor(light.width() / 2, light.height() - 4), C::bg());
    }

    // Every screen renders 420 wide and as high as its content; with HVN_PNG_DIR set, the pictures are
    // written there to look at. Every screen renders 420 wide and as high as its content; with HVN_PNG_DIR
    // set, the pictures are written there to look at.
    void debugHeights() {
        // Checks nothing and just prints sizes, as a help when the heights in renders go wrong.
        Card card;
        // Fields settle their height after they have been laid out at their width, so a second
        // pass is needed before the numbers mean anything.
        for (int k = 0; k < 2; ++k) {
            card.view->resize(card.view->sizeHint());
            QCoreApplication::processEvents();
        }
        qDebug() << "card" << card.view->sizeHint() << card.view->layout()->heightForWidth(420);
        // Lists the direct children of the choose screen with their geometry beside their size
        // hint, which shows the part that takes too much room; -1 marks a widget whose height
        // doesn't depend on its width.
        for (QWidget *w : card.choose()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            qDebug() << w->metaObject()->className() << w->isVisible() << w->geometry() << w->sizeHint()
                     << (w->hasHeightForWidth() ? w->heightForWidth(388) : -1);
        qDebug() << "choose hfw" << card.choose()->layout()->heightForWidth(388) << card.choose()->geometry();
    }
    void renders() {
        // Without the variable nothing is written, but the size checks in save still run.
        const QString dir = qEnvironmentVariable("HVN_PNG_DIR");
        // The checks return from this lambda alone, so after a failed size the remaining screens
        // are still tried.
        auto save = [&](QWidget *w, const QString &name) {
            // Fields settle their height once laid out at their width: size, settle, size again.
            w->resize(w->sizeHint());
            QCoreApplication::processEvents();
            w->resize(w->sizeHint());
            QCoreApplication::processEvents();
            // Nothing holds the card taller than its screen.
            QCOMPARE(w->size(), w->sizeHint());
            const QImage image = w->grab().toImage();
            // The picture is in device pixels and the size hint in logical ones; on a display with
            // ratio 2 a card 420 wide gives a picture 840 wide.
            QCOMPARE(image.width() / image.devicePixelRatio(), double(w->sizeHint().width()));
            if (!dir.isEmpty()) QVERIFY(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
        };
        {
            Card card;
            save(card.view.get(), QStringLiteral("choose"));
            card.tap(card.choose()->otherRow());
            card.choose()->otherField()->editor()->setPlainText(
                QStringLiteral("Thanks! I'll ask my mom tonight."));
            save(card.view.get(), QStringLiteral("choose-other"));
            card.view->previewAndSend();
            save(card.view.get(), QStringLiteral("preview"));
            card.view->act([]() -> QCoro::Task<> {
                throw MailError::notSetUp(Mailroom::accountGoneText);
                co_return;
            });
            QTRY_VERIFY(!card.view->isWorking());
            save(card.view.get(), QStringLiteral("preview-error"));
            // Set while the preview shows an error, so the busy screen has to take over from
            // there.
            card.room().setBusy(QStringLiteral("Reading email 3 of 12…"));
            save(card.view.get(), QStringLiteral("busy"));
        }
        {
            Card card(withOpen(MailCardFixture::fixtureData(), 3));
            save(card.view.get(), QStringLiteral("no-reply"));
        }
        {
            AppData data = MailCardFixture::fixtureData();
            data.digest->items[0].message = withoutAnAddress(data.digest->items[0].message);
            Card card(data);
            card.view->previewAndSend();
            save(card.view.get(), QStringLiteral("preview-no-address"));
        }
        {
            Card card(withOpen(MailCardFixture::fixtureData(), 0));
            card.room().setProblem(
                QStringLiteral("sam.student@example.com: Yahoo didn’t accept the password."));
            save(card.view.get(), QStringLiteral("caught-up"));
        }
        {
            // Braces, because with parentheses this line would declare a function and not build a
            // card. The empty data gives the welcome form.
            Card card{AppData()};
            save(card.view.get(), QStringLiteral("welcome"));
        }
        // Five open items give the mini view with its full list, none gives its empty text, here
        // together with a problem line.
        for (int open : {5, 0}) {
            Store store(withOpen(MailCardFixture::fixtureData(), open));
            if (open == 0)
                store.room->setProblem(QStringLiteral("sam.student@example.com: Couldn’t connect."));
            EmailMini mini(*store.room, {});
            // The view stands alone here, outside the window that normally holds it, so it is
            // given the theme and a filled background before it is grabbed.
            ThemeKit::hvnTheme(&mini);
            mini.setAutoFillBackground(true);
            // The height follows from the width because texts wrap, so the width is fixed first
            // and the height asked for it.
            mini.resize(360, mini.heightForWidth(360));
            mini.show();
            QCoreApplication::processEvents();
            if (!dir.isEmpty()) QVERIFY(mini.grab().save(dir + QStringLiteral("/mini-%1.png").arg(open)));
        }
        {
            Store store{AppData()};
            EmailMini mini(*store.room, {});
            ThemeKit::hvnTheme(&mini);
            mini.setAutoFillBackground(true);
            mini.resize(360, mini.heightForWidth(360));
            mini.show();
            QCoreApplication::processEvents();
            if (!dir.isEmpty()) QVERIFY(mini.grab().save(dir + QStringLiteral("/mini-none.png")));
        }
    }

    // --- mini view

    void miniNoAccount() {
        AppData data;
        Store store(data);
        int settings = 0, reply = 0;
        // The actions are matched by position: summary, reply on screen, check, sort, settings,
        // open the app. Just the second and fifth are given here; miniButtons goes through all
        // six.
        EmailMini mini(*store.room, {{}, [&] { ++reply; }, {}, {}, [&] { ++settings; }, {}});
        mini.show();
        QVERIFY(!mini.showsAccounts());
        QVERIFY(mini.addEmailButton()->isVisible());
        QCOMPARE(mini.addEmailButton()->text(), QStringLiteral("Add Email…"));
        QCOMPARE(mini.addEmailButton()->kind(), ThemeKit::ActionButton::Kind::prominent);
        QCOMPARE(mini.replyNoAccountButton()->text(), QStringLiteral("Reply to Email on Screen"));
        // The buttons of the account state are hidden, so the two sets are not on show together.
        QVERIFY(!mini.showSummaryButton()->isVisible());
        QTest::mouseClick(mini.addEmailButton(), Qt::LeftButton);
        QTest::mouseClick(mini.replyNoAccountButton(), Qt::LeftButton);
        QCOMPARE(settings, 1);
        QCOMPARE(reply, 1);
    }

    void miniStatus() {
        Store store;
        EmailMini mini(*store.room, {});
        mini.show();
        // Uses today's date, as the text gives a time without a day. 15:30 local time is expected
        // as 3:30 PM.
        store.edit([](AppData &d) { d.settings.lastCheck = QDateTime(QDate::currentDate(), QTime(15, 30)); });
        QCOMPARE(mini.status(), QStringLiteral("Checked 3:30 PM"));
        QCOMPARE(mini.statusLabel()->fullText(), QStringLiteral("Checked 3:30 PM"));
        QVERIFY(mini.checkNowButton()->isEnabled());
        store.room->setBusy(QStringLiteral("Reading email 2 of 5…"));
        // The busy text takes the place of the last check and Check Now is off meanwhile, so a
        // second check can't be started from here.
        QCOMPARE(mini.statusLabel()->fullText(), QStringLiteral("Reading email 2 of 5…"));
        QVERIFY(!mini.checkNowButton()->isEnabled());
        store.room->setBusy(std::nullopt);
        QVERIFY(mini.checkNowButton()->isEnabled());
        // Without a last check the line is empty and makes no claim about an earlier one.
        store.edit([](AppData &d) { d.settings.lastCheck.reset(); });
        QCOMPARE(mini.statusLabel()->fullText(), QString());
    }

    void miniRows_data() {
        // At most four rows are listed and the rest is summed up in one line: five open items give
        // four rows and "and 1 more", while exactly four need no such line.
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("more");
        QTest::newRow("five") << 5 << 4 << "and 1 more";
        QTest::newRow("four") << 4 << 4 << "";
        QTest::newRow("one") << 1 << 1 << "";
    }
    void miniRows() {
        QFETCH(int, open);
        QFETCH(int, rows);
        QFETCH(QString, more);
        Store store(withOpen(MailCardFixture::fixtureData(), open));
        int summaries = 0;
        EmailMini mini(*store.room, {[&] { ++summaries; }, {}, {}, {}, {}, {}});
        // Laid out at a real width before it is shown, so the rows have a place and the click on
        // the last one lands.
        mini.resize(360, mini.heightForWidth(360));
        mini.show();
        QCOMPARE(mini.itemRows().size(), rows);
        QCOMPARE(mini.moreText()->isVisible(), !more.isEmpty());
        if (!more.isEmpty()) QCOMPARE(mini.moreText()->text(), more);
        QVERIFY(!mini.emptyText()->isVisible());
        // A click on a row opens the summary, the same action as the Show Summary button; the
        // counter confirms it ran once.
        QTest::mouseClick(mini.itemRows().last(), Qt::LeftButton);
        QCOMPARE(summaries, 1);
    }

    void miniRowTexts() {
        // The last three fixture items are listed: the one without a sender name first, then an
        // ordinary one, then the one without a summary.
        Store store(withOpen(MailCardFixture::fixtureData(), 3));
        EmailMini mini(*store.room, {});
        mini.show();
        // No name: the address. No summary: the subject.
        QCOMPARE(mini.itemRows()[0]->senderText()->text(), QStringLiteral("coach.b@example.org"));
        QCOMPARE(mini.itemRows()[2]->gistText()->text(), QStringLiteral("Book due soon"));
        QCOMPARE(mini.itemRows()[1]->gistText()->maxLines(), 2);
        QCOMPARE(mini.itemRows()[1]->senderText()->maxLines(), 1);
    }

    void miniEmpty_data() {
        QTest::addColumn<QString>("digestDay"); // "" : no digest
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        // Today and yesterday are worked out when the test runs, because the view compares the
        // digest's day with the real date. The strings are made in the form that the digest itself
        // uses.
        const QString today = Day::string(QDateTime::currentDateTime());
        const QString yesterday = Day::string(QDateTime::currentDateTime().addDays(-1));
        QTest::newRow("today") << today << 930 << "You’re all caught up.";
        // A digest from another day counts like no digest here: nothing is open, but today's
        // summary is still to come.
        QTest::newRow("yesterday") << yesterday << 930 << "Your summary comes at 3:30 PM.";
        QTest::newRow("no digest") << "" << 930 << "Your summary comes at 3:30 PM.";
        QTest::newRow("midnight") << "" << 0 << "Your summary comes at 12:00 AM.";
    }
    void miniEmpty() {
        QFETCH(QString, digestDay);
        QFETCH(int, minutes);
        QFETCH(QString, text);
        // The items are marked first and the digest is removed or re-dated after that, since
        // withOpen needs one to work on.
        AppData data = withOpen(MailCardFixture::fixtureData(), 0);
        data.settings.summaryMinutes = minutes;
        if (digestDay.isEmpty())
            data.digest.reset();
        else
            data.digest->day = digestDay;
        Store store(data);
        EmailMini mini(*store.room, {});
        mini.show();
        QVERIFY(mini.itemRows().isEmpty());
        QVERIFY(mini.emptyText()->isVisible());
        QCOMPARE(mini.emptyText()->text(), text);
    }

    void miniOldDigestStillLists() {
        AppData data = withOpen(MailCardFixture::fixtureData(), 2);
        // The age of the digest matters for the empty text alone: items still open are listed
        // however old the day is.
        data.digest->day = QStringLiteral("2020-01-01");
        // Only an account the summary won't use: still the account state.
        data.accounts[0].email = QStringLiteral("sam@students.k12.example.us");
        Store store(data);
        EmailMini mini(*store.room, {});
        mini.show();
        QVERIFY(mini.showsAccounts());
        QCOMPARE(mini.itemRows().size(), 2);
    }

    void miniProblem() {
        Store store;
        EmailMini mini(*store.room, {});
        mini.show();
        QVERIFY(!mini.problemLine()->isVisible());
        // An empty text is still a problem and shows the line; std::nullopt is what means that
        // there is none.
        store.room->setProblem(QString());
        QVERIFY(mini.problemLine()->isVisible());
        QVERIFY(mini.problemText()->text().isEmpty());
        store.room->setProblem(QStringLiteral("sam.student@example.com: Couldn’t connect."));
        QCOMPARE(mini.problemText()->text(), QStringLiteral("sam.student@example.com: Couldn’t connect."));
        // The mini view takes the warning colour of the surrounding theme, resolved for this
        // widget, and not the card's fixed red.
        QCOMPARE(mini.problemText()->colour(), ThemeKit::HVN::warn().resolve(mini.problemText()));
    }

    void miniButtons_data() {
        // The number is the position of the expected callback in the list of actions, so the rows
        // also pin the order of that list.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("action");
        QTest::newRow("Show Summary") << "Show Summary" << 0;
        QTest::newRow("Reply on Screen") << "Reply on Screen" << 1;
        QTest::newRow("Check Now") << "Check Now" << 2;
        QTest::newRow("Sort Inbox…") << "Sort Inbox…" << 3;
        QTest::newRow("Settings") << "Settings" << 4;
        QTest::newRow("Open in Halvenor") << "Open in Halvenor" << 5;
    }
    void miniButtons() {
        QFETCH(QString, button);
        QFETCH(int, action);
        Store store;
        QList<int> calls(6, 0);
        EmailMini mini(*store.room, {[&] { ++calls[0]; }, [&] { ++calls[1]; }, [&] { ++calls[2]; },
                                     [&] { ++calls[3]; }, [&] { ++calls[4]; }, [&] { ++calls[5]; }});
        mini.show();
        // Buttons are looked up by the text the student sees, and hidden ones are passed over, so
        // a button that exists but isn't on show fails the test.
        QAbstractButton *target = nullptr;
        for (QAbstractButton *b : mini.findChildren<QAbstractButton *>())
            if (b->isVisible() && b->text() == button) target = b;
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        QList<int> expected(6, 0);
        expected[action] = 1;
        // The whole list is compared, which shows that the right callback ran once and that none
        // of the other five ran.
        QCOMPARE(calls, expected);
    }

    // --- what a screen reader hears

    // On each of the card's screens, and in the pop-up's mini view, a screen reader tells every
    // control apart and hears which of the card's tabs is selected.
    void readByScreenReader_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("choose") << "choose" << QStringList{"Daily summary"};
        QTest::newRow("preview") << "preview" << QStringList{"Daily summary"};
        QTest::newRow("busy") << "busy" << QStringList{"Daily summary"};
        QTest::newRow("all done") << "all done" << QStringList{"Daily summary"};
        QTest::newRow("welcome") << "welcome" << QStringList{"Daily summary"};
        QTest::newRow("on screen") << "on screen" << QStringList{"On screen"};
        // The mini view has no tabs, so the expected list is empty, with accounts and without.
        QTest::newRow("mini") << "mini" << QStringList{};
        QTest::newRow("mini without accounts") << "mini without accounts" << QStringList{};
    }
    void readByScreenReader() {
        QFETCH(QString, screen);
        QFETCH(QStringList, selected);
        AppData data = MailCardFixture::fixtureData();
        if (screen == QLatin1String("all done")) data = withOpen(data, 0);
        // Empty data serves both views: the card shows its welcome form for it and the mini view
        // its state without accounts.
        if (screen == QLatin1String("welcome") || screen == QLatin1String("mini without accounts"))
            data = AppData();
        // The store is declared before the mini view, which refers to its room: locals are
        // destroyed in reverse order, so the view goes first. A Card brings its own store.
        std::unique_ptr<Card> card;
        std::unique_ptr<Store> store;
        std::unique_ptr<EmailMini> mini;
        QWidget *root = nullptr;
        if (screen.startsWith(QLatin1String("mini"))) {
            store = std::make_unique<Store>(data);
            mini = std::make_unique<EmailMini>(*store->room, EmailMini::Actions{});
            mini->show();
            root = mini.get();
        } else {
            card = std::make_unique<Card>(data);
            root = card->view.get();
            // These three screens are reached from the choose screen by the steps a student or the
            // room would take; the others follow from the data alone.
            if (screen == QLatin1String("preview")) card->click(card->choose()->previewButton());
            if (screen == QLatin1String("busy")) card->room().setBusy(Mailroom::checkingText);
            if (screen == QLatin1String("on screen"))
                card->click(card->choose()->header()->tabButton(ScreenHelper::Tab::Screen));
        }
        // Lets pending layout and show events run, so that the controls are read in their final
        // state.
        QCoreApplication::processEvents();
        const QStringList faults = AccessibleNames::faults(root);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Without this a view with no controls at all would pass, since there would be nothing to
        // find fault with.
        QVERIFY(!AccessibleNames::controls(root).isEmpty());
        QCOMPARE(AccessibleNames::selectedTabs(root), selected);
    }
};

QTEST_MAIN(TestMailScreens)
#include "tst_mail_screens.moc"
