// The screen tool started the way the hub starts it, for the tests of its test modes.
#include "Platform/Sandbox.h"
#include "ScreenKit/App/GlintaraTool.h"
#include "ThemeKit/Theme.h"

#include <QApplication>

int main(int argc, char **argv) {
    Platform::Sandbox::enableForTestModes();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    ThemeKit::Theme::shared().apply();
    ScreenKit::GlintaraTool::start();
    return app.exec();
}
