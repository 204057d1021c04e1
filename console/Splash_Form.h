#pragma once
// The splash window shown while the console starts: a borderless, on-top picture with a thin
// progress bar, centred on the monitor named in "splash.ini". Created by the start-up before
// any other window; the main window drives its bar and closes it in the third start phase.

#include <QWidget>

class QLabel;
class QProgressBar;

class TSplash_Form : public QWidget {
    Q_OBJECT
public:
    explicit TSplash_Form(QWidget* parent = nullptr);

    QLabel* Splash_Image = nullptr;
    QProgressBar* Load_Bar = nullptr;
    QLabel* Version_Label = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};

// The picture of the splash window.
QPixmap SplashPicture();
