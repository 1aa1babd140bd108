#include "ScreenKit/Screens/TabButton.h"

#include "ScreenKit/Screens/Brand.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/HVN.h"

namespace ScreenKit {

TabButton::TabButton(const QString &title, int count, bool selected, QWidget *parent)
    : CapsuleButton(parent) {
    // Checked while selected, which a screen reader hears; the store picks the tab, not the click.
    setCheckable(true);
    ThemeKit::Accessibility::setKind(this, ThemeKit::Accessibility::Kind::tab);
    setText(title);
    setPadding(11, 0);
    setFixedShape(0, 28);
    set(count, selected);
}

void TabButton::set(int count, bool selected) {
    setChecked(selected);
    setLabelFont(13, selected ? QFont::DemiBold : QFont::Normal);
    setForeground(selected ? ThemeKit::HVN::ink() : ThemeKit::HVN::muted());
    setFill(ThemeKit::HVN::ink().opacity(selected ? 0.09 : 0));
    setBadge(count, Brand::gradient());
}

} // namespace ScreenKit
