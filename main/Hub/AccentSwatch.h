#pragma once
// One accent's swatch on the settings page: a 20-point circle in the accent's highlight colour,
// ringed while it is the chosen accent; choosing it makes it the app's accent. Checked while
// chosen, so that the swatches read and work as one set of options (an OptionGroup).
#include "ThemeKit/ThemeAccent.h"

#include <QAbstractButton>

namespace Halvenor {

class AccentSwatch : public QAbstractButton {
    Q_OBJECT
public:
    explicit AccentSwatch(ThemeKit::ThemeAccent accent, QWidget *parent = nullptr);
    ThemeKit::ThemeAccent accent() const { return m_accent; }
    bool ringed() const;
    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The app's accent decides, not the click alone.
    void nextCheckState() override {}

private:
    ThemeKit::ThemeAccent m_accent;
};

} // namespace Halvenor
