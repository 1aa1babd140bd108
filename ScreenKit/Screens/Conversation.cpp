#include "ScreenKit/Screens/Conversation.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/MessageRow.h"

#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace ScreenKit {

Conversation::Conversation(Assistant *a, QWidget *parent)
    : QScrollArea(parent)
    , m_a(a) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    m_column = new QWidget;
    m_column->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(m_column);
    m_layout->setContentsMargins(0, 4, 0, 4);
    m_layout->setSpacing(14);
    m_layout->addStretch(1);
    setWidget(m_column);
    m_column->installEventFilter(this);
    // Its first frame is the smallest until the column has measured itself.
    setFixedHeight(minHeight);
    connect(a, &Assistant::messagesChanged, this, &Conversation::rebuild);
    connect(a, &Assistant::messageChanged, this, &Conversation::refreshMessage);
    for (const ChatMessage &m : a->messages()) {
        auto *row = new MessageRow(a, m, m_column);
        m_layout->insertWidget(m_layout->count() - 1, row);
        m_rows.append(row);
    }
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

bool Conversation::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_column && event->type() == QEvent::LayoutRequest)
        QTimer::singleShot(0, this, &Conversation::measure);
    return QScrollArea::eventFilter(watched, event);
}

void Conversation::measure() {
    const int content = m_column->heightForWidth(viewport()->width());
    const int wanted = content >= 0 ? content : m_column->sizeHint().height();
    setFixedHeight(std::clamp(wanted, int(minHeight), int(maxHeight)));
}

void Conversation::scrollToEnd() {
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
