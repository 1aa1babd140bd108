/*
 * Renders the mail card, the settings tabs and the add-account sheet to PNG files, filled with
 * sample data. One pass moves a single room and a single screen helper from state to state and
 * takes a picture after each change, so the order of the steps decides what a picture shows. Views
 * are built anew for each shot and destroyed after it. Cards and the sheet are saved at the size
 * they ask for, settings tabs at one fixed size.
 */
#include "EmailKit/App/Snapshot.h"
#include "EmailKit/Brain/AppleBrain.h"

#include "EmailKit/Digest/Day.h"
#include "EmailKit/Digest/Mailroom.h"
#include "EmailKit/Digest/ScreenHelper.h"
#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/CardView.h"
#include "EmailKit/Screens/OnScreenView.h"
#include "EmailKit/SettingsView/AITab.h"
#include "EmailKit/SettingsView/AccountsTab.h"
#include "EmailKit/SettingsView/AddAccountView.h"
#include "EmailKit/SettingsView/SummaryTab.h"
#include "ThemeKit/HVNSnapshot.h"
#include "ThemeKit/Theme.h"

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <memory>

namespace EmailKit::Snapshot {

namespace {

// The card on the demo backdrop, 20 points of it all round.
class Backdrop : public QWidget {
public:
    explicit Backdrop(QWidget *content) {
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(20, 20, 20, 20);
        box->addWidget(content);
        // Holds the widget at its layout's size hint, so it follows the card: one 300 wide gives a
        // backdrop 340 wide.
        box->setSizeConstraint(QLayout::SetFixedSize);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), C::hex(0x6B7A99)); }
};

// A settings tab, padded 16, on the window background.
QWidget *padded(QWidget *content) {
    // Has no parent, so the caller owns it; the layout makes the content its child, and both go
    // together.
    auto *w = new QWidget;
    auto *box = new QVBoxLayout(w);
    box->setContentsMargins(16, 16, 16, 16);
    box->addWidget(content);
    return w;
}

QString path(const QString &dir, const QString &name) {
    return QDir(dir).filePath(name + QStringLiteral(".png"));
}

void fitting(QWidget *view, const QString &file) {
    // The theme goes on before measuring because styling can change the size hint; activating the
    // layout then brings that hint up to date.
    ThemeKit::hvnTheme(view);
    view->ensurePolished();
    if (view->layout()) view->layout()->activate();
    view->adjustSize();
    // A view of fixed size (the add-account sheet) fits exactly that.
    ThemeKit::HVNSnapshot::save(view, QSizeF(view->sizeHint().expandedTo(view->minimumSize())), file);
}

// Ignores the view's size hint, so the settings pictures share one size whatever the tab holds.
void fixed(QWidget *view, const QString &file) {
    ThemeKit::hvnTheme(view);
    ThemeKit::HVNSnapshot::save(view, QSizeF(640, 520), file);
}

Reply reply(const QString &label, const QString &greeting, const QString &body, const QString &sign) {
    // Blank lines separate the three parts, as in "Hi Mom,", then the sentence, then the sign
    // name.
    return {label, greeting + QStringLiteral("\n\n") + body + QStringLiteral("\n\n") + sign};
}

} // namespace

// The position in this list is the number given to shoot: 0 is card-choose, 13 is
// settings-accounts-school. A name added in the middle shifts those after it, so the calls in run
// must be renumbered with it.
QStringList names() {
    return {QStringLiteral("card-choose"),       QStringLiteral("card-preview"),
            QStringLiteral("card-done"),         QStringLiteral("settings-accounts"),
            QStringLiteral("settings-summary"),  QStringLiteral("settings-ai"),
            QStringLiteral("add-account"),       QStringLiteral("screen-intro"),
            QStringLiteral("screen-permission"), QStringLiteral("screen-working"),
            QStringLiteral("screen-done"),       QStringLiteral("screen-failed"),
            QStringLiteral("card-welcome"),      QStringLiteral("settings-accounts-school")};
}

