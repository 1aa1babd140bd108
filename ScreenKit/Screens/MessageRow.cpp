/*
 * Shows one chat message and keeps it current as the answer streams in. The constructor and set()
 * store the message and call build(), which replaces the whole body; only a text change within the
 * same state goes straight to the existing MarkdownView. What must outlive such a rebuild (copied,
 * added, the answer's number) is therefore held in the row and not in its widgets. Each change
 * also renews the accessible names, which come from reading() and nameButtons().
 */
#include "ScreenKit/Screens/MessageRow.h"

#include "ScreenKit/Core/Assistant.h"
#include "ScreenKit/Core/Bullets.h"
#include "ScreenKit/Screens/Brand.h"
#include "ScreenKit/Screens/BrandDot.h"
#include "ScreenKit/Screens/FilledBox.h"
#include "ScreenKit/Screens/MarkdownView.h"
#include "ScreenKit/Screens/Notice.h"
#include "ScreenKit/Screens/SmallButton.h"
#include "ScreenKit/Screens/TextLine.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/FocusReturn.h"
#include "ThemeKit/Access/FocusRing.h"
#include "ThemeKit/HVN.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ScreenKit {

namespace {

// Qt asks this factory about objects of other classes too, and null leaves those to the other
// factories. The name is compared as text with its namespace, so a rename of the class has to be
// made here as well. The widget check is what makes the static_cast valid.
QAccessibleInterface *readAsItemOfList(const QString &className, QObject *object) {
    if (className != QLatin1String("ScreenKit::MessageRow") || !object || !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::ListItem);
}

} // namespace

MessageRow::MessageRow(Assistant *a, const ChatMessage &m, QWidget *parent)
    : QWidget(parent)
    , m_a(a)
    , m_m(m) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // A stop of Tab read as the whole message (an item of the conversation), so the conversation
    // can be read message by message.
    static const bool readAsItem = (QAccessible::installFactory(readAsItemOfList), true);
    Q_UNUSED(readAsItem);
    setFocusPolicy(Qt::TabFocus);
    build();
    // The looking line stands only in an answer that has no text yet; once text has come, this
    // signal changes nothing.
    if (m.role == ChatMessage::Role::assistant)
        connect(a, &Assistant::lookingChanged, this, [this] {
            if (m_m.text.isEmpty()) build();
        });
}

void MessageRow::set(const ChatMessage &m) {
    if (m == m_m) return;
    // True only when the body would keep its form. The first text of an answer (from empty to
    // "Hi") fails this, because the progress line has to give way to a MarkdownView, and so does a
    // change of done or failed, which decides whether there are buttons.
    const bool sameFace = m.role == ChatMessage::Role::assistant && m.done == m_m.done &&
                          m.failed == m_m.failed && !m.text.isEmpty() && !m_m.text.isEmpty();
    // Said once, as a whole, when it is complete (not word by word as it streams).
    const bool completed = m.role == ChatMessage::Role::assistant && m.done && !m_m.done && !m.text.isEmpty();
    // Stored before anything is rebuilt, since build(), nameSelf() and reading() all work from
    // m_m; the comparisons with the old message have to come before this.
    m_m = m;
    // While an answer streams only its text changes: keep the label (and its selection).
    if (sameFace) {
        if (auto *text = m_body->findChild<MarkdownView *>()) {
            text->setText(m.text);
            nameSelf();
            return;
        }
    }
    build();
    // A completed message has changed its done flag, so it can't have left by the early return
    // above.
    if (completed) ThemeKit::Accessibility::announce(this, reading());
}

// Tests in the same order as buildAnswer(): an empty text reads as the looking line even before
// failed is considered, and a failure is read without an answer number.
QString MessageRow::reading() const {
    if (m_m.role == ChatMessage::Role::user)
        return QStringLiteral("You asked: ") + m_m.label.value_or(m_m.text);
    if (m_m.text.isEmpty()) return m_a->looking().value_or(QStringLiteral("Thinking…"));
    if (m_m.failed) return m_m.text;
    return QStringLiteral("Answer %1: ").arg(m_number) + MarkdownView::plainText(m_m.text);
}

void MessageRow::nameSelf() {
    // simplified() turns the line breaks between blocks into single spaces, so the name is one
    // line.
    setAccessibleName(reading().simplified());
}

void MessageRow::paintEvent(QPaintEvent *) {
    if (!hasFocus()) return;
    QPainter painter(this);
    ThemeKit::FocusRing::paint(painter, this, QRectF(rect()), 10);
}

void MessageRow::setNumber(int number) {
    if (number == m_number) return;
    m_number = number;
    nameButtons();
    nameSelf();
}

