#include "ScreenKit/Screens/PanelView.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Screens/ActionGrid.h"
#include "ScreenKit/Screens/Conversation.h"
#include "ScreenKit/Screens/FilledBox.h"
#include "ScreenKit/Screens/Footer.h"
#include "ScreenKit/Screens/FoundRow.h"
#include "ScreenKit/Screens/InputBar.h"
#include "ScreenKit/Screens/Notice.h"
#include "ScreenKit/Screens/PanelBackground.h"
#include "ScreenKit/Screens/ScreenStrip.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ScreenKit/Screens/TodoList.h"
#include "ScreenKit/Screens/TopBar.h"
#include "ScreenKit/Screens/WelcomeCard.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVN.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace ScreenKit {

namespace {

// What the panel shows above the question field: as tall as it wants, scrolled only where the
// panel's room is less, so that no line of it is ever cut through.
class RoomScroll : public QScrollArea {
public:
    RoomScroll(QWidget *content, QWidget *parent)
        : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        setAutoFillBackground(false);
        viewport()->setAutoFillBackground(false);
        content->setAutoFillBackground(false);
        setWidget(content);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QWidget *content = widget();
        return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    }
    QSize sizeHint() const override { return widget()->sizeHint(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The content's change of size reaches the panel's layout (and its fit) through this.
        if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }
    // A few lines' worth, scrolled, before the question field and the footer would give way.
    QSize minimumSizeHint() const override {
        return {0, std::min(80, heightForWidth(PanelView::panelWidth))};
    }
};

// The content of that scroll. A wrapped line's own minimum is measured at a width far narrower than
// the panel's: taken as the content's minimum, it would make the scroll area lay the content out
// taller than the height the panel was given for it, and scroll what would fit.
class RoomContent : public QWidget {
public:
    using QWidget::QWidget;
    QSize minimumSizeHint() const override { return {0, 0}; }
};

} // namespace

PanelView::PanelView(Assistant *a, std::function<void()> close, std::function<void()> openSettings,
                     QWidget *parent)
    : QWidget(parent)
    , m_a(a) {
    setFixedWidth(panelWidth);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_topBar = new TopBar(a, std::move(close), std::move(openSettings), this);
    stack->addWidget(m_topBar);
    auto *divider = new FilledBox(0, ThemeKit::HVN::line().opacity(0.6), this);
    divider->setFixedHeight(1);
    stack->addWidget(divider);

    m_todos = new QWidget(this);
    auto *todos = new QVBoxLayout(m_todos);
    todos->setContentsMargins(0, 0, 0, 0);
    todos->addWidget(new TodoList(a, m_todos));
    stack->addWidget(m_todos);

    m_ask = new QWidget(this);
    auto *ask = new QVBoxLayout(m_ask);
    ask->setContentsMargins(0, 0, 0, 0);
    ask->setSpacing(0);
    auto *content = new RoomContent(m_ask);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(14, 12, 14, 0);
    m_column->setSpacing(12);
    m_strip = new ScreenStrip(a, content);
    m_column->addWidget(m_strip);
    auto *scroll = new RoomScroll(content, m_ask);
    ask->addWidget(scroll);
    // A conversation laid out whole scrolls with the panel, which keeps its end in view as it grows
    // until the user scrolls.
    connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this, scroll](int, int max) {
        if (m_conversation && m_conversation->isWhole() && m_conversation->following())
            scroll->verticalScrollBar()->setValue(max);
    });
    connect(scroll->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        if (m_conversation) m_conversation->stopFollowing();
    });
    m_input = new InputBar(a, m_ask);
    ask->addWidget(m_input);
    m_footer = new Footer(a, m_ask);
    ask->addWidget(m_footer);
    stack->addWidget(m_ask);

    for (auto signal : {&Assistant::tabChanged, &Assistant::dataChanged, &Assistant::messagesChanged,
                        &Assistant::useScreenChanged, &Assistant::lookChanged,
                        &Assistant::needsPermissionChanged, &Assistant::aiProblemChanged})
        connect(a, signal, this, &PanelView::arrange);
    // Only a change of the tick moves the focus, never the first showing.
    connect(a, &Assistant::focusTickChanged, this, [this] { m_input->focusField(); });
    arrange();
}

void PanelView::setTodoList(QWidget *list) {
    m_todos->layout()->addWidget(list);
}

