/*
 * Holds the content in a scroll area, measures the height it wants and passes that height, capped
 * at the maximum, to a callback that can resize the window around it. Showing the frame or a
 * layout request from the content starts a measurement, either at once or queued for the event
 * loop. The background is painted below the content and the hairline by a child widget above it.
 */
#include "ThemeKit/Dropdown/DropdownFrame.h"

#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace ThemeKit {

namespace {
// Shared by the fill and the hairline so that their corners match.
constexpr qreal kRadius = 14;

// The hairline is drawn above the content, which may reach into the corners.
class Border : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(HVN::line().resolve(this), 1));
        p.drawPath(continuousBorder(rect(), kRadius));
    }
};
} // namespace

DropdownFrame::DropdownFrame(qreal width, qreal maxHeight, QWidget *content,
                             std::function<void(qreal)> onHeight, QWidget *parent)
    : QWidget(parent)
    , m_width(width)
    , m_maxHeight(maxHeight)
    , m_content(content)
    , m_scroll(new QScrollArea(this))
    , m_border(new Border(this))
    , m_onHeight(std::move(onHeight)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QString());
    m_scroll->setAutoFillBackground(false);
    if (m_content) {
        m_content->setAutoFillBackground(false);
        m_scroll->setWidget(m_content);
        m_content->installEventFilter(this);
    }
    // The border covers the whole frame, so without this it would take the clicks meant for the
    // content.
    m_border->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_border->raise();
    setFixedWidth(int(std::lround(width)));
}

bool DropdownFrame::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        // Once the panel is up, the new height is taken before anything paints: laid out at the
        // old one first, content that changes (another tab) would show stretched or squeezed.
        if (m_height > 0 && isVisible())
            measure(true);
        else
            scheduleMeasure();
    }
    return QWidget::eventFilter(watched, event);
}

void DropdownFrame::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    scheduleMeasure();
}

void DropdownFrame::scheduleMeasure() {
    // Requests that arrive while one is queued share a single measurement.
    if (m_measureQueued) return;
    m_measureQueued = true;
    // After the layout pass that asked for it.
    QTimer::singleShot(0, this, [this] {
        // Cleared before measuring, so a request raised during the measurement can queue another.
        m_measureQueued = false;
        measure(false);
    });
}

void DropdownFrame::measure(bool now) {
    if (!m_content) return;
    const int w = int(std::lround(m_width));
    qreal v = 0;
    if (QLayout *l = m_content->layout()) {
        // Applies pending layout changes first, so that the height read next is current.
        l->activate();
        v = l->hasHeightForWidth() ? l->totalHeightForWidth(w) : l->totalSizeHint().height();
    } else {
        v = m_content->hasHeightForWidth() ? m_content->heightForWidth(w) : m_content->sizeHint().height();
    }
    // The maximum is applied last and wins if the content's limits conflict.
    v = std::min<qreal>(std::max<qreal>(v, m_content->minimumHeight()), m_content->maximumHeight());
    // A content without a usable height leaves the last measurement and the frame's width as they
    // were.
    if (v <= 0) return;
    const bool scrolls = v > m_maxHeight;
    // The scroll bar gets room of its own beside the content, which keeps its width.
    const int frameWidth = w + (scrolls ? m_scroll->verticalScrollBar()->sizeHint().width() : 0);
    // The width is compared as well, because the bar's room can change while the height stays the
    // same. Stopping here also keeps repeated layout requests from reporting the same size again.
    if (std::abs(v - m_height) < 0.5 && frameWidth == width()) return;
    // The full height is kept, and only the reported one is capped.
    m_height = v;
    m_scroll->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setFixedWidth(frameWidth);
    const qreal shown = std::min(m_maxHeight, m_height);
    if (now) {
        if (m_onHeight) m_onHeight(shown);
        return;
    }
    QPointer<DropdownFrame> self(this);
    QTimer::singleShot(0, this, [self, shown] {
        if (self && self->m_onHeight) self->m_onHeight(shown);
    });
}

void DropdownFrame::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(continuousRoundedRect(rect(), kRadius), HVN::bg().resolve(this));
}

void DropdownFrame::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The border is in no layout, so it has to follow the frame's size by hand.
    m_border->setGeometry(rect());
    m_border->raise();
}

} // namespace ThemeKit
