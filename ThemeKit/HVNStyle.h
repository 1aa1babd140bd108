#pragma once
// The application's widget style: Fusion, which draws from the theme's palette, plus what the
// palette alone can't say: a menu entry that destroys something (its "destructive" role) is drawn
// in the danger colour, a radio button's ring is drawn in the text colour (Fusion's ring is a
// darker shade of the window, which vanishes on a dark one), and menu separators are the look's
// hairline (HVN::line). The menu bar's overflow button gets chevrons drawn here: Fusion's own
// icon is a picture whose loading scans every image plugin, which the window's start would pay.
//
//   QAction *del = menu->addAction("Delete", ...);
//   HVNStyle::setDestructive(del);
#include <QProxyStyle>

class QAction;

namespace ThemeKit {

class HVNStyle : public QProxyStyle {
    Q_OBJECT
public:
    HVNStyle();

    static void setDestructive(QAction *action, bool destructive = true);
    static bool isDestructive(const QAction *action);
    // The rule between a menu's rows in the given look.
    static QColor menuRule(const QPalette &palette);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};

} // namespace ThemeKit
