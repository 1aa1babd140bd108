#pragma once
// One open item in the mail mini view: the sender and the gist, on the card surface; a click
// opens the summary card.
#include "EmailKit/Digest/DigestItem.h"

#include <QAbstractButton>

namespace EmailKit {

class LineText;

class MiniItemRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit MiniItemRow(const DigestItem &item, QWidget *parent = nullptr);

    // Shows `item` (its texts may change while the row stays): sender, gist and the name they make.
    void setItem(const DigestItem &item);

    // The name, else the address.
    static QString sender(const DigestItem &item);
    // The summary, else the subject.
    static QString gist(const DigestItem &item);

    LineText *senderText() const { return m_sender; }
    LineText *gistText() const { return m_gist; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LineText *m_sender;
    LineText *m_gist;
};

} // namespace EmailKit
