/*
 * Words the screen tool's shortcut for the hub's pages. A problem reported by the tool wins over
 * the shortcut text, and without a tool the fixed wording stands in.
 */
#include "main/Hub/ScreenToolLink.h"

#include <QRegularExpression>

namespace Halvenor {

ScreenToolLink &ScreenToolLink::shared() {
    static ScreenToolLink link;
    return link;
}

QString ScreenToolLink::keys() const {
    return shortcut().replace(QLatin1Char(' '), QLatin1Char('+'));
}

QString ScreenToolLink::blurb(HubPage page) const {
    if (page != HubPage::screen) return Halvenor::blurb(page);
    const QString problem = shortcutProblem();
    if (!problem.isEmpty()) {
        // "Press Alt+Space and an assistant looks…" → "An assistant looks…"
        const QString fixed = Halvenor::blurb(page);
        // The match ends after the lower-case "a" of "an", so putting "A" before the rest, "n
        // assistant looks…", gives the capital and loses no letter. Text that doesn't match is
        // kept whole.
        static const QRegularExpression press(QStringLiteral("^Press \\S+ and a"));
        const QRegularExpressionMatch m = press.match(fixed);
        return problem + QLatin1Char(' ') +
               (m.hasMatch() ? QStringLiteral("A") + fixed.mid(m.capturedLength()) : fixed);
    }
    if (!shortcutLabel) return Halvenor::blurb(page);
    return screenBlurb(keys());
}

QString ScreenToolLink::shortcutLine() const {
    const QString problem = shortcutProblem();
    if (!problem.isEmpty()) return QStringLiteral("Shortcut: ") + problem;
    // Empty can only mean a tool that reports its shortcut as off, since "Alt+Space" is used
    // without one.
    const QString pressed = shortcutLabel ? keys() : QStringLiteral("Alt+Space");
    if (pressed.isEmpty())
        return QStringLiteral("Shortcut: off. Open Glintara from the Halvenor tray icon (you can choose a "
                              "shortcut in its Settings).");
    return QStringLiteral("Shortcut: press ") + pressed +
           QStringLiteral(" from any app (you can change it in its Settings).");
}

} // namespace Halvenor
