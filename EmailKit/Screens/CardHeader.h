#pragma once
// The top row of every screen of the mail card: the "Daily summary" / "On screen" tab switch,
// an optional short text at the right, and the close button.
#include "EmailKit/Digest/ScreenHelper.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
namespace ThemeKit {
class SymbolButton;
}

namespace EmailKit {

class CardTabButton;

class CardHeader : public QWidget {
    Q_OBJECT
public:
    CardHeader(ScreenHelper &helper, std::optional<QString> right = std::nullopt,
               std::function<void()> close = {}, QWidget *parent = nullptr);

    void setRight(const std::optional<QString> &right);
    std::optional<QString> right() const { return m_right; }

    CardTabButton *tabButton(ScreenHelper::Tab tab) const;
    ThemeKit::SymbolButton *closeButton() const { return m_close; }
    QLabel *rightLabel() const { return m_rightLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideRight();

    QPointer<ScreenHelper> m_helper;
    std::optional<QString> m_right;
    std::function<void()> m_onClose;
    CardTabButton *m_inbox;
    CardTabButton *m_screen;
    QLabel *m_rightLabel;
    ThemeKit::SymbolButton *m_close;
};

} // namespace EmailKit
