#pragma once
// Fills the hub's link to the screen tool from the tool's facade. Only the app does this: hub tests
// give the link stand-ins of their own.
namespace Halvenor {
void wireScreenTool();
}
