#pragma once
// One section of the grouped setup form: a header above a card of rows, and an optional footer
// below it in small secondary text.
//
//   auto *section = new FormSection("School year", parent);
//   section->addRow("School name", field);      // label on the left, control on the right
//   section->body()->addWidget(anything);       // full-width content
//   section->setFooter("…");
#include <QWidget>

class QVBoxLayout;

namespace ThemeKit {
class Card;
class Label;
} // namespace ThemeKit

namespace CalendarKit {

class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString &header, QWidget *parent = nullptr);

    QString header() const;
    QString footer() const;
    // An empty footer hides it.
    void setFooter(const QString &text);

    // The card's vertical layout.
    QVBoxLayout *body() const;
    // Appends a labelled row and returns it; the label also names the control for accessibility.
    QWidget *addRow(const QString &label, QWidget *control);
    // A labelled row not yet placed anywhere.
    static QWidget *row(const QString &label, QWidget *control, QWidget *parent);

    ThemeKit::Label *headerLabel() const { return m_header; }
    ThemeKit::Label *footerLabel() const { return m_footer; }

private:
    ThemeKit::Label *m_header;
    ThemeKit::Card *m_card;
    ThemeKit::Label *m_footer;
};

} // namespace CalendarKit
