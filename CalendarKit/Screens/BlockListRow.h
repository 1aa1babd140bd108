#pragma once
// One row of a block list: the period's coloured edge, the title and subtitle, the times; the
// running block on a tinted background, a finished block faded.
#include "CalendarKit/Engine/Block.h"

#include <QWidget>

namespace ThemeKit {
class DigitsLabel;
class Label;
} // namespace ThemeKit

namespace CalendarKit {

class ColorBar;

class BlockListRow : public QWidget {
    Q_OBJECT
public:
    BlockListRow(const Block &block, bool compact, QWidget *parent = nullptr);

    const Block &block() const { return m_block; }
    bool isCurrent() const { return m_current; }
    bool isDimmed() const { return m_dimmed; }
    QString subtitleShown() const;
    QString rangeShown() const;

    void set(const Block &block, bool current, bool dimmed);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Block m_block;
    bool m_compact;
    bool m_current = false;
    bool m_dimmed = false;
    ColorBar *m_bar;
    ThemeKit::Label *m_title;
    ThemeKit::Label *m_subtitle;
    ThemeKit::DigitsLabel *m_range;
};

} // namespace CalendarKit
