/*
 * Shows an SVG in a frame whose size is fixed at construction. The constructor decides once
 * whether the picture can be used, and m_picture then steers painting: the SVG, else the
 * application's icon, else a generic symbol. The resources are loaded before a picture path is
 * tested or opened.
 */
#include "ThemeKit/HVNLogo.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/Resources.h"
#include "ThemeKit/SymbolTable.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <cmath>

namespace ThemeKit {

HVNLogo::HVNLogo(HVNLogoKind kind, qreal size, QWidget *parent)
    : HVNLogo(picturePath(kind), size, parent) {}

HVNLogo::HVNLogo(const QString &path, qreal size, QWidget *parent)
    : QWidget(parent) {
    Resources::ensureLoaded();
    const QSize natural = QFile::exists(path) && m_renderer.load(path) ? m_renderer.defaultSize() : QSize();
    // An empty default size counts as no picture, which also keeps the division by the height
    // below from meeting a zero.
    m_picture = m_renderer.isValid() && natural.height() > 0 && natural.width() > 0;
    const int side = int(std::lround(size));
    if (m_picture) {
        // A 200×100 picture at size 54 gets a 108×54 frame.
        m_frame = QSize(int(std::lround(size * natural.width() / natural.height())), side);
        setAccessibleName(QStringLiteral("Halvenor"));
    } else {
        m_frame = QSize(side, side);
    }
    setFixedSize(m_frame);
}

QString HVNLogo::picturePath(HVNLogoKind kind) {
    return QStringLiteral(":/hvn/logo/%1.svg").arg(toString(kind));
}

QIcon HVNLogo::appIcon() {
    Resources::ensureLoaded();
    return QIcon(picturePath(HVNLogoKind::Tile));
}

void HVNLogo::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (m_picture) {
        // Fit inside the frame, aspect kept, centred.
        const QSizeF natural = m_renderer.defaultSize();
        const QSizeF fit = natural.scaled(size(), Qt::KeepAspectRatio);
        m_renderer.render(&p,
                          QRectF(QPointF((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit));
        return;
    }
    // Looked up at each paint, so an icon set after construction appears at the next one.
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) {
        icon.paint(&p, rect());
        return;
    }
    // No application icon either: the generic app symbol.
    const QPixmap pm =
        SymbolTable::pixmap(QStringLiteral("app"), HVN::ink().resolve(this), width(), devicePixelRatioF());
    p.drawPixmap(rect(), pm);
}

} // namespace ThemeKit
