#pragma once
// A menu entry that runs a closure when chosen, so menus are built in code without a receiver per
// entry. The closure is fixed at creation; a closure that captures its owner should hold it weakly
// (QPointer) and do nothing once it is gone.
#include <QAction>
#include <functional>

namespace ThemeKit {

class HVNMenuItem : public QAction {
    Q_OBJECT
public:
    // `key` is the shortcut key with Ctrl implied ("q" → Ctrl+Q, "," → Ctrl+,; an upper-case
    // letter adds Shift); "" means none.
    HVNMenuItem(const QString &title, const QString &key, std::function<void()> run,
                QObject *parent = nullptr);
    HVNMenuItem(const QString &title, std::function<void()> run, QObject *parent = nullptr);

    static QKeySequence shortcutFor(const QString &key);

private:
    const std::function<void()> m_run;
};

} // namespace ThemeKit
