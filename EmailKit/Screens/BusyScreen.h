#pragma once
// The card while the store works: the header, then a spinner and the store's progress text.
#include <QWidget>

namespace EmailKit {

class CardHeader;
class CardView;
class LineText;

class BusyScreen : public QWidget {
    Q_OBJECT
public:
    explicit BusyScreen(CardView &card, QWidget *parent = nullptr);
    void refresh();

    CardHeader *header() const { return m_header; }
    LineText *busyText() const { return m_text; }

private:
    CardView &m_card;
    CardHeader *m_header;
    LineText *m_text;
};

} // namespace EmailKit
