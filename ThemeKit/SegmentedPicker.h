#pragma once
// A segmented picker: equal segments side by side on a rounded track, at most one chosen. Each
// segment has an integer tag; choosing one by hand emits chosen(tag).
#include <QList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;

namespace ThemeKit {

class SegmentButton;

class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(QWidget *parent = nullptr);

    void addSegment(int tag, const QString &text, const QString &symbol);
    QList<int> tags() const;
    SegmentButton *segment(int tag) const;
    // -1 when none is chosen.
    int current() const;
    // Shows `tag` as chosen (none for an unknown tag) without emitting chosen().
    void setCurrent(int tag);

signals:
    void chosen(int tag);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QButtonGroup *m_group;
    QHBoxLayout *m_row;
};

} // namespace ThemeKit
