// The update downloader.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("brakovel-Orvanta Downloader");
    window.show();
    return app.exec();
}
