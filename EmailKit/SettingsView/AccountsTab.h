#pragma once
// The first tab of the mail settings: the connected personal accounts, each with an access test
// and Remove, and the button that opens the add-account sheet. The test rows and the running test
// belong to this tab and go with it.
#include "EmailKit/Digest/AccessCheck.h"
#include "EmailKit/SettingsView/AddAccountView.h"
#include "EmailKit/Transport/Account.h"
#include "ThemeKit/Access/FocusKeeper.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace ThemeKit {
class Label;
}

namespace EmailKit {

class AddAccountView;
class Block;
class IconText;
class Mailroom;

class AccountsTab : public QWidget {
    Q_OBJECT
public:
    explicit AccountsTab(Mailroom &room, QWidget *parent = nullptr);

    // The school domain the notices name.
    static QString schoolExample();

    struct Card {
        QWidget *box = nullptr;
        ThemeKit::Label *email = nullptr;
        ThemeKit::Label *provider = nullptr;
        QPushButton *test = nullptr;
        QPushButton *remove = nullptr;
        IconText *problem = nullptr;
        QList<IconText *> rows;
        ThemeKit::Label *hint = nullptr;
    };
    // The cards in the list's order.
    QList<QUuid> cardIds() const { return m_order; }
    const Card *card(const QUuid &id) const;
    Block *block() const { return m_block; }
    IconText *notice() const { return m_notice; }
    QPushButton *addButton() const { return m_add; }
    // The add sheet while it is open.
    AddAccountView *addSheet() const { return m_sheet; }
    const std::optional<QUuid> &testing() const { return m_testing; }
    const QHash<QUuid, QList<AccessCheck>> &results() const { return m_results; }

    void openAddSheet();

signals:
    // A test's rows arrived (tests wait for it).
    void tested(const QUuid &id);

private:
    void test(const Account &account);
    void rebuild();
    void refreshCard(const Account &account);
    // The cards in order, keyed by account.
    ThemeKit::FocusKeeper::Rows cardRows() const;

    QPointer<Mailroom> m_room;
    std::optional<QUuid> m_testing;
    QHash<QUuid, QList<AccessCheck>> m_results;
    QPointer<AddAccountView> m_sheet;

    Block *m_block;
    IconText *m_notice;
    QWidget *m_cardBox;
    QVBoxLayout *m_cardColumn;
    QPushButton *m_add;
    QList<QUuid> m_order;
    QList<Account> m_shown;
    QHash<QUuid, Card> m_cards;
};

} // namespace EmailKit
