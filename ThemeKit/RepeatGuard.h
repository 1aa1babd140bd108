#pragma once
// Qt stops an auto-repeating button's timer only when a release reaches the button. A press that
// ends any other way (the button disabled at the end of its range while held, its window closed,
// its focus taken) leaves the timer ticking ten times a second for as long as the app runs, long
// after the window has gone. Installed once for the application, this stops such a timer at its
// next tick.
namespace ThemeKit::RepeatGuard {

void install();

} // namespace ThemeKit::RepeatGuard
