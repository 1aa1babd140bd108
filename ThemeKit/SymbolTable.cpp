/*
 * Turns a symbol name into a tinted picture in steps: the table gives the picture's path,
 * svgData() loads the SVG and sets its stroke width, and pixmap() rasterises and tints it. Two
 * caches save work: one holds SVG text per name and weight, the other, Qt's shared pixmap cache,
 * holds finished pictures. icon() wraps the same path in an icon engine that draws again at
 * whatever size is asked for. Names missing from the table end in an empty path, a null pixmap or
 * a null icon, so callers need not check first.
 */
#include "ThemeKit/SymbolTable.h"

#include "ThemeKit/Resources.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <cmath>

namespace ThemeKit::SymbolTable {

namespace {
// The app's symbol names and the Tabler picture that stands for each.
const QHash<QString, QString> &table() {
    // Built on the first call and not changed afterwards. Each value is a path below the symbols
    // folder without its extension, and two names may share a picture, as "arrow.up.forward.app"
    // and "arrow.up.right.square" do. A name must appear here to be drawn at all, since pixmap()
    // and icon() check has() first.
    static const QHash<QString, QString> t = {
        {QStringLiteral("app"), QStringLiteral("outline/square-rounded")},
        {QStringLiteral("arrow.clockwise"), QStringLiteral("outline/rotate-clockwise")},
        {QStringLiteral("arrow.right"), QStringLiteral("outline/arrow-right")},
        {QStringLiteral("arrow.right.circle"), QStringLiteral("outline/circle-arrow-right")},
        {QStringLiteral("arrow.up.circle.fill"), QStringLiteral("filled/circle-arrow-up")},
        {QStringLiteral("arrow.up.forward.app"), QStringLiteral("outline/external-link")},
        {QStringLiteral("arrow.up.right"), QStringLiteral("outline/arrow-up-right")},
        {QStringLiteral("arrow.up.right.square"), QStringLiteral("outline/external-link")},
        {QStringLiteral("arrowshape.turn.up.left"), QStringLiteral("outline/arrow-back-up")},
        {QStringLiteral("atom"), QStringLiteral("outline/atom")},
        {QStringLiteral("bell"), QStringLiteral("outline/bell")},
        {QStringLiteral("bell.fill"), QStringLiteral("filled/bell")},
        {QStringLiteral("book"), QStringLiteral("outline/book")},
        {QStringLiteral("brain"), QStringLiteral("outline/brain")},
        {QStringLiteral("briefcase"), QStringLiteral("outline/briefcase")},
        {QStringLiteral("building.columns"), QStringLiteral("outline/building-bank")},
        {QStringLiteral("calendar"), QStringLiteral("outline/calendar")},
        {QStringLiteral("calendar.badge.clock"), QStringLiteral("outline/calendar-clock")},
        {QStringLiteral("calendar.badge.plus"), QStringLiteral("outline/calendar-plus")},
        {QStringLiteral("camera"), QStringLiteral("outline/camera")},
        {QStringLiteral("character.bubble"), QStringLiteral("outline/language")},
        {QStringLiteral("chart.xyaxis.line"), QStringLiteral("outline/chart-line")},
        {QStringLiteral("checklist"), QStringLiteral("outline/list-check")},
        {QStringLiteral("checkmark"), QStringLiteral("outline/check")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("filled/circle-check")},
        {QStringLiteral("checkmark.seal"), QStringLiteral("outline/rosette-discount-check")},
        {QStringLiteral("chevron.left"), QStringLiteral("outline/chevron-left")},
        {QStringLiteral("chevron.right"), QStringLiteral("outline/chevron-right")},
        {QStringLiteral("circle"), QStringLiteral("outline/circle")},
        {QStringLiteral("clock"), QStringLiteral("outline/clock")},
        {QStringLiteral("clock.badge"), QStringLiteral("outline/clock-exclamation")},
        {QStringLiteral("cloud"), QStringLiteral("outline/cloud")},
        {QStringLiteral("cup.and.saucer"), QStringLiteral("outline/coffee")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("outline/copy")},
        {QStringLiteral("doc.text"), QStringLiteral("outline/file-text")},
        {QStringLiteral("envelope"), QStringLiteral("outline/mail")},
        {QStringLiteral("envelope.fill"), QStringLiteral("filled/mail")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("outline/alert-triangle")},
        {QStringLiteral("exclamationmark.triangle.fill"), QStringLiteral("filled/alert-triangle")},
        {QStringLiteral("eye"), QStringLiteral("outline/eye")},
        {QStringLiteral("eye.slash"), QStringLiteral("outline/eye-off")},
        {QStringLiteral("figure.run"), QStringLiteral("outline/run")},
        {QStringLiteral("flask"), QStringLiteral("outline/flask")},
        {QStringLiteral("fork.knife"), QStringLiteral("outline/tools-kitchen-2")},
        {QStringLiteral("frying.pan"), QStringLiteral("outline/cooker")},
        {QStringLiteral("function"), QStringLiteral("outline/math-function")},
        {QStringLiteral("gearshape"), QStringLiteral("outline/settings")},
        {QStringLiteral("gearshape.2"), QStringLiteral("outline/settings-2")},
        {QStringLiteral("globe.americas"), QStringLiteral("outline/world")},
        {QStringLiteral("graduationcap"), QStringLiteral("outline/school")},
        {QStringLiteral("hammer"), QStringLiteral("outline/hammer")},
        {QStringLiteral("heart"), QStringLiteral("outline/heart")},
        {QStringLiteral("house"), QStringLiteral("outline/home")},
        {QStringLiteral("info.circle"), QStringLiteral("outline/info-circle")},
        {QStringLiteral("laptopcomputer"), QStringLiteral("outline/device-laptop")},
        {QStringLiteral("leaf"), QStringLiteral("outline/leaf")},
        {QStringLiteral("lightbulb"), QStringLiteral("outline/bulb")},
        {QStringLiteral("link"), QStringLiteral("outline/link")},
        {QStringLiteral("lock.fill"), QStringLiteral("filled/lock")},
        {QStringLiteral("lock.shield"), QStringLiteral("outline/shield-lock")},
        {QStringLiteral("macwindow"), QStringLiteral("outline/app-window")},
        {QStringLiteral("minus.circle"), QStringLiteral("outline/circle-minus")},
        {QStringLiteral("music.note"), QStringLiteral("outline/music")},
        {QStringLiteral("paintpalette"), QStringLiteral("outline/palette")},
        {QStringLiteral("pencil.and.ruler"), QStringLiteral("outline/ruler-2")},
        {QStringLiteral("pencil.line"), QStringLiteral("outline/pencil")},
        {QStringLiteral("person.3"), QStringLiteral("outline/users-group")},
        {QStringLiteral("person.badge.key"), QStringLiteral("outline/user-shield")},
        {QStringLiteral("person.crop.circle"), QStringLiteral("outline/user-circle")},
        {QStringLiteral("person.fill.checkmark"), QStringLiteral("outline/user-check")},
        {QStringLiteral("phone"), QStringLiteral("outline/phone")},
        {QStringLiteral("plus"), QStringLiteral("outline/plus")},
        {QStringLiteral("plus.circle.fill"), QStringLiteral("filled/circle-plus")},
        {QStringLiteral("questionmark.bubble"), QStringLiteral("outline/message-question")},
        {QStringLiteral("scalemass"), QStringLiteral("outline/scale")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("outline/adjustments-horizontal")},
        {QStringLiteral("sparkle.magnifyingglass"), QStringLiteral("outline/zoom-scan")},
        {QStringLiteral("sparkles"), QStringLiteral("outline/sparkles")},
        {QStringLiteral("square.and.pencil"), QStringLiteral("outline/edit")},
        {QStringLiteral("star.circle"), QStringLiteral("outline/star")},
        {QStringLiteral("stop.circle.fill"), QStringLiteral("filled/circle-stop")},
        {QStringLiteral("sun.max"), QStringLiteral("outline/sun")},
        {QStringLiteral("testtube.2"), QStringLiteral("outline/test-pipe-2")},
        {QStringLiteral("text.alignleft"), QStringLiteral("outline/align-left")},
        {QStringLiteral("theatermasks"), QStringLiteral("outline/masks-theater")},
        {QStringLiteral("trash"), QStringLiteral("outline/trash")},
        {QStringLiteral("triangle"), QStringLiteral("outline/triangle")},
        {QStringLiteral("wrench.and.screwdriver.fill"), QStringLiteral("outline/tools")},
        {QStringLiteral("xmark"), QStringLiteral("outline/x")},
        {QStringLiteral("xmark.circle"), QStringLiteral("outline/circle-x")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("filled/circle-x")},
    };
    return t;
}

// Stroke width on the pictures' 24-unit grid for a font weight.
QString strokeFor(QFont::Weight weight) {
    // Tested from the heaviest down, so each weight takes the first step it reaches: Medium lies
    // between Normal and DemiBold and gets 2, Black gets 2.5, and Light falls through to 1.5.
    if (weight >= QFont::Bold) return QStringLiteral("2.5");
    if (weight >= QFont::DemiBold) return QStringLiteral("2.25");
    if (weight >= QFont::Normal) return QStringLiteral("2");
    return QStringLiteral("1.5");
}

// Returns the picture's SVG text with the stroke width for the weight already written in. An
// unknown name or an unreadable file gives empty data, which pixmap() then meets as an invalid
// renderer.
QByteArray svgData(const QString &name, QFont::Weight weight) {
    // Shared by all callers without a lock, so this belongs on the GUI thread, where QPixmap has
    // to be used anyway.
    static QHash<QString, QByteArray> cache;
    const QString key = name + QLatin1Char('/') + QString::number(int(weight));
    if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QByteArray data;
    // file() also registers the bundled resources, so it has to run before the open below.
    const QString path = file(name);
    QFile f(path);
    if (!path.isEmpty() && f.open(QIODevice::ReadOnly)) {
        data = f.readAll();
        // Any opaque colour would do here, because pixmap() keeps only the coverage and replaces
        // the colour.
        data.replace("currentColor", "#000000");
        // Matches this exact attribute text only; a picture that writes its stroke width
        // otherwise, or has none, looks the same at every weight.
        data.replace("stroke-width=\"2\"", "stroke-width=\"" + strokeFor(weight).toLatin1() + "\"");
    }
    // Empty data is stored as well, so a failed read is not tried again during the run.
    cache.insert(key, data);
    return data;
}

// Lets a QIcon draw a symbol at any size: it keeps the name, colour and weight and leaves
// rasterising and caching to the free pixmap() function. The on/off state of the icon makes no
// difference.
class SymbolEngine : public QIconEngine {
public:
    SymbolEngine(QString name, QColor color, QFont::Weight weight)
        : m_name(std::move(name))
        , m_color(std::move(color))
        , m_weight(weight) {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        QColor c = m_color;
        // Scales the colour's own alpha, so an opaque colour drops to 0.4 and a half-clear one to
        // 0.2. The pixmap cache key includes alpha, which keeps the dimmed picture apart from the
        // normal one.
        if (mode == QIcon::Disabled) c.setAlphaF(c.alphaF() * 0.4);
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The symbol stays square and centred: in a 24 by 16 rectangle it is 16 wide and starts 4
        // from the left.
        const int side = qMin(rect.width(), rect.height());
        // The namespace is needed because the member pixmap() below hides the free function.
        const QPixmap pm = SymbolTable::pixmap(m_name, c, side, dpr, m_weight);
        painter->drawPixmap(QRectF(rect.x() + (rect.width() - side) / 2.0,
                                   rect.y() + (rect.height() - side) / 2.0, side, side),
                            pm, pm.rect());
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // A new QPixmap has undefined contents, and paint() covers only the symbol.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, pm.rect(), mode, state);
        return pm;
    }
    // QIcon calls this when a shared icon has to be detached; the caller owns the copy.
    QIconEngine *clone() const override { return new SymbolEngine(m_name, m_color, m_weight); }
    QString key() const override { return QStringLiteral("hvn-symbol"); }

private:
    QString m_name;
    QColor m_color;
    QFont::Weight m_weight;
};
} // namespace

bool has(const QString &name) {
    return table().contains(name);
}

QStringList names() {
    // QHash gives its keys in no fixed order, so they are sorted to make the list stable.
    QStringList all = table().keys();
    all.sort();
    return all;
}

QString file(const QString &name) {
    Resources::ensureLoaded();
    const auto it = table().constFind(name);
    // "plus" becomes ":/hvn/symbols/outline/plus.svg".
    return it == table().constEnd() ? QString() : QStringLiteral(":/hvn/symbols/%1.svg").arg(*it);
}

// Looks for a finished picture in the pixmap cache first, and renders, tints and stores one on a
// miss. The result is px real pixels wide and carries the ratio, so Qt lays it out at about `side`
// units.
QPixmap pixmap(const QString &name, const QColor &color, qreal side, qreal dpr, QFont::Weight weight) {
    // Rounded up to whole pixels: 15 at a ratio of 1.5 is 22.5 and becomes 23. A zero or negative
    // side gives a null pixmap.
    const int px = int(std::ceil(side * dpr));
    if (px <= 0 || !has(name)) return {};
    // Keyed by real pixels and not by side and ratio, so 16 at 2.0 and 32 at 1.0 share one entry.
    // Anything else that changes the picture must be added to this key, or callers would get each
    // other's pictures.
    const QString key =
        QStringLiteral("hvn-sym:%1:%2:%3:%4").arg(name).arg(color.rgba(), 8, 16).arg(px).arg(int(weight));
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        // An entry may have been made for another ratio, so each caller's copy gets its own;
        // QPixmap detaches on the change and leaves the cached one as it was.
        cached.setDevicePixelRatio(dpr);
        return cached;
    }
    QSvgRenderer renderer(svgData(name, weight));
    if (!renderer.isValid()) return {};
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is moved from below.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, px, px));
        // The pictures are one colour: keep their coverage, take the tint.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn multiplies the tint by the coverage already there: an edge pixel covered by
        // half, under a tint of alpha 0.4, ends at 0.2, and empty pixels stay clear.
        p.fillRect(img.rect(), color);
    }
    QPixmap pm = QPixmap::fromImage(std::move(img));
    QPixmapCache::insert(key, pm);
    pm.setDevicePixelRatio(dpr);
    return pm;
}

QIcon icon(const QString &name, const QColor &color, QFont::Weight weight) {
    if (!has(name)) return {};
    // The QIcon takes ownership of the engine.
    return QIcon(new SymbolEngine(name, color, weight));
}

qreal sideFor(qreal fontSize) {
    // Size 13 gives 15.6 and so 16. The whole number lets size hints convert it to int without
    // losing a fraction.
    return std::ceil(fontSize * 1.2);
}

} // namespace ThemeKit::SymbolTable
