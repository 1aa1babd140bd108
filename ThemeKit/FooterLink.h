#pragma once
// A footer link: the title in small monospaced capitals that lights up and underlines while the
// pointer is over it, and opens its address in the default browser.
#include <QAbstractButton>

namespace ThemeKit {

class FooterLink : public QAbstractButton {
    Q_OBJECT
public:
    FooterLink(const QString &title, const QString &url, QWidget *parent = nullptr);

    QString url() const { return m_url; }
    bool hover() const { return m_hover; }
    // The colour the title draws in now.
    QColor textColor() const;

    QSize sizeHint() const override;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_url;
    bool m_hover = false;
};

} // namespace ThemeKit
