#pragma once
// What a screen reader is told without a key pressed: the texts the app announced (the unseen
// notifications it showed, which Orca speaks), as heard by the test's reader over the AT-SPI bus.
#include "servers/AtspiReader.h"

#include "ThemeKit/Access/Accessibility.h"

#include <QJsonArray>
#include <QStringList>
#include <QWidget>

namespace HvnTest {

// The announcements heard since `reader` was last asked "heard"; `focused` gets the names of the
// objects that took the keyboard meanwhile, in order.
inline QStringList announced(AtspiReader &reader, QStringList *focused = nullptr) {
    QStringList out;
    for (const QJsonValue &v : reader.ask("heard").value("events").toArray()) {
        const QJsonObject e = v.toObject();
        const QString type = e.value("type").toString();
        if (e.value("detail1").toInt() != 1) continue;
        if (type == QLatin1String("object:state-changed:showing") &&
            e.value("role").toString() == QLatin1String("notification"))
            out << e.value("name").toString();
        else if (focused && type == QLatin1String("object:state-changed:focused"))
            *focused << e.value("name").toString();
    }
    return out;
}

// Listens until an announcement that `match` accepts is heard (true), or the deadline (false);
// everything announced meanwhile is added to `all`.
template <typename Match>
bool hearAnnouncement(AtspiReader &reader, Match match, QStringList *all = nullptr, int ms = deadlineMs()) {
    bool found = false;
    QTest::qWaitFor(
        [&] {
            for (const QString &text : announced(reader)) {
                if (all) *all << text;
                if (match(text)) found = true;
            }
            return found;
        },
        ms);
    return found;
}

// Everything announced up to now: a mark announced last, from `window`, closes what is heard. `marks`
// counts the marks a test has sent, so each one is new.
inline QStringList announcedUpToNow(AtspiReader &reader, QWidget *window, int &marks) {
    const QString mark = QStringLiteral("mark %1").arg(++marks);
    ThemeKit::Accessibility::announce(window, mark);
    QStringList all;
    if (!hearAnnouncement(
            reader, [&](const QString &t) { return t == mark; }, &all))
        qWarning("the mark was not heard");
    all.removeAll(mark);
    return all;
}

} // namespace HvnTest
