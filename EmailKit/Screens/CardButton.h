#pragma once
// The mail cards' button: 28 high, a dark grey or (primary) blue fill, a 1-point outline, and a
// white spinner before the title while busy. Dimmed when disabled, like the look's own buttons; it
// has no hover or pressed look. A busy button stays clickable, so a caller that must not run twice
// disables it.
#include <QAbstractButton>
#include <QBasicTimer>

namespace EmailKit {

class CardButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CardButton(const QString &title, bool primary = false, QWidget *parent = nullptr);

    bool isPrimary() const { return m_primary; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool busy);
    // The spinner turns: busy and on screen (a hidden card wakes nobody).
    bool isSpinning() const { return m_spin.isActive(); }

    static constexpr int height = 28;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void spin();

    bool m_primary;
    bool m_busy = false;
    QBasicTimer m_spin;
};

} // namespace EmailKit
