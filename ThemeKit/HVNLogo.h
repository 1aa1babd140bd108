#pragma once
// One of the logo pictures, `size` pixels tall with its aspect ratio kept. Without the picture,
// the application's icon in a size×size frame.
#include "ThemeKit/HVNLogoKind.h"

#include <QIcon>
#include <QSvgRenderer>
#include <QWidget>

namespace ThemeKit {

class HVNLogo : public QWidget {
    Q_OBJECT
public:
    explicit HVNLogo(HVNLogoKind kind = HVNLogoKind::Tile, qreal size = 54, QWidget *parent = nullptr);
    // A picture from a file or resource path (SVG).
    HVNLogo(const QString &picturePath, qreal size, QWidget *parent = nullptr);

    static QString picturePath(HVNLogoKind kind);
    // The app's icon (the tile), drawn at whatever size is asked for.
    static QIcon appIcon();

    // false when the application's icon stands in for a missing or unreadable picture.
    bool showsPicture() const { return m_picture; }
    QSize sizeHint() const override { return m_frame; }
    QSize minimumSizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSvgRenderer m_renderer;
    bool m_picture = false;
    QSize m_frame;
};

} // namespace ThemeKit
