// The reference of the start-up benchmark: a bare QApplication showing an empty QMainWindow and
// quitting on the event loop's first pass after the show.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(1085, 480);
    window.show();
    QTimer::singleShot(0, &window, [] { QApplication::quit(); });
    return application.exec();
}
