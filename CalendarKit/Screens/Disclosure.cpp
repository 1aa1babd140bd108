/*
 * Joins a clickable title row and a body into a group that folds. m_expanded holds the state: the
 * chevron reads it through a pointer, and setExpanded() is where it changes, bringing the body,
 * the header's checked state and the chevron in line before it emits. A click or a key press on
 * the header arrives there through toggle().
 */
#include "CalendarKit/Screens/Disclosure.h"

#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolTable.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QVBoxLayout>

namespace CalendarKit {

using namespace ThemeKit;

namespace {
constexpr int kChevron = 12, kGap = 6;

// The chevron points right while folded and down while open.
class Chevron : public QWidget {
public:
    // Reads the group's flag at each paint instead of keeping a copy, so the pointer has to stay
    // valid and a change shows only after update().
    explicit Chevron(const bool *open, QWidget *parent)
        : QWidget(parent)
        , m_open(open) {
        setFixedSize(kChevron, kChevron);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The pixel ratio is that of the device behind the painter, so the symbol is made at the
        // resolution it is drawn at.
        const QPixmap pm =
            SymbolTable::pixmap(QStringLiteral("chevron.right"), HVN::muted().resolve(this), kChevron,
                                p.paintEngine()->paintDevice()->devicePixelRatioF(), QFont::DemiBold);
        // With the origin at the centre, the quarter turn keeps the chevron in place; the pixmap
        // then spans -6 to 6 both ways.
        p.translate(width() / 2.0, height() / 2.0);
        if (*m_open) p.rotate(90);
        p.drawPixmap(QRectF(-kChevron / 2.0, -kChevron / 2.0, kChevron, kChevron), pm, pm.rect());
    }

private:
    const bool *m_open;
};

// The title row: one button that opens and folds the group, read as the header of a fold-out
// (expanded while checked). The group sets the checked state as it opens, never the click alone.
class Header : public QAbstractButton {
public:
    explicit Header(QWidget *parent)
        : QAbstractButton(parent) {
        setCheckable(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred); // laid out as a plain row
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        Accessibility::setKind(this, Accessibility::Kind::foldOut);
    }

protected:
    // The base class would flip the checked state here on a click.
    void nextCheckState() override {}
    void keyPressEvent(QKeyEvent *event) override {
        // The base class handles Space; Return and Enter are added as full clicks.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            click();
        else
            QAbstractButton::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override {
        // Nothing of its own but the keyboard's ring: the chevron and the title are its children.
        QPainter p(this);
        FocusRing::paint(p, this, QRectF(rect()), 6);
    }
};
} // namespace

Disclosure::Disclosure(const QString &title, const QFont &titleFont, QWidget *parent)
    : QWidget(parent)
    , m_header(new Header(this))
    , m_body(new QWidget(this)) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGap);
    m_chevron = new Chevron(&m_expanded, m_header);
    row->addWidget(m_chevron);
    m_title = new Label(title, titleFont, HVN::ink(), m_header);
    row->addWidget(m_title);
    row->addStretch();
    m_header->setAccessibleName(title);
    connect(m_header, &QAbstractButton::clicked, this, &Disclosure::toggle);
    outer->addWidget(m_header);

    m_bodyLayout = new QVBoxLayout(m_body);
    // Indents the body by 12 + 6 = 18, which lines it up with the title's left edge.
    m_bodyLayout->setContentsMargins(kChevron + kGap, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    // Matches the initial m_expanded by hand, because setExpanded(false) would return early.
    m_body->setVisible(false);
    outer->addWidget(m_body);
}

QString Disclosure::title() const {
    return m_title->fullText();
}

void Disclosure::setTitle(const QString &title, const QString &name) {
    m_title->setText(title);
    const QString read = name.isEmpty() ? title : name;
    // Setting the name notifies screen readers, so an unchanged one isn't set again.
    if (m_header->accessibleName() != read) m_header->setAccessibleName(read);
}

void Disclosure::setExpanded(bool expanded) {
    if (expanded == m_expanded) return;
    // The flag changes first because the chevron reads it, and the signal goes last so that
    // listeners find the group in its new state.
    m_expanded = expanded;
    m_body->setVisible(expanded);
    m_header->setChecked(expanded);
    m_chevron->update();
    emit expandedChanged(expanded);
}

} // namespace CalendarKit
