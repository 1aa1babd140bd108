#pragma once
// What the tool has seen of the screen, in one of four faces chosen from the store: the permission
// card, the look row (thumbnail, app, window, word count, use toggle, look-again menu), the looking
// row while the first look is taken, or the idle row that offers to look.
#include <QWidget>

class QVBoxLayout;

namespace ScreenKit {

class Assistant;

class ScreenStrip : public QWidget {
    Q_OBJECT
public:
    enum class Face { permission, look, looking, idle };

    explicit ScreenStrip(Assistant *a, QWidget *parent = nullptr);
    Face face() const { return m_face; }
    // The look row's status line ("I can see it · read 12 words", …).
    static QString status(const Assistant &a);

private:
    void refresh();
    QWidget *idleRow();
    QWidget *lookingRow();
    QWidget *lookRow();

    Assistant *m_a;
    QVBoxLayout *m_layout;
    QWidget *m_current = nullptr;
    Face m_face = Face::idle;
};

} // namespace ScreenKit
