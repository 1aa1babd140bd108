#pragma once
// The school tool's built-in self-test modes, chosen at launch by environment variables (the first
// present one wins, whatever its value): BQ_ENGINE_TEST, BQ_PRESET_TEST (path of a JSON file to
// write), BQ_FEATURE_TEST. Each prints its findings and a summary line; the app then quits.
// The modes build their own set-ups and stores and never save anything to the user's data.
#include "CalendarKit/SelfTest/CalendarTestsReport.h"

#include <QString>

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

} // namespace CalendarTests
} // namespace CalendarKit
