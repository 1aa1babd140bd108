#pragma once
// A plain button of the mini view's footer: an optional symbol and a title in the callout font and
// the look's highlight colour, no bezel.
#include <QAbstractButton>

namespace EmailKit {

class PlainLink : public QAbstractButton {
    Q_OBJECT
public:
    PlainLink(const QString &title, const QString &symbol = {}, QWidget *parent = nullptr);
    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};

} // namespace EmailKit
