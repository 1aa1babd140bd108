#include "ThemeKit/Theme.h"

#include "Platform/Defaults.h"
#include "ThemeKit/Access/Accessibility.h"
#include "ThemeKit/Access/DateTimeTyping.h"
#include "ThemeKit/Access/FocusKeeper.h"
#include "ThemeKit/Access/FocusReturn.h"
#include "ThemeKit/Access/ReadingOrder.h"
#include "ThemeKit/Access/WindowKeys.h"
#include "ThemeKit/HVN.h"
#include "ThemeKit/HVNFont.h"
#include "ThemeKit/HVNStyle.h"
#include "ThemeKit/HoverWatch.h"
#include "ThemeKit/RepeatGuard.h"
#include "ThemeKit/SystemScheme.h"
#include "ThemeKit/Windows/Placement.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ThemeKit {

namespace {
ThemeAccent g_current = ThemeAccent::Lime;

QString storedText(const char *key) {
    const QVariant v = Platform::Defaults::value(QString::fromLatin1(key));
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray ? v.toString() : QString();
}

const char *kPinned = "hvnPinnedAppearance";
const char *kThemed = "hvnThemed";
} // namespace

Theme::Theme(QObject *parent)
    : QObject(parent) {
    const QString appearance = storedText(appearanceKey);
    if (appearance == QLatin1String("light"))
        m_appearance = ThemeAppearance::Light;
    else if (appearance == QLatin1String("system"))
        m_appearance = ThemeAppearance::System;
    else
        m_appearance = ThemeAppearance::Dark;

    const QString accent = storedText(accentKey);
    m_accent = ThemeAccent::Lime;
    for (ThemeAccent a : allThemeAccents())
        if (toString(a) == accent) m_accent = a;
    g_current = m_accent;
}

Theme &Theme::shared() {
    static Theme *theme = new Theme;
    return *theme;
}

void Theme::setAppearance(ThemeAppearance appearance) {
    if (appearance == m_appearance) return;
    m_appearance = appearance;
    Platform::Defaults::setValue(QString::fromLatin1(appearanceKey), toString(appearance));
    apply();
    emit appearanceChanged(appearance);
}

void Theme::setAccent(ThemeAccent accent) {
    if (accent == m_accent) return;
    m_accent = accent;
    Platform::Defaults::setValue(QString::fromLatin1(accentKey), toString(accent));
    setCurrent(accent);
    // The palette's accent roles change with it; the appearance stays as it is.
    if (m_applied) installPalette();
    emit accentChanged(accent);
}

ThemeAccent Theme::current() {
    return g_current;
}

void Theme::setCurrent(ThemeAccent accent) {
    g_current = accent;
}

HVNColor Theme::controlColor() const {
    return HVN::accent();
}

HVNColor Theme::highlightColor() const {
    return HVN::highlight();
}

void Theme::apply() {
    HVNFont::registerFont();
    if (!m_applied) {
        // Nothing of ours is on yet: the platform's own palette shows.
        if (QGuiApplication::instance() && !QCoreApplication::testAttribute(Qt::AA_SetPalette))
            m_platformDark = HVN::isDark(QGuiApplication::palette());
        m_applied = true;
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) QApplication::setStyle(new HVNStyle);
        if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
        HoverWatch::shared().install();
        RepeatGuard::install();
        Placement::keepDialogsInWorkArea();
        Accessibility::install();
        ReadingOrder::install();
        FocusKeeper::install();
        WindowKeys::install();
        FocusReturn::install();
        DateTimeTyping::install();
        connect(&SystemScheme::shared(), &SystemScheme::changed, this, &Theme::followSystemLater);
    }
    installPalette();
    QGuiApplication::setFont(HVNFont::sans(13));
}

bool Theme::effectiveDark() const {
    switch (m_appearance) {
    case ThemeAppearance::Dark:
        return true;
    case ThemeAppearance::Light:
        return false;
    case ThemeAppearance::System:
        if (const std::optional<bool> portal = SystemScheme::shared().prefersDark()) return *portal;
        return platformPrefersDark();
    }
    return true;
}

bool Theme::platformPrefersDark() const {
    // No portal answer: the platform theme's own palette tells (a desktop's GTK or KDE theme).
    if (!m_applied || !QGuiApplication::instance()) return HVN::isDark(QGuiApplication::palette());
    // Ours hides it once installed: it was read before ours went on, and is read again only after
    // the platform says its theme changed, by dropping ours for a moment (Qt has no other way).
    if (!m_platformDark) {
        QGuiApplication::setPalette(QPalette());
        m_platformDark = HVN::isDark(QGuiApplication::palette());
    }
    return *m_platformDark;
}

void Theme::installPalette() {
    if (!QGuiApplication::instance()) return;
    const QPalette palette = HVN::palette(effectiveDark());
    // Every widget of every window gets a palette change; an equal palette spares them that.
    if (QGuiApplication::palette() == palette &&
        QGuiApplication::palette().resolveMask() == palette.resolveMask())
        return;
    QGuiApplication::setPalette(palette);
}

void Theme::followSystemLater() {
    // One desktop switch arrives several ways (the portal's signal, a theme change on each
    // window): they all end in one palette change, once the current event has been handled.
    if (m_appearance != ThemeAppearance::System || m_refreshQueued) return;
    m_refreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refreshQueued = false;
        if (m_appearance == ThemeAppearance::System) installPalette();
    });
}

bool Theme::eventFilter(QObject *watched, QEvent *event) {
    // The platform theme changed (a desktop theme switch): re-read it while following the system.
    if (event->type() == QEvent::ThemeChange && qobject_cast<QWindow *>(watched)) {
        m_platformDark.reset();
        followSystemLater();
    }
    return QObject::eventFilter(watched, event);
}

void hvnTheme(QWidget *root, ThemeAppearance appearance) {
    if (!root) return;
    if (!root->testAttribute(Qt::WA_SetFont)) root->setFont(HVNFont::sans(13));
    if (appearance == ThemeAppearance::System) {
        root->setProperty(kPinned, QVariant());
    } else {
        const bool dark = appearance == ThemeAppearance::Dark;
        root->setProperty(kPinned, dark);
        root->setPalette(HVN::palette(dark));
    }
    if (root->property(kThemed).toBool()) return;
    root->setProperty(kThemed, true);
    QPointer<QWidget> guard(root);
    QObject::connect(&Theme::shared(), &Theme::accentChanged, root, [guard] {
        if (!guard) return;
        const QVariant pinned = guard->property(kPinned);
        if (pinned.isValid()) guard->setPalette(HVN::palette(pinned.toBool()));
        // Every colour below the root is resolved again at its next paint.
        guard->update();
        for (QWidget *w : guard->findChildren<QWidget *>())
            w->update();
    });
}

} // namespace ThemeKit
