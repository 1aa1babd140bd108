#pragma once
// A push button of the tools' screens: the standard bordered button, or the prominent one filled
// with the highlight colour, optionally with a symbol before its title, in the regular or the large
// control size. Dimmed when disabled, like the look's own buttons.
#include <QAbstractButton>

namespace ThemeKit {

class ActionButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { standard, prominent };
    enum class Size { regular, large };

    explicit ActionButton(const QString &text, Kind kind = Kind::standard, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &name);
    void setControlSize(Size size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    Size m_size = Size::regular;
    QString m_symbol;
    bool m_hover = false;
};

} // namespace ThemeKit
