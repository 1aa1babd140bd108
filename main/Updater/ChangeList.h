#pragma once
// What a version fixed and added: up to two rows, "Fixed" (orange, wrench) and "Added" (accent,
// sparkles), each only when its text is not empty.
#include <QWidget>

namespace Halvenor {

class ChangeList : public QWidget {
    Q_OBJECT
public:
    ChangeList(const QString &fixed, const QString &added, QWidget *parent = nullptr);
    // "Fixed", "Added": the rows shown, in order.
    QStringList rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }

private:
    QStringList m_rows;
};

} // namespace Halvenor
