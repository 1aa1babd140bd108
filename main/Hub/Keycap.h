#pragma once
// A small key-cap label: semibold text on a rounded surface with a hairline and a hard one-point
// shadow below.
#include <QWidget>

namespace Halvenor {

class Keycap : public QWidget {
    Q_OBJECT
public:
    explicit Keycap(const QString &text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace Halvenor
