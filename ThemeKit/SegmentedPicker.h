#pragma once
// A segmented picker: equal segments side by side on a rounded track, at most one chosen. Each
// segment has an integer tag; choosing one by hand (a click, or the keys of an OptionGroup) emits
// chosen(tag). Read as a group of options named by its accessible name or buddy label; a row of
// page tabs once made one.
#include <QList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;

namespace ThemeKit {

class OptionGroup;
class SegmentButton;

class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedPicker(QWidget *parent = nullptr);
    // The segments as a window's page tabs, switched by Ctrl+Tab and its kin within `scope`.
    void makeTabRow(QWidget *scope);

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
    OptionGroup *m_options;
    QHBoxLayout *m_row;
};

} // namespace ThemeKit
