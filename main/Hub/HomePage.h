#pragma once
// The hub's first page: the introduction with links, a card per tool in columns of at least 260
// points (as many as fit), the version with an update check, and the footer.
#include <QList>
#include <QScrollArea>

class QGridLayout;

namespace ThemeKit {
class HVNButtonStyle;
}

namespace Halvenor {

class Hub;
class ToolCard;

class HomePage : public QScrollArea {
    Q_OBJECT
public:
    explicit HomePage(Hub &hub, QWidget *parent = nullptr);

    QList<ToolCard *> cards() const { return m_cards; }
    // The number of card columns at the current width.
    int columns() const { return m_columns; }
    ThemeKit::HVNButtonStyle *updatesButton() const { return m_updates; }

    static int columnsFor(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void reflow();

    Hub &m_hub;
    QGridLayout *m_grid = nullptr;
    QList<ToolCard *> m_cards;
    ThemeKit::HVNButtonStyle *m_updates = nullptr;
    int m_columns = 0;
};

} // namespace Halvenor
