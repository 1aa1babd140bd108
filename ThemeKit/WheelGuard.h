#pragma once
// Qt's combo boxes, spin boxes, date and time fields and sliders take the wheel whenever the
// pointer passes over them, focused or not: scrolling a long form would change every setting that
// slides under the pointer. Inside a guarded form they take the wheel only while they have the
// focus (a click or Tab gives it); otherwise the wheel goes on to the page around them.
// Controls added to the form later (rows rebuilt when the data changes) are guarded too.
class QWidget;

namespace ThemeKit::WheelGuard {

void guard(QWidget *form);

} // namespace ThemeKit::WheelGuard
