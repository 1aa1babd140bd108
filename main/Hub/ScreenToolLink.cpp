#include "main/Hub/ScreenToolLink.h"

#include <QRegularExpression>

namespace Halvenor {

ScreenToolLink &ScreenToolLink::shared() {
    static ScreenToolLink link;
    return link;
}

QString ScreenToolLink::blurb(HubPage page) const {
    const QString fixed = Halvenor::blurb(page);
    const QString problem = page == HubPage::screen ? shortcutProblem() : QString();
    if (problem.isEmpty()) return fixed;
    // "Press Alt+Space and an assistant looks…" → "An assistant looks…"
    static const QRegularExpression press(QStringLiteral("^Press \\S+ and a"));
    const QRegularExpressionMatch m = press.match(fixed);
    return problem + QLatin1Char(' ') +
           (m.hasMatch() ? QStringLiteral("A") + fixed.mid(m.capturedLength()) : fixed);
}

} // namespace Halvenor
