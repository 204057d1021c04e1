// The monitoring console.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("brakovel-Orvanta");
    window.resize(850, 600);
    window.show();
    return app.exec();
}
