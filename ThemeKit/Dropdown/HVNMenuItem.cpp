/*
 * Turns a key name into a Ctrl shortcut and runs the stored closure each time the action triggers,
 * from the menu or the keyboard alike.
 */
#include "ThemeKit/Dropdown/HVNMenuItem.h"

namespace ThemeKit {

HVNMenuItem::HVNMenuItem(const QString &title, const QString &key, std::function<void()> run, QObject *parent)
    : QAction(title, parent)
    , m_run(std::move(run)) {
    setShortcut(shortcutFor(key));
    connect(this, &QAction::triggered, this, [this] {
        if (m_run) m_run();
    });
}

HVNMenuItem::HVNMenuItem(const QString &title, std::function<void()> run, QObject *parent)
    : HVNMenuItem(title, QString(), std::move(run), parent) {}

QKeySequence HVNMenuItem::shortcutFor(const QString &key) {
    if (key.isEmpty()) return {};
    QString text = QStringLiteral("Ctrl+");
    if (key.size() == 1 && key.at(0).isLetter() && key.at(0).isUpper()) text += QStringLiteral("Shift+");
    // The letter is written in upper case either way, so the Shift part alone tells "n" (Ctrl+N)
    // from "N" (Ctrl+Shift+N).
    text += key.size() == 1 ? key.toUpper() : key;
    return QKeySequence(text, QKeySequence::PortableText);
}

} // namespace ThemeKit
