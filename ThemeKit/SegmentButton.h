#pragma once
// One segment of a segmented picker: a symbol and a title, lifted onto a surface while chosen.
#include <QAbstractButton>

namespace ThemeKit {

class SegmentButton : public QAbstractButton {
    Q_OBJECT
public:
    SegmentButton(const QString &text, const QString &symbol, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};

} // namespace ThemeKit
