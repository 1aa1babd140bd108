#pragma once
// One reply option of the choose screen: a round mark, the option's title and, below it, the
// line of the reply it offers (or, for "Other", the field to type one). A click anywhere on it,
// or Space once Tab reached it, chooses it; Return on it goes on with the choice; a screen reader
// hears it as one of a set of choices.
#include <QAbstractButton>
#include <optional>

namespace EmailKit {

class CardField;
class LineText;

class OptionRow : public QAbstractButton {
    Q_OBJECT
public:
    // field: the "Other" field to hold under the title (the row takes it as its child), or null.
    OptionRow(const QString &title, const std::optional<QString> &sub, CardField *field = nullptr,
              QWidget *parent = nullptr);

    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);
    QString title() const;
    void setTitle(const QString &title);
    // nullopt: no second line.
    void setSub(const std::optional<QString> &sub);
    LineText *subText() const { return m_sub; }

signals:
    void tapped();
    // Return or Enter while it has the keyboard: the screen goes on with the choice, as its button
    // would.
    void confirmed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The screen chooses, not the click alone.
    void nextCheckState() override {}

private:
    LineText *m_title;
    LineText *m_sub;
    QWidget *m_mark;
};

} // namespace EmailKit
