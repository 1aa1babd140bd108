#pragma once
// The footer as a window's bottom bar: the footer without the wordmark, 24 pixels in from the
// sides and 12 up from the bottom, on the window background.
#include <QWidget>

namespace ThemeKit {

class HVNFooter;

class HVNFooterBar : public QWidget {
    Q_OBJECT
public:
    explicit HVNFooterBar(QWidget *parent = nullptr);
    HVNFooter *footer() const { return m_footer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HVNFooter *m_footer;
};

} // namespace ThemeKit
