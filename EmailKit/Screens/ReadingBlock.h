#pragma once
// Text of the card read as one (the mail's sender, subject and summary; a page's heading and
// explanation): a stop of Tab that a screen reader reads whole, so that what the card said as it
// showed can be heard again by going back to it. Its parts lie in its column, left out of what a
// reader walks through; it draws the focus ring while it has the keyboard.
#include <QWidget>

class QVBoxLayout;

namespace EmailKit {

class ReadingBlock : public QWidget {
    Q_OBJECT
public:
    explicit ReadingBlock(QWidget *parent = nullptr);

    QVBoxLayout *column() const;
    QString reading() const { return m_reading; }
    void setReading(const QString &text);

    // The parts joined as sentences: empty ones left out, a full stop after each that ends without one.
    static QString sentences(QStringList parts);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString m_reading;
};

} // namespace EmailKit
