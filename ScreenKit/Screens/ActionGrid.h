#pragma once
// The six ready-made requests about the screen, in two rows of three; a press asks the tile's prompt
// under its short title.
#include <QWidget>

namespace ScreenKit {

class ActionTile;
class Assistant;

class ActionGrid : public QWidget {
    Q_OBJECT
public:
    explicit ActionGrid(Assistant *a, QWidget *parent = nullptr);
    QList<ActionTile *> tiles() const { return m_tiles; }

private:
    QList<ActionTile *> m_tiles;
};

} // namespace ScreenKit
