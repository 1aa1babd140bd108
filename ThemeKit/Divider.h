#pragma once
// A one-pixel hairline across the width it is given.
#include <QWidget>

namespace ThemeKit {

class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {1, 1}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ThemeKit