// Replaces the room's accounts, sign name and digest with samples and puts none of them back, so
// the room must be one whose data may be lost.
void run(Mailroom &room, const QString &dir) {
    // Both callbacks hold the room by reference and read it when called, so they see the edits
    // made further down.
    ScreenHelper helper({[&room] { return room.data().settings; }, [&room] { return room.brain(); }});

    const QString sign = QStringLiteral("Maya");
    const Account accountA{QUuid::createUuid(), Provider::gmail, QStringLiteral("maya.student@gmail.com"),
                           QString()};
    // Also a Gmail account, but with an address outside gmail.com; it is used for the last picture
    // only.
    const Account accountB{QUuid::createUuid(), Provider::gmail, QStringLiteral("maya.r@tarrowbyschools.org"),
                           QString()};
    room.edit([&](AppData &d) { d.accounts = {accountA}; });
    room.edit([&](AppData &d) { d.settings.signName = sign; });

    const QDateTime now = QDateTime::currentDateTime();
    // Two different uids: the items' ids are made of them.
    const quint32 uid1 = QRandomGenerator::global()->bounded(1, 10000);
    quint32 uid2 = uid1;
    // Draws from 1 to 9999 again until the two differ: if both came out as 57, the second would be
    // drawn once more. The messages share an account, so the uid has to tell them apart.
    while (uid2 == uid1)
        uid2 = QRandomGenerator::global()->bounded(1, 10000);
    MailMessage m1{
        accountA.id,
        uid1,
        QStringLiteral("<demo@inkwren>"),
        QString(),
        QStringLiteral("Mr. Alvarez"),
        QStringLiteral("j.alvarez@tarrowbyschools.org"),
        QStringLiteral("j.alvarez@tarrowbyschools.org"),
        QStringLiteral("Chapter 5 quiz moved to Friday"),
        now,
        QStringLiteral("Hi class, the Chapter 5 quiz is moved to Friday because of the assembly. Please "
                       "reply to let me know you saw this."),
        false};
    MailMessage m2{accountA.id,
                   uid2,
                   QStringLiteral("<demo@inkwren>"),
                   QString(),
                   QStringLiteral("Mom"),
                   QStringLiteral("linda.r@gmail.com"),
                   QStringLiteral("linda.r@gmail.com"),
                   QStringLiteral("Pick-up time today?"),
                   now,
                   QStringLiteral("What time should I pick you up after practice?"),
                   false};
    const QString teacher = QStringLiteral("Hi Mr. Alvarez,");
    Analysis a1{
        QStringLiteral("The Chapter 5 quiz moved to Friday; Mr. Alvarez wants a quick reply."),
        QStringLiteral("school"),
        true,
        true,
        {reply(QStringLiteral("Got it"), teacher,
               QStringLiteral("Thanks for letting us know. I’ll be ready "
                              "for the quiz on Friday."),
               sign),
         reply(QStringLiteral("Ask a question"), teacher,
               QStringLiteral("Thanks for the update. Will the quiz cover section 5.4 too?"), sign),
         reply(QStringLiteral("Can’t make it"), teacher,
               QStringLiteral("I have a dentist appointment on Friday. Could I take the quiz on Monday?"),
               sign)}};
    Analysis a2{QStringLiteral("Mom is asking when to pick you up after practice."),
                QStringLiteral("family"),
                true,
                true,
                {reply(QStringLiteral("5:30"), QStringLiteral("Hi Mom,"),
                       QStringLiteral("Practice ends at 5:15, so 5:30 is perfect."), sign)}};
    // Day and time come from the same moment, so they agree even when the run crosses midnight.
    Digest digest{Day::string(now),
                  now,
                  {{m1, a1, ItemStatus::open}, {m2, a2, ItemStatus::open}},
                  12,
                  AppleBrain::displayName};
    room.edit([&](AppData &d) { d.digest = digest; });

    const ScreenEmail screenEmail{
        true,
        QStringLiteral("Ms. Chen"),
        QStringLiteral("Field trip form due Friday"),
        QStringLiteral("Ms. Chen reminds you that the signed field trip form is due Friday."),
        {reply(QStringLiteral("Will do"), QStringLiteral("Hi Ms. Chen,"),
               QStringLiteral("Thanks for the reminder. I’ll bring the signed form on Friday."), sign),
         reply(QStringLiteral("Need a copy"), QStringLiteral("Hi Ms. Chen,"),
               QStringLiteral("I lost my form. Could you send me another copy?"), sign)}};

    // Builds a new card from the room and helper as they stand at the call. The backdrop's layout
    // takes the card as a child, so the returned pointer frees it too.
    auto card = [&](bool previewing) {
        auto *view = new CardView(room, helper, {}, {}, {}, previewing);
        view->setOnScreenView(new OnScreenView(helper));
        return std::make_unique<Backdrop>(view);
    };
    // Takes ownership, so the view is gone before the next change to the room or helper.
    auto shoot = [&](int index, std::unique_ptr<QWidget> view, bool fixedSize) {
        const QString file = path(dir, names().at(index));
        if (fixedSize)
            fixed(view.get(), file);
        else
            fitting(view.get(), file);
    };

    shoot(0, card(false), false);
    shoot(1, card(true), false);
    // Relies on the digest stored above, since the optional is read without a check. With both
    // items sent, the next card has no open email left.
    room.edit([](AppData &d) {
        for (DigestItem &item : d.digest->items)
            item.status = ItemStatus::sent;
    });
    shoot(2, card(false), false);
    shoot(3, std::unique_ptr<QWidget>(padded(new AccountsTab(room))), true);
    shoot(4, std::unique_ptr<QWidget>(padded(new SummaryTab(room))), true);
    shoot(5, std::unique_ptr<QWidget>(padded(new AITab(room))), true);
    shoot(6, std::make_unique<AddAccountView>(room), false);
    // From here to the switch back to Inbox the cards show the on-screen side. The first is taken
    // before a state is set, so it shows the helper's initial one.
    helper.setTab(ScreenHelper::Tab::Screen);
    shoot(7, card(false), false);
    helper.setState(ScreenHelper::State::needsPermission());
    shoot(8, card(false), false);
    helper.setState(ScreenHelper::State::working(QStringLiteral("Writing replies…")));
    shoot(9, card(false), false);
    // The result is supplied by hand, so this picture needs neither a screen nor a brain's answer.
    helper.setState(ScreenHelper::State::done(screenEmail, QStringLiteral("Google Chrome"),
                                              AppleBrain::displayName, std::nullopt));
    shoot(10, card(false), false);
    helper.setState(ScreenHelper::State::failed(QStringLiteral(
        "I don’t see an open email in Google Chrome. Click the email so it’s open (not just the "
        "inbox list), then click Read again.")));
    shoot(11, card(false), false);
    // Both changes are needed for the welcome card: the inbox side, and a room with no accounts.
    helper.setTab(ScreenHelper::Tab::Inbox);
    room.edit([](AppData &d) { d.accounts.clear(); });
    shoot(12, card(false), false);
    room.edit([&](AppData &d) { d.accounts = {accountB}; });
    shoot(13, std::unique_ptr<QWidget>(padded(new AccountsTab(room))), true);
}

} // namespace EmailKit::Snapshot
