#pragma once
// The mail tool's card in the hub's pop-up: whether today's summary ran, what is still open and
// when the next summary comes, with the tool's main actions. It keeps no state: it reads the
// store on each change and hands every button to one of its six actions.
#include "EmailKit/Digest/Mailroom.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;

namespace ThemeKit {
class ActionButton;
class Label;
} // namespace ThemeKit

namespace EmailKit {

class LineText;
class Mailroom;
class MiniItemRow;
class PlainLink;

class EmailMini : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> showSummary;
        std::function<void()> replyOnScreen;
        std::function<void()> checkNow;
        std::function<void()> sort;
        std::function<void()> settings;
        std::function<void()> openApp;
    };

    EmailMini(Mailroom &room, Actions actions, QWidget *parent = nullptr);

    // The header caption: the busy text, else "Checked " and the last check's time, else empty.
    QString status() const;
    // The daily summary's time today in the locale's short time ("3:30 PM").
    QString summaryTime() const;

    bool showsAccounts() const;
    QList<MiniItemRow *> itemRows() const { return m_rows; }
    ThemeKit::Label *statusLabel() const { return m_status; }
    QWidget *problemLine() const { return m_problemLine; }
    LineText *problemText() const { return m_problem; }
    LineText *moreText() const { return m_more; }
    LineText *emptyText() const { return m_empty; }
    ThemeKit::ActionButton *showSummaryButton() const { return m_showSummary; }
    ThemeKit::ActionButton *checkNowButton() const { return m_checkNow; }
    ThemeKit::ActionButton *replyButton() const { return m_reply; }
    ThemeKit::ActionButton *sortButton() const { return m_sort; }
    ThemeKit::ActionButton *addEmailButton() const { return m_addEmail; }
    ThemeKit::ActionButton *replyNoAccountButton() const { return m_replyNoAccount; }
    PlainLink *openAppLink() const { return m_openApp; }
    PlainLink *settingsLink() const { return m_settings; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

private:
    void refresh();

    QPointer<Mailroom> m_room;
    Actions m_actions;

    QWidget *m_withAccounts;
    QWidget *m_noAccount;
    ThemeKit::Label *m_status;
    QWidget *m_problemLine;
    LineText *m_problem;
    QWidget *m_list;
    QList<MiniItemRow *> m_rows;
    QStringList m_rowIds;
    LineText *m_more;
    LineText *m_empty;
    ThemeKit::ActionButton *m_showSummary;
    ThemeKit::ActionButton *m_checkNow;
    ThemeKit::ActionButton *m_reply;
    ThemeKit::ActionButton *m_sort;
    ThemeKit::ActionButton *m_addEmail;
    ThemeKit::ActionButton *m_replyNoAccount;
    PlainLink *m_openApp;
    PlainLink *m_settings;
};

} // namespace EmailKit
