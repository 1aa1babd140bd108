/*
 * Turns a widget into an image and the image into a PNG. The save() that takes a size themes and
 * resizes the widget, lets settle() run the event loop, and only then renders; the shorter one
 * renders at once. Both finish in write(), which turns the null image of a failed render() into
 * false.
 */
#include "ThemeKit/HVNSnapshot.h"

#include "ThemeKit/HVN.h"
#include "ThemeKit/Theme.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace ThemeKit::HVNSnapshot {

namespace {
bool write(const QImage &image, const QString &path) {
    if (image.isNull()) return false;
    // QSaveFile puts the data in place only at commit(), so a failed encoding leaves an earlier
    // file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QImage render(QWidget *view, const QSizeF &size, qreal scale) {
    // Rounded down: 100.5×40 at scale 1.5 gives 150×60.
    const int w = int(std::floor(size.width() * scale)), h = int(std::floor(size.height() * scale));
    if (w <= 0 || h <= 0) return {};
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    // Lets the painter work in the widget's own coordinates while the image holds scaled pixels.
    image.setDevicePixelRatio(scale);
    image.fill(HVN::bg().resolve(view));
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // The background is ours; the widget paints itself and its children over it.
    view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    return image;
}

// Runs short turns until the time is up, and lays the view out after each, so that changes made by
// timers in one turn are in place for the next.
void settle(QWidget *view) {
    const QDeadlineTimer deadline(450);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        // A turn lasts 50 ms, or what remains when that is less, but at least 1 ms.
        QTimer::singleShot(std::min<qint64>(50, std::max<qint64>(1, deadline.remainingTime())), &loop,
                           &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (view->layout()) view->layout()->activate();
    }
}
} // namespace

bool save(QWidget *view, const QSizeF &size, const QString &path, qreal scale) {
    if (!view) return false;
    if (scale <= 0)
        scale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1;
    // Rounded up, unlike the image, so a width of 100.5 gives a widget of 101 that covers the
    // picture's last column.
    const QSize frame(int(std::ceil(size.width())), int(std::ceil(size.height())));
    hvnTheme(view);
    QImage image;
    if (view->isWindow()) {
        const bool wasVisible = view->isVisible();
        // Holds the attribute's earlier value, not the visibility, to be put back after the shot.
        const bool wasHidden = view->testAttribute(Qt::WA_DontShowOnScreen);
        if (!wasVisible) view->setAttribute(Qt::WA_DontShowOnScreen, true);
        view->resize(frame);
        view->show();
        settle(view);
        image = render(view, size, scale);
        if (!wasVisible) {
            view->hide();
            view->setAttribute(Qt::WA_DontShowOnScreen, wasHidden);
        }
    } else {
        const QRect old = view->geometry();
        view->resize(frame);
        settle(view);
        image = render(view, size, scale);
        view->setGeometry(old);
    }
    return write(image, path);
}

bool save(QWidget *view, const QString &path) {
    if (!view) return false;
    const QWindow *window = view->window()->windowHandle();
    const qreal scale = window ? window->devicePixelRatio() : 2.0;
    return write(render(view, view->size(), scale), path);
}

} // namespace ThemeKit::HVNSnapshot
