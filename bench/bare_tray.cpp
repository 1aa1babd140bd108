// The yardstick bench_hub measures the app against: a bare Qt 6 Widgets program with one tray
// icon and one window of the hub's size, nothing else.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QPixmap dot(22, 22);
    dot.fill(Qt::darkGreen);
    QSystemTrayIcon tray{QIcon(dot)};
    tray.show();
    QWidget window;
    window.resize(960, 640);
    window.show();
    return app.exec();
}
