#pragma once
// The foot of the card's item screens: the last failed action's sentence in red, then the
// item's account and the brain that wrote the digest, and the gear button to the settings.
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace ThemeKit {
class SymbolButton;
}

namespace EmailKit {

class LineText;

class CardFooter : public QWidget {
    Q_OBJECT
public:
    explicit CardFooter(std::function<void()> openSettings, QWidget *parent = nullptr);

    // note: the red sentence (nullopt: none). source: "address · brain" (nullopt: nothing left of
    // the gear).
    void show(const std::optional<QString> &note, const std::optional<QString> &source);

    LineText *noteText() const { return m_note; }
    QLabel *sourceLabel() const { return m_source; }
    ThemeKit::SymbolButton *gearButton() const { return m_gear; }

private:
    LineText *m_note;
    QLabel *m_source;
    ThemeKit::SymbolButton *m_gear;
};

} // namespace EmailKit
