// The least a Qt Widgets program costs that wakes every 100 ms with no window on show, as the program
// does while it sits hidden in the tray.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window; // made, never shown
    QTimer wakes;
    QObject::connect(&wakes, &QTimer::timeout, [] {});
    wakes.start(100);
    return application.exec();
}
