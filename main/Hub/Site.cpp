/*
 * Joins the base address and a path into links; the base loses its trailing slashes, so "/terms"
 * never follows another slash.
 */
#include "main/Hub/Site.h"

#include <QDesktopServices>

namespace Halvenor::Site {

QString base() {
    QString b = QStringLiteral(HVN_SITE_BASE);
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b;
}

QString host() {
    return QUrl(base()).host();
}

QUrl url(const QString &path) {
    return QUrl(base() + path);
}

void open(const QString &path) {
    QDesktopServices::openUrl(url(path));
}

} // namespace Halvenor::Site
