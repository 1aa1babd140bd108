#pragma once
// A disclosure group: a title row with a turning chevron, a button to the mouse, the Tab key and a
// screen reader (which hears whether it is open), and below it a body that shows only while the
// group is expanded.
#include <QWidget>

class QAbstractButton;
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
    // `name` is what a screen reader reads for the title row, where the title alone doesn't say
    // which group it is (the title when empty).
    void setTitle(const QString &title, const QString &name = {});
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    // Toggles, as a click on the title row does.
    void toggle() { setExpanded(!m_expanded); }

    // The body's vertical layout.
    QVBoxLayout *body() const { return m_bodyLayout; }
    QWidget *bodyWidget() const { return m_body; }
    QAbstractButton *header() const { return m_header; }

signals:
    void expandedChanged(bool expanded);

private:
    QAbstractButton *m_header;
    QWidget *m_chevron;
    ThemeKit::Label *m_title;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    bool m_expanded = false;
};

} // namespace CalendarKit
