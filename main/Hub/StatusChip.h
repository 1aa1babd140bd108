#pragma once
// A tool card's state chip: small monospaced upper-case text in a one-point capsule outline, in
// the highlight colour while the tool is on.
#include <QWidget>

namespace Halvenor {

class StatusChip : public QWidget {
    Q_OBJECT
public:
    explicit StatusChip(QWidget *parent = nullptr);
    void set(const QString &text, bool lit);
    QString text() const { return m_text; }
    bool lit() const { return m_lit; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont chipFont() const;
    QString m_text;
    bool m_lit = false;
};

} // namespace Halvenor
