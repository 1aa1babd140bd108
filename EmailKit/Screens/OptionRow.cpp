/*
 * Builds one selectable row, a mark beside a column of title, second line and optional field, and
 * paints its background. The checked flag of the button is the only record of the choice: the
 * row's painting and the mark both read it. A click doesn't change that flag, since nextCheckState
 * is empty; it only sends tapped, and the look changes once the owner calls setSelected. Return
 * takes a separate path and sends confirmed without choosing anything.
 */
#include "EmailKit/Screens/OptionRow.h"

#include "EmailKit/Screens/C.h"
#include "EmailKit/Screens/CardField.h"
#include "EmailKit/Screens/LineText.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVNFont.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <optional>

namespace EmailKit {

namespace {

// The round mark: an outline, filled inside while chosen.
class OptionMark : public QWidget {
public:
    explicit OptionMark(const OptionRow *row, QWidget *parent)
        : QWidget(parent)
        , m_row(row) {
        setFixedSize(14, 14);
        // The mark covers part of the row, so its mouse events pass through: a click on it counts
        // as a click on the row.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = m_row->isSelected();
        const QRectF r = QRectF(rect());
        if (on) {
            p.setPen(Qt::NoPen);
            p.setBrush(C::blue());
            // The dot is 7 across: the mark's 14 less 3.5 on each side.
            p.drawEllipse(r.adjusted(3.5, 3.5, -3.5, -3.5));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(on ? C::blue() : C::hex(0x8A8A8A), 1.5));
        // Half of the 1.5 pen falls outside the path it follows, so an inset of 0.75 keeps the
        // whole ring within the widget.
        p.drawEllipse(r.adjusted(0.75, 0.75, -0.75, -0.75));
    }

private:
    const OptionRow *m_row;
};

} // namespace

OptionRow::OptionRow(const QString &title, const std::optional<QString> &sub, CardField *field,
                     QWidget *parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); // laid out as a plain row
    // Tab reaches the row, but a click leaves the keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    ThemeKit::Accessibility::setKind(this, ThemeKit::Accessibility::Kind::option);
    // A press is taken here (a button takes its presses), so it never starts a drag of the card.
    connect(this, &QAbstractButton::clicked, this, &OptionRow::tapped);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);

    auto *markBox = new QVBoxLayout;
    markBox->setContentsMargins(0, 2, 0, 0);
    markBox->setSpacing(0);
    m_mark = new OptionMark(this, this);
    markBox->addWidget(m_mark);
    // The stretch holds the mark at the top, beside the title, when a second line or a field makes
    // the row taller.
    markBox->addStretch(1);
    row->addLayout(markBox);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    m_title = new LineText(ThemeKit::HVNFont::sans(13, QFont::DemiBold), C::hex(0xEFEFEF), 0, this);
    m_title->setText(title);
    column->addWidget(m_title);
    m_sub = new LineText(ThemeKit::HVNFont::sans(12), C::muted(), 1, this);
    column->addWidget(m_sub);
    // Runs after m_sub exists, as it sets both its text and whether it shows. A hidden line takes
    // no room in the column, nor its spacing.
    setSub(sub);
    if (field) {
        // 3 points above the field: the column's 2 and one more.
        field->setParent(this);
        // A field of its own, read beside the option rather than as a part of it.
        ThemeKit::Accessibility::setBesideButton(field);
        auto *fieldBox = new QVBoxLayout;
        fieldBox->setContentsMargins(0, 1, 0, 0);
        fieldBox->addWidget(field);
        column->addLayout(fieldBox);
    }
    row->addLayout(column, 1);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
}

void OptionRow::setSelected(bool selected) {
    if (isChecked() == selected) return;
    setChecked(selected);
    update();
    // The mark is a widget of its own and keeps no copy of the state, so it is told to repaint
    // along with the row.
    m_mark->update();
}

QString OptionRow::title() const {
    return m_title->text();
}

void OptionRow::setTitle(const QString &title) {
    m_title->setText(title);
    // The title is drawn by a child, not held as the button's own text, so the accessible name has
    // to be changed with it.
    setAccessibleName(title);
}

void OptionRow::setSub(const std::optional<QString> &sub) {
    // Only nullopt hides the line: an empty string counts as a value and leaves it visible.
    m_sub->setVisible(sub.has_value());
    m_sub->setText(sub.value_or(QString()));
}

void OptionRow::keyPressEvent(QKeyEvent *event) {
    // Enter on the number pad arrives with KeypadModifier set, so that bit is masked out before
    // the test. Shift+Return still counts as modified and goes to the base class, as Space does.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        emit confirmed();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void OptionRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QColor fill = C::blue();
    fill.setAlphaF(0.13);
    p.fillPath(ThemeKit::continuousRoundedRect(r, 8), isChecked() ? fill : C::opt());
    p.strokePath(ThemeKit::continuousBorder(r, 8, 1), QPen(isChecked() ? C::blue() : C::optBorder(), 1));
    // Painted last, so that the fill and border don't cover the ring.
    ThemeKit::FocusRing::paint(p, this, r, 8);
}

} // namespace EmailKit
