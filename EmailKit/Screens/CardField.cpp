/*
 * Wraps a transparent plain-text editor and paints the fill and outline around it. With a
 * fixedHeight above 0 the field keeps that height; with 0, fitHeight() follows the laid-out lines
 * after text changes and editor resizes. An event filter on the editor and its viewport supplies
 * focus repaints and the pressed signal.
 */
#include "EmailKit/Screens/CardField.h"

#include "EmailKit/Screens/C.h"
#include "ThemeKit/ContinuousCorners.h"
#include "ThemeKit/HVNFont.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QtMath>

namespace EmailKit {

namespace {
constexpr qreal radius = 6;
}

CardField::CardField(const Look &look, const QString &placeholder, QWidget *parent)
    : QWidget(parent)
    , m_look(look) {
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(look.padX, look.padY, look.padX, look.padY);
    box->setSpacing(0);
    m_editor = new QPlainTextEdit(this);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(ThemeKit::HVNFont::sans(look.fontSize));
    m_editor->setPlaceholderText(placeholder);
    // Tab moves the focus on instead of typing a tab character.
    m_editor->setTabChangesFocus(true);
    // fitHeight() counts on this: with a document margin, the lines would need more room than it
    // gives them.
    m_editor->document()->setDocumentMargin(0);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setAutoFillBackground(false);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    QPalette pal = m_editor->palette();
    pal.setColor(QPalette::Text, C::text());
    pal.setColor(QPalette::PlaceholderText, C::hex(0x777777));
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Highlight, C::primary());
    pal.setColor(QPalette::HighlightedText, Qt::white);
    m_editor->setPalette(pal);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Focus and resize events reach the editor itself, mouse presses its viewport, so both are
    // watched.
    m_editor->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);
    box->addWidget(m_editor);

    // The height is fitted for typed and set text alike, but textEdited is held back while
    // setText() runs.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_look.fixedHeight == 0) fitHeight();
        if (!m_settingText) emit textEdited(m_editor->toPlainText());
    });
    if (look.fixedHeight > 0) {
        setFixedHeight(look.fixedHeight);
    } else {
        m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        fitHeight();
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString CardField::text() const {
    return m_editor->toPlainText();
}

void CardField::setText(const QString &text) {
    // Setting equal text again would move the cursor to the start and clear the undo history.
    if (text == m_editor->toPlainText()) return;
    m_settingText = true;
    m_editor->setPlainText(text);
    m_settingText = false;
}

bool CardField::hasEditorFocus() const {
    return m_editor->hasFocus();
}

// Sums the lines of all blocks and sizes the field for at most maxLines. With 7 lines, a limit of
// 5, line spacing 17 and padY 6, the editor gets 5 × 17 + 2 = 87 and the field 99, and the scroll
// bar is allowed.
void CardField::fitHeight() {
    // Lines as laid out at the editor's width (wrapped ones count), one to the limit.
    const QFontMetricsF fm(m_editor->font());
    int lines = 0;
    // A block not laid out yet reports no lines and still counts as one.
    for (QTextBlock b = m_editor->document()->begin(); b.isValid(); b = b.next())
        lines += qMax(1, b.layout() ? b.layout()->lineCount() : 1);
    const int shown = qBound(1, lines, m_look.maxLines);
    m_editor->setVerticalScrollBarPolicy(lines > m_look.maxLines ? Qt::ScrollBarAsNeeded
                                                                 : Qt::ScrollBarAlwaysOff);
    const int editorHeight = qCeil(fm.lineSpacing() * shown) + 2;
    // This can bring a Resize event back through eventFilter(); the repeat call ends there when
    // the height comes out the same.
    m_editor->setFixedHeight(editorHeight);
    setFixedHeight(editorHeight + 2 * m_look.padY);
}

void CardField::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    p.fillPath(ThemeKit::continuousRoundedRect(r, radius), C::field());
    // The keyboard focus sits in the editor, not in this widget, so the outline asks the editor.
    const bool focused = m_look.focusOutline && m_editor->hasFocus();
    p.strokePath(ThemeKit::continuousBorder(r, radius, 1), QPen(focused ? C::blue() : C::border(), 1));
}

bool CardField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::FocusIn) {
            update();
            // Focus gained by keyboard or code does not count as a press.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) emit pressed();
        } else if (event->type() == QEvent::FocusOut) {
            update();
        } else if (event->type() == QEvent::Resize && m_look.fixedHeight == 0) {
            // A new width can wrap the lines differently, so the height is worked out again.
            fitHeight();
        }
    }
    if (watched == m_editor->viewport() && event->type() == QEvent::MouseButtonPress) emit pressed();
    // The filter only watches: the base call lets the event go on to the editor.
    return QWidget::eventFilter(watched, event);
}

} // namespace EmailKit
