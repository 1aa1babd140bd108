#include "ScreenKit/Screens/Conversation.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/MessageRow.h"

#include <QEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <optional>

namespace ScreenKit {

namespace {

// The rows' column, as tall as its rows at its width. A wrapped label's own minimum is measured one
// word per line: taken as the column's minimum it would stretch the column far past its text.
class Column : public QWidget {
public:
    explicit Column(std::function<void()> laidOut)
        : m_laidOut(std::move(laidOut)) {}
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    bool event(QEvent *event) override {
        const bool done = QWidget::event(event);
        // The rows have just taken their new heights: the conversation measures them now, not a
        // turn of the event loop later with a frame of the old height in between.
        if (event->type() == QEvent::LayoutRequest) m_laidOut();
        return done;
    }

private:
    std::function<void()> m_laidOut;
};

} // namespace

Conversation::Conversation(Assistant *a, QWidget *parent)
    : QScrollArea(parent)
    , m_a(a) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    // It keeps a stop of Tab, so that the arrows scroll a long answer: named after what it holds.
    setAccessibleName(QStringLiteral("Conversation"));
    m_column = new Column([this] { measure(); });
    m_column->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(0, 4, 0, 4);
    m_layout->setSpacing(14);
    m_layout->addStretch(1);
    setWidget(m_column);
    // Its first frame is the smallest until the column has measured itself.
    setFixedHeight(minHeight);
    // Once asked to keep the end in view, the end is kept as the column grows, until the user scrolls.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (m_follow) verticalScrollBar()->setValue(max);
    });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_follow = false; });
    connect(a, &Assistant::messagesChanged, this, &Conversation::rebuild);
    connect(a, &Assistant::messageChanged, this, &Conversation::refreshMessage);
    for (const ChatMessage &m : a->messages()) {
        auto *row = new MessageRow(a, m, m_column);
        m_layout->insertWidget(m_layout->count() - 1, row);
        m_rows.append(row);
    }
    numberAnswers();
}

void Conversation::numberAnswers() {
    int answers = 0;
    for (MessageRow *row : m_rows)
        if (row->isAnswer()) row->setNumber(++answers);
}

QList<MessageRow *> Conversation::rows() const {
    return m_rows;
}

void Conversation::rebuild() {
    const QList<ChatMessage> &messages = m_a->messages();
    // Rows keep their state (Copied, Added) as long as their message stays.
    QList<MessageRow *> kept;
    for (MessageRow *row : m_rows) {
        const bool stays = std::any_of(messages.begin(), messages.end(),
                                       [row](const ChatMessage &m) { return m.id == row->id(); });
        if (stays) {
            kept.append(row);
        } else {
            row->hide();
            row->deleteLater();
        }
    }
    m_rows.clear();
    for (int i = 0; i < messages.size(); ++i) {
        MessageRow *row = nullptr;
        for (MessageRow *k : kept)
            if (k->id() == messages[i].id) row = k;
        if (row) {
            row->set(messages[i]);
        } else {
            row = new MessageRow(m_a, messages[i], m_column);
        }
        m_layout->removeWidget(row);
        m_layout->insertWidget(i, row);
        m_rows.append(row);
    }
    numberAnswers();
    scrollToEnd();
}

void Conversation::refreshMessage(const QUuid &id) {
    const QList<ChatMessage> &messages = m_a->messages();
    for (int i = 0; i < messages.size() && i < m_rows.size(); ++i) {
        if (messages[i].id != id) continue;
        m_rows[i]->set(messages[i]);
        if (i == messages.size() - 1) scrollToEnd();
    }
}

void Conversation::focusQuestion() {
    for (auto it = m_rows.crbegin(); it != m_rows.crend(); ++it)
        if ((*it)->isQuestion()) {
            (*it)->setFocus(Qt::OtherFocusReason);
            return;
        }
}

void Conversation::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    // The rows' height follows the width they get.
    if (event->oldSize().width() != width()) QTimer::singleShot(0, this, &Conversation::measure);
}

void Conversation::keyPressEvent(QKeyEvent *event) {
    // Laid out whole, it is scrolled by the panel: the keys that would scroll it scroll the panel.
    QScrollBar *outer = nullptr;
    for (QWidget *w = parentWidget(); m_whole && w && !outer; w = w->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) outer = area->verticalScrollBar();
    const std::optional<QAbstractSlider::SliderAction> action =
        [&]() -> std::optional<QAbstractSlider::SliderAction> {
        if (event->modifiers() & ~Qt::KeypadModifier) return std::nullopt;
        switch (event->key()) {
        case Qt::Key_Up:
            return QAbstractSlider::SliderSingleStepSub;
        case Qt::Key_Down:
            return QAbstractSlider::SliderSingleStepAdd;
        case Qt::Key_PageUp:
            return QAbstractSlider::SliderPageStepSub;
        case Qt::Key_PageDown:
            return QAbstractSlider::SliderPageStepAdd;
        case Qt::Key_Home:
            return QAbstractSlider::SliderToMinimum;
        case Qt::Key_End:
            return QAbstractSlider::SliderToMaximum;
        default:
            return std::nullopt;
        }
    }();
    if (!outer || !action) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    outer->triggerAction(*action);
    event->accept();
}

void Conversation::setCeiling(int height) {
    if (height == m_ceiling) return;
    m_ceiling = height;
    measure();
}

int Conversation::contentHeight(int width) const {
    const int h = m_column->heightForWidth(width);
    return h >= 0 ? h : m_column->sizeHint().height();
}

void Conversation::measure() {
    // Without a scroll bar the rows have the whole width; with one, they are narrower and taller.
    const int whole = contentsRect().width();
    const int content = contentHeight(whole);
    // A box inside a panel that scrolls would be a scroll inside a scroll: where the panel's room is
    // less than the box, the panel's one scroll takes the whole conversation.
    m_whole = std::clamp(content, int(minHeight), int(maxHeight)) > m_ceiling;
    setVerticalScrollBarPolicy(m_whole ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (m_whole) {
        setFixedHeight(std::max(content, int(minHeight)));
        return;
    }
    int wanted = content;
    if (wanted > maxHeight) wanted = contentHeight(whole - verticalScrollBar()->sizeHint().width());
    setFixedHeight(std::clamp(wanted, int(minHeight), int(maxHeight)));
}

void Conversation::scrollToEnd() {
    m_follow = true;
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    if (m_scrollQueued) return;
    m_scrollQueued = true;
    // After the layout has taken the new text in, so the end is the new end.
    QTimer::singleShot(0, this, [this] {
        m_scrollQueued = false;
        measure();
        m_column->adjustSize();
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    });
}

} // namespace ScreenKit
