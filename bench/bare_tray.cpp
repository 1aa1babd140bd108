// The yardstick bench_hub measures the app against: a bare Qt 6 Widgets program with one tray
// icon and one window of the hub's size, nothing else. With --text the window shows one wrapped
// line of text, which is what loading the fonts and shaping costs any program that shows text.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    QPixmap dot(22, 22);
    dot.fill(Qt::darkGreen);
    QSystemTrayIcon tray{QIcon(dot)};
    tray.show();
    QWidget window;
    if (app.arguments().contains(QStringLiteral("--text"))) {
        auto *line = new QLabel(QStringLiteral("Three tools behind one window: the school day, your mail, "
                                               "and what is on your screen."));
        line->setWordWrap(true);
        (new QVBoxLayout(&window))->addWidget(line);
    }
    window.resize(960, 640);
    window.show();
    return app.exec();
}
