#pragma once
// A thin progress bar: a capsule track in the hairline colour and a capsule fill in the accent's
// highlight, never narrower than its own height so an empty bar still shows a stub.
#include <QWidget>

namespace ThemeKit {

class ProgressCapsule : public QWidget {
    Q_OBJECT
public:
    static constexpr int thickness = 4;

    explicit ProgressCapsule(QWidget *parent = nullptr);

    double progress() const { return m_progress; }
    // Clamped to 0…1.
    void setProgress(double progress);
    // The fill's width at the current width.
    qreal fillWidth() const;

    QSize sizeHint() const override { return {100, thickness}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
};

} // namespace ThemeKit
