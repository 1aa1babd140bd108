#pragma once
// A titled section of the mail settings tabs: the title, an optional wrapping note, then the
// content, 8 points apart, and 18 points below. No background of its own.
#include <QWidget>
#include <optional>

class QVBoxLayout;

namespace ThemeKit {
class Label;
}

namespace EmailKit {

class Block : public QWidget {
    Q_OBJECT
public:
    Block(const QString &title, const std::optional<QString> &note = std::nullopt, QWidget *parent = nullptr);

    QString title() const;
    std::optional<QString> note() const;
    void setNote(const std::optional<QString> &note);
    // Joins the section's column, under what is there already.
    void add(QWidget *content, Qt::Alignment alignment = {});
    QVBoxLayout *column() const { return m_column; }
    ThemeKit::Label *noteLabel() const { return m_note; }

private:
    QVBoxLayout *m_column;
    ThemeKit::Label *m_title;
    ThemeKit::Label *m_note;
};

} // namespace EmailKit