// Puts the number into the names, as several answers have the same buttons: "Copied answer 2", or
// "Add 3 to my to-dos from answer 2". It reads the Add button's current text, so it must run after
// that text is set. Bodies without these buttons are passed over.
void MessageRow::nameButtons() {
    if (!m_body) return;
    const QString answer = QStringLiteral(" answer %1").arg(m_number);
    if (auto *copy = m_body->findChild<SmallButton *>(QStringLiteral("copy")))
        copy->setAccessibleName((m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy")) + answer);
    if (auto *add = m_body->findChild<SmallButton *>(QStringLiteral("addTodos")))
        add->setAccessibleName(add->text() + QStringLiteral(" from") + answer);
}

void MessageRow::build() {
    if (m_body) {
        m_body->hide();
        // Deleted later, not at once, so that code still running inside the old body can finish;
        // hidden first, it takes no room in the layout meanwhile. Lookups go through m_body and so
        // can't find the old body's widgets.
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    m_layout->addWidget(m_body);
    nameSelf();
    if (m_m.role == ChatMessage::Role::assistant) {
        buildAnswer();
        return;
    }
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    // The fixed 80 keeps a long question clear of the left edge; the stretch pushes a short one to
    // the right.
    row->addSpacing(80);
    row->addStretch(1);
    auto *bubble = new FilledBox(14, Brand::violet().opacity(0.16), m_body);
    auto *inside = new QHBoxLayout(bubble);
    inside->setContentsMargins(12, 7, 12, 7);
    auto *text = new TextLine(m_m.label.value_or(m_m.text), 13, QFont::Normal, ThemeKit::HVN::ink(), bubble);
    text->setObjectName(QStringLiteral("question"));
    text->setWrappingWide();
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    inside->addWidget(text);
    row->addWidget(bubble, 0);
}

void MessageRow::buildAnswer() {
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    auto *dotColumn = new QVBoxLayout;
    dotColumn->setContentsMargins(0, 1, 0, 0);
    dotColumn->addWidget(new BrandDot(20, m_body));
    dotColumn->addStretch(1);
    top->addLayout(dotColumn);
    if (m_m.text.isEmpty()) {
        auto *thinking = new QHBoxLayout;
        thinking->setSpacing(8);
        auto *bar = new QProgressBar(m_body);
        // An empty range makes the bar a busy indicator with no percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedSize(28, 6);
        thinking->addWidget(bar);
        auto *text = new TextLine(m_a->looking().value_or(QStringLiteral("Thinking…")), 13, QFont::Normal,
                                  ThemeKit::HVN::muted(), m_body);
        text->setObjectName(QStringLiteral("thinking"));
        thinking->addWidget(text);
        thinking->addStretch(1);
        top->addLayout(thinking, 1);
    } else if (m_m.failed) {
        top->addWidget(
            new Notice(QStringLiteral("exclamationmark.triangle.fill"), m_m.text, Notice::orange(), m_body),
            1);
    } else {
        top->addWidget(new MarkdownView(m_m.text, m_body), 1);
    }
    column->addLayout(top);
    // Copy and Add belong to a finished answer only, not to one still streaming or to a failure.
    if (!m_m.done || m_m.failed) return;

    auto *actions = new QHBoxLayout;
    // The dot's 20 plus the spacing of 10: the buttons line up with the answer's text.
    actions->setContentsMargins(30, 0, 0, 0);
    actions->setSpacing(6);
    auto *copy =
        new SmallButton(m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy"),
                        m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), m_body);
    copy->setObjectName(QStringLiteral("copy"));
    connect(copy, &QAbstractButton::clicked, this, [this, copy] {
        m_a->copy(m_m.text);
        m_copied = true;
        copy->set(QStringLiteral("Copied"), QStringLiteral("checkmark"));
        nameButtons();
    });
    actions->addWidget(copy);
    // Without the offer the text isn't parsed at all, and an answer with no lines to add gets no
    // button.
    const qsizetype lines = m_m.offerTodos ? Bullets::parse(m_m.text).size() : 0;
    if (lines > 0) {
        auto *add = new SmallButton(m_added ? QStringLiteral("Added %1 to your to-dos").arg(*m_added)
                                            : QStringLiteral("Add %1 to my to-dos").arg(lines),
                                    QStringLiteral("checklist"), m_body);
        add->setObjectName(QStringLiteral("addTodos"));
        // Tests whether a count is stored, not its value: after adding 0 the button stays disabled
        // too.
        add->setEnabled(!m_added);
        ThemeKit::FocusReturn::handsOnWhenDisabled(add);
        connect(add, &QAbstractButton::clicked, this, [this, add] {
            // Keeps the count that addTodos() returns, which the label then shows in place of the
            // number offered; a later rebuild shows it again.
            m_added = m_a->addTodos(m_m.text);
            add->set(QStringLiteral("Added %1 to your to-dos").arg(*m_added), QStringLiteral("checklist"));
            add->setEnabled(false);
            nameButtons();
        });
        actions->addWidget(add);
    }
    actions->addStretch(1);
    column->addLayout(actions);
    nameButtons();
}

} // namespace ScreenKit
