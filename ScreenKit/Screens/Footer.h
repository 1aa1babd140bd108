#pragma once
// The small print under the question field: which model answers, and the shortcut that opens the panel.
#include <QWidget>

namespace ScreenKit {

class Assistant;
class TextLine;

class Footer : public QWidget {
    Q_OBJECT
public:
    explicit Footer(Assistant *a, QWidget *parent = nullptr);
    QString model() const;
    QString hint() const;
    QString symbol() const;

private:
    void refresh();

    Assistant *m_a;
    QWidget *m_symbol;
    TextLine *m_model;
    TextLine *m_hint;
};

} // namespace ScreenKit
