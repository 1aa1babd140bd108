#pragma once
// A small caption label: a 9×9 highlight square and the text in upper case, on a surface chip.
#include <QWidget>

namespace ThemeKit {

class Eyebrow : public QWidget {
    Q_OBJECT
public:
    explicit Eyebrow(const QString &text, QWidget *parent = nullptr);

    // The shown text (upper case).
    QString text() const;
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace ThemeKit
