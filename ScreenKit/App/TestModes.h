#pragma once
// The screen tool's self-tests, chosen by environment variables and reporting on standard output:
// GT_CAPTURE_TEST reads the real screen; GT_TEST_IMAGE reads a picture instead and then, by
// GT_SNAPSHOT_DIR, GT_CLAUDE_TEST or GT_TEST_ASK, draws the panel into PNG files, asks Claude with
// a key it must refuse, or asks the on-device model. Each test ends the application, and so does
// GT_SNAPSHOT_DIR without a picture (it only says so).
//
// The image test and its followers work on scratch data and a blank key: the user's data file and
// keyring are never read for them or written.
namespace ScreenKit {

class Assistant;

namespace TestModes {

// The first step of the tool's launch: true when a test took over (the launch stops there).
// Returns at once; the tests go on as tasks on the main thread.
bool run(Assistant *a);

} // namespace TestModes
} // namespace ScreenKit
