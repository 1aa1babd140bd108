/*
 * Gives each hub page its id, title, icon and blurb, and turns an id back into a page. The
 * switches name every page without a default, so a compiler can warn when a new one is left out;
 * the empty return after them covers values outside the enum.
 */
#include "main/Hub/HubPage.h"

namespace Halvenor {

QString id(HubPage page) {
    switch (page) {
    case HubPage::home:
        return QStringLiteral("home");
    case HubPage::calendar:
        return QStringLiteral("calendar");
    case HubPage::email:
        return QStringLiteral("email");
    case HubPage::screen:
        return QStringLiteral("screen");
    case HubPage::settings:
        return QStringLiteral("settings");
    }
    return {};
}

// Compares against id() itself, so the two directions can't drift apart: "email" gives the mail
// page, "Email" nullopt.
std::optional<HubPage> hubPageFromId(const QString &raw) {
    for (HubPage p : allHubPages())
        if (id(p) == raw) return p;
    return std::nullopt;
}

QString title(HubPage page) {
    switch (page) {
    case HubPage::home:
        return QStringLiteral("Home");
    case HubPage::calendar:
        return QStringLiteral("Bellquill");
    case HubPage::email:
        return QStringLiteral("Inkwren");
    case HubPage::screen:
        return QStringLiteral("Glintara");
    case HubPage::settings:
        return QStringLiteral("Settings");
    }
    return {};
}

QString icon(HubPage page) {
    switch (page) {
    case HubPage::home:
        return QStringLiteral("house");
    case HubPage::calendar:
        return QStringLiteral("calendar");
    case HubPage::email:
        return QStringLiteral("envelope");
    case HubPage::screen:
        return QStringLiteral("sparkle.magnifyingglass");
    case HubPage::settings:
        return QStringLiteral("gearshape");
    }
    return {};
}

QString blurb(HubPage page) {
    switch (page) {
    case HubPage::calendar:
        return QStringLiteral(
            "Your classes, a countdown to the end of class, your homework, and the whole school "
            "year on one calendar.");
    case HubPage::email:
        return QStringLiteral(
            "Once a day, a little card sums up your personal email and helps you reply with one click.");
    case HubPage::screen:
        return screenBlurb(QStringLiteral("Alt+Space"));
    case HubPage::home:
    case HubPage::settings:
        return {};
    }
    return {};
}

// "Ctrl+Alt+S" gives "Press Ctrl+Alt+S and an assistant looks at your screen…"; with no keys the
// sentence points to the tray icon instead.
QString screenBlurb(const QString &keys) {
    const QString rest =
        QStringLiteral("an assistant looks at your screen to summarize, explain, make to-dos, or quiz you.");
    if (keys.isEmpty()) return QStringLiteral("Open Glintara from the Halvenor tray icon and ") + rest;
    return QStringLiteral("Press ") + keys + QStringLiteral(" and ") + rest;
}

// A new page must be added here too, or hubPageFromId() won't find it.
QList<HubPage> allHubPages() {
    return {HubPage::home, HubPage::calendar, HubPage::email, HubPage::screen, HubPage::settings};
}

} // namespace Halvenor
