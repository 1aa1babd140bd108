#pragma once
// The legal footer: a hairline rule, optionally the logo mark with the word "Halvenor", and the
// legal notice with three links to the maker's site, side by side when the width allows, else the
// links under the notice.
#include <QWidget>

namespace ThemeKit {

class HVNLogo;
class Label;

class HVNFooter : public QWidget {
    Q_OBJECT
public:
    explicit HVNFooter(bool wordmark = false, QWidget *parent = nullptr);

    static QString notice();
    bool hasWordmark() const { return m_wordmark != nullptr; }
    // Whether notice and links currently share one row.
    bool isWide() const { return m_wide; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Places the children for `width` (when `apply`) and returns the height that takes.
    int arrange(int width, bool apply);
    int wideWidth() const;

    QWidget *m_wordmark = nullptr;
    HVNLogo *m_mark = nullptr;
    Label *m_word = nullptr;
    Label *m_notice;
    QWidget *m_links;
    bool m_wide = true;
};

} // namespace ThemeKit