void PanelView::setRoom(int height) {
    if (height == m_room) return;
    m_room = height;
    // What doesn't fit above the question field scrolls rather than leave the screen.
    setMaximumHeight(height);
    fit();
}

bool PanelView::event(QEvent *event) {
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && m_room < QWIDGETSIZE_MAX && !m_fitQueued) {
        m_fitQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_fitQueued = false;
            fit();
        });
    }
    return done;
}

void PanelView::fit() {
    if (!m_conversation || !m_conversation->isVisibleTo(this)) return;
    // What the rest of the panel takes is what the conversation may not.
    QLayout *stack = layout();
    const int whole =
        stack->hasHeightForWidth() ? stack->totalHeightForWidth(panelWidth) : stack->totalSizeHint().height();
    m_conversation->setCeiling(m_room - (whole - m_conversation->minimumHeight()));
}

template <class T> void PanelView::drop(T *&widget) {
    if (!widget) return;
    // The press that made it go may still be running inside it.
    widget->hide();
    widget->deleteLater();
    widget = nullptr;
}

void PanelView::arrange() {
    const bool ask = m_a->tab() == PanelTab::ask;
    m_todos->setVisible(!ask);
    m_ask->setVisible(ask);

    const bool welcome = !m_a->data().settings.welcomed;
    if (welcome && !m_welcome) {
        m_welcome = new WelcomeCard(m_a, m_strip->parentWidget());
        m_column->insertWidget(0, m_welcome);
    } else if (!welcome) {
        drop(m_welcome);
    }

    const bool empty = m_a->messages().isEmpty();
    const bool gridShown = empty && m_a->useScreen() && m_a->look();
    const bool hintShown = empty && !gridShown && !m_a->needsPermission();
    const std::optional<QString> problem = empty ? m_a->aiProblem() : std::nullopt;
    QWidget *content = m_strip->parentWidget();
    int at = m_column->indexOf(m_strip) + 1;

    // A quick action asked: the question takes the place of the grid, and the keyboard that was on
    // the tile goes to it, not round to the screen toggle (where the next Space would turn the
    // screen off). So the conversation is there before the grid goes.
    QWidget *focus = window()->focusWidget();
    const bool gridHeld =
        !gridShown && focus &&
        ((m_grid && m_grid->isAncestorOf(focus)) || (m_found && m_found->isAncestorOf(focus)));
    if (!empty && !m_conversation) {
        m_conversation = new Conversation(m_a, content);
        m_column->addWidget(m_conversation);
        fit();
    }
    if (gridHeld && m_conversation) {
        m_conversation->show();
        m_conversation->focusQuestion();
    }

    if (gridShown) {
        if (!m_grid) {
            m_grid = new ActionGrid(m_a, content);
            m_found = new FoundRow(m_a, content);
            m_column->insertWidget(at, m_grid);
            m_column->insertWidget(at + 1, m_found);
        }
        at += 2;
    } else {
        drop(m_grid);
        drop(m_found);
    }
    if (hintShown) {
        if (!m_hint) {
            m_hint = new TextLine(
                QStringLiteral("Ask me anything: homework help, ideas, planning, writing, or what to "
                               "do next."),
                13, QFont::Normal, ThemeKit::HVN::muted(), content);
            m_hint->setWrapping();
            m_hint->setContentsMargins(4, 0, 4, 0);
            m_column->insertWidget(at, m_hint);
        }
        ++at;
    } else {
        drop(m_hint);
    }
    if (problem && (!m_aiNotice || m_aiNotice->text() != *problem)) drop(m_aiNotice);
    if (problem && !m_aiNotice) {
        m_aiNotice =
            new Notice(QStringLiteral("exclamationmark.triangle.fill"), *problem, Notice::orange(), content);
        m_column->insertWidget(at, m_aiNotice);
        // Found while the panel is open (after a question): said, as it is not where the keyboard is.
        if (isVisible()) ThemeKit::Accessibility::announce(this, *problem);
    } else if (!problem) {
        drop(m_aiNotice);
    }
    if (empty) drop(m_conversation);
}

void PanelView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    PanelBackground::paint(p, ThemeKit::continuousRoundedRect(r, 20), this);
    p.setPen(QPen(ThemeKit::HVN::ink().opacity(0.13).resolve(this), 1));
    p.drawPath(ThemeKit::continuousBorder(r, 20, 1));
}

} // namespace ScreenKit
