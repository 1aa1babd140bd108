#pragma once
#include <QList>
#include <QString>

namespace ScreenKit {

// One button of the panel's quick-action grid: a click asks `prompt` with `title` as the label.
struct QuickAction {
    QString id;
    QString title;
    QString detail; // the line under the title
    QString icon;   // symbol name
    QString prompt;

    bool operator==(const QuickAction &) const = default;

    // The six actions, in the grid's order.
    static const QList<QuickAction> &all();
    // The title of the action whose answers are offered as to-dos.
    static inline const QString makeTodosTitle = QStringLiteral("Make to-dos");
};

} // namespace ScreenKit
