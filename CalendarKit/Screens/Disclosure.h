#pragma once
// A disclosure group: a clickable title row with a turning chevron, and below it a body that
// shows only while the group is expanded.
#include <QWidget>

class QVBoxLayout;

namespace ThemeKit {
class Label;
}

namespace CalendarKit {

class Disclosure : public QWidget {
    Q_OBJECT
public:
    Disclosure(const QString &title, const QFont &titleFont, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Toggles, as a click on the title row does.
    void toggle() { setExpanded(!m_expanded); }

    // The body's vertical layout.
    QVBoxLayout *body() const { return m_bodyLayout; }
    QWidget *bodyWidget() const { return m_body; }
    QWidget *header() const { return m_header; }

signals:
    void expandedChanged(bool expanded);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_header;
    QWidget *m_chevron;
    ThemeKit::Label *m_title;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    bool m_expanded = false;
};

} // namespace CalendarKit
