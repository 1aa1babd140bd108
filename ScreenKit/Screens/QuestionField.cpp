#include "ScreenKit/Screens/QuestionField.h"

#include "ThemeKit/HVNFont.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QtMath>

namespace ScreenKit {

QuestionField::QuestionField(QWidget *parent)
    : QPlainTextEdit(parent) {
    setFont(ThemeKit::HVNFont::sans(14));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    setContentsMargins(0, 4, 0, 4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &QuestionField::fit);
    fit();
}

int QuestionField::lines() const {
    int count = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        count += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    return qMax(1, count);
}

void QuestionField::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        emit submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void QuestionField::resizeEvent(QResizeEvent *event) {
    QPlainTextEdit::resizeEvent(event);
    fit();
}

void QuestionField::fit() {
    const int shown = std::clamp(lines(), 1, 5);
    const int height = qCeil(shown * fontMetrics().lineSpacing()) + 8 + 2 * frameWidth();
    if (height != this->height()) setFixedHeight(height);
    setVerticalScrollBarPolicy(lines() > 5 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

} // namespace ScreenKit
