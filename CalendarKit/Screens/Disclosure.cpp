#include "CalendarKit/Screens/Disclosure.h"

#include "ThemeKit/FocusRing.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/Label.h"
#include "ThemeKit/SymbolTable.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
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
    explicit Chevron(const bool *open, QWidget *parent)
        : QWidget(parent)
        , m_open(open) {
        setFixedSize(kChevron, kChevron);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QPixmap pm =
            SymbolTable::pixmap(QStringLiteral("chevron.right"), HVN::muted().resolve(this), kChevron,
                                p.paintEngine()->paintDevice()->devicePixelRatioF(), QFont::DemiBold);
        p.translate(width() / 2.0, height() / 2.0);
        if (*m_open) p.rotate(90);
        p.drawPixmap(QRectF(-kChevron / 2.0, -kChevron / 2.0, kChevron, kChevron), pm, pm.rect());
    }

private:
    const bool *m_open;
};
} // namespace

Disclosure::Disclosure(const QString &title, const QFont &titleFont, QWidget *parent)
    : QWidget(parent)
    , m_header(new QWidget(this))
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
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->setFocusPolicy(Qt::TabFocus);
    m_header->setAccessibleName(title);
    m_header->installEventFilter(this);
    outer->addWidget(m_header);

    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(kChevron + kGap, 0, 0, 0);
    m_bodyLayout->setSpacing(0);
    m_body->setVisible(false);
    outer->addWidget(m_body);
}

QString Disclosure::title() const {
    return m_title->fullText();
}

void Disclosure::setTitle(const QString &title) {
    m_title->setText(title);
    m_header->setAccessibleName(title);
}

void Disclosure::setExpanded(bool expanded) {
    if (expanded == m_expanded) return;
    m_expanded = expanded;
    m_body->setVisible(expanded);
    m_chevron->update();
    emit expandedChanged(expanded);
}

bool Disclosure::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_header) {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
            m_header->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            toggle();
            return true;
        }
        if (event->type() == QEvent::Paint) {
            // The header draws nothing of its own but the keyboard's ring.
            QPainter p(m_header);
            FocusRing::paint(p, m_header, QRectF(m_header->rect()), 6);
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                toggle();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace CalendarKit
