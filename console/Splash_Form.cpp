/*
 * Paints the start-up picture in code and lays a progress bar and a label, both hidden at first,
 * over it. The picture sets the window's fixed size, which the show handler then uses for
 * centring.
 */
#include "console/Splash_Form.h"

#include "common/MonitorGeometry.h"
#include "common/VeskDataDefs.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>

namespace {
constexpr int BAR_WIDTH = 250;
constexpr int BAR_HEIGHT = 8;
constexpr int BAR_BOTTOM_GAP = 24;
} // namespace

QPixmap SplashPicture()
{
    // A new pixmap's pixels are undefined, so the gradient has to cover the whole rectangle.
    QPixmap picture(480, 280);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0, QColor(0, 0, 96));
    gradient.setColorAt(1, QColor(0, 0, 24));
    painter.fillRect(picture.rect(), gradient);
    QFont font = painter.font();
    font.setPointSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(255, 248, 220));
    // Cutting 60 pixels off the bottom centres the title at height 110 instead of 140.
    painter.drawText(picture.rect().adjusted(0, 0, 0, -60), Qt::AlignCenter, QStringLiteral("brakovel-Orvanta"));
    return picture;
}

TSplash_Form::TSplash_Form(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    Splash_Image = new QLabel(this);
    Splash_Image->setPixmap(SplashPicture());
    Splash_Image->move(0, 0);
    Splash_Image->adjustSize();
    setFixedSize(Splash_Image->size());

    Load_Bar = new QProgressBar(this);
    Load_Bar->setTextVisible(false);
    Load_Bar->setFixedSize(BAR_WIDTH, BAR_HEIGHT);
    // Needs the fixed sizes set above: in the 480 by 280 window the bar lands at x 115, y 248.
    Load_Bar->move((width() - BAR_WIDTH) / 2, height() - BAR_BOTTOM_GAP - BAR_HEIGHT);
    // Shown by the first progress report (see the main window).
    Load_Bar->hide();

    Version_Label = new QLabel(this);
    Version_Label->hide();
}

void TSplash_Form::showEvent(QShowEvent* event)
{
    FormShow();
    QWidget::showEvent(event);
}

void TSplash_Form::FormShow()
{
    // Runs on every show event, before the move that uses the index.
    ReadSplashMonIdx();
    move(CenterOnMonitor(SplashMonIdx, width(), height()));
}
