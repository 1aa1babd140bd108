#pragma once
// The school tool's built-in self-test modes, chosen at launch by environment variables (the first
// present one wins, whatever its value): BQ_ENGINE_TEST, BQ_PRESET_TEST (path of a JSON file to
// write), BQ_FEATURE_TEST. Each prints its findings and a summary line; the app then quits.
// The modes build their own set-ups and stores and never save anything to the user's data.
#include "CalendarKit/SelfTest/CalendarTestsReport.h"

#include <QSizeF>
#include <QString>

class QWidget;

namespace CalendarKit {

class CalendarStore;

namespace CalendarTests {

struct Outcome {
    bool ran = false;    // a mode ran: the app quits
    bool failed = false; // it printed a FAILED summary
};

// Runs at most one mode; the store is the facade's.
Outcome run(CalendarStore &store);

// The sample school's days, rotation, an anchor, the share code and the present moment.
// Prints "ENGINE OK" or "ENGINE FAILED"; true when OK.
bool engineTest();
// Writes the preset school's letter days as a JSON object to the path, prints a few of its days and
// "PRESET DONE: <n> school days". A path that can't be written leaves no file and no message.
void presetTest(const QString &path);
// The engine and services against the preset school and fixed fixtures. Prints "FEATURES OK" or
// "FEATURES FAILED"; true when OK.
bool featureTest();
// Draws the main view on each tab, the pop-up card, the preset school's screens, the class bar
// and the welcome screen from sample data into PNG files in `dir` (made if missing), then prints
// "snapshots saved in <dir>". A picture that can't be written prints a "✗ " line; true when
// every picture was written. The store given is the first of the three it draws from.
bool snapshots(CalendarStore &store, const QString &dir);
// One picture: the view at `size` points, at the screen's scale. True when the file was written.
bool shot(QWidget *view, const QSizeF &size, const QString &path);
// Shows the pop-up card in the drop-down panel under a pretend tray icon at the top of the main
// screen, without and with a set-up, checks where each panel lands and that the second is taller,
// and writes "<prefix>-not-set-up.png" and "<prefix>-set-up.png". Prints "PASS dropdown" or
// "FAIL dropdown"; true on PASS.
bool dropdownTest(const QString &prefix);

} // namespace CalendarTests
} // namespace CalendarKit
