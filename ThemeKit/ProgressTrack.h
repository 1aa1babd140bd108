#pragma once
// A thin linear progress bar: a rounded track with the done part filled in the highlight colour.
#include <QWidget>

namespace ThemeKit {

class ProgressTrack : public QWidget {
    Q_OBJECT
public:
    explicit ProgressTrack(QWidget *parent = nullptr);

    // 0 to 1; values outside are clamped.
    double value() const { return m_value; }
    void setValue(double value);

    QSize sizeHint() const override { return {120, 6}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_value = 0;
};

} // namespace ThemeKit
