#pragma once
// The question field: plain text in one to five lines (then it scrolls), Return asks.
#include <QPlainTextEdit>

namespace ScreenKit {

class QuestionField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit QuestionField(QWidget *parent = nullptr);
    int lines() const;

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();
};

} // namespace ScreenKit
