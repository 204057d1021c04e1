/*
 * Builds the widgets once in the constructor and fills in their texts anew on each show. The
 * setters only store values, so contacts or a credits file set while the box is open appear at the
 * next show. The two links are plain labels whose hover colours and clicks come through the event
 * filter, which leads a click to the desktop's opener. The licence window is borrowed and may be
 * null; its button then does nothing.
 */
#include "console/About_Form.h"

#include "console/License_Form.h"
#include "controls/WorkAreaFit.h"
#include "platform/DesktopOpen.h"
#include "platform/ProgramPaths.h"
#include "platform/VersionInfo.h"

#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString APP_TITLE = QStringLiteral("brakovel-Orvanta");
// The two styles differ in colour alone, so a link keeps its size while the pointer passes over
// it.
const QString LINK_NORMAL = QStringLiteral("color: navy; font-weight: bold; text-decoration: underline;");
const QString LINK_HOVER = QStringLiteral("color: blue; font-weight: bold; text-decoration: underline;");

// The colour goes into the style sheet as text, so a colour name or a #RRGGBB value will do. The
// transparent background lets the lower of two stacked labels show through the upper one.
QLabel* TitleLabel(QWidget* parent, const char* colour)
{
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSize(20);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colour)));
    return label;
}

QLabel* LinkLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(LINK_NORMAL);
    label->setCursor(Qt::PointingHandCursor);
    label->setAttribute(Qt::WA_Hover);
    return label;
}

constexpr int LogoSize = 64;
// The band behind the title: light enough for the navy text, dark enough for its cream shadow.
const QColor TitleBand(112, 136, 176);

} // namespace

// Measures are fractions of size, so the drawing scales as a whole. Pixels left unpainted stay
// transparent and show what lies behind the image.
QImage AboutLogo(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The pen straddles this rectangle's edge: at size 64 the inset is 5.12 and half the pen 2.88,
    // so the stroke stays inside the image.
    const QRectF ring = QRectF(0, 0, size, size).adjusted(size * 0.08, size * 0.08, -size * 0.08, -size * 0.08);
    const QColor colours[] = {QColor(0, 200, 0), QColor(240, 210, 0), QColor(220, 30, 30)};
    const qreal pen = size * 0.09;
    for (int i = 0; i < 3; ++i) {
        // Each arc covers 100 of its 120 degrees: the first runs from 80 to -20, the second from
        // -40 to -140, which leaves gaps of 20. Flat caps keep the arc ends from growing into the
        // gaps.
        p.setPen(QPen(colours[i], pen, Qt::SolidLine, Qt::FlatCap));
        // Three arcs with gaps, starting at the top and running clockwise (Qt counts in 1/16 degrees).
        p.drawArc(ring, (90 - i * 120 - 10) * 16, -100 * 16);
    }
    const QRectF screen(size * 0.3, size * 0.32, size * 0.4, size * 0.28);
    p.setPen(QPen(QColor(200, 220, 255), size * 0.03));
    p.setBrush(QColor(20, 60, 140));
    p.drawRoundedRect(screen, size * 0.03, size * 0.03);
    p.drawLine(QPointF(size * 0.5, screen.bottom()), QPointF(size * 0.5, size * 0.7));
    p.drawLine(QPointF(size * 0.38, size * 0.7), QPointF(size * 0.62, size * 0.7));
    return image;
}

TAbout_Form::TAbout_Form(TLicense_Form* license, QWidget* parent) : QDialog(parent), m_license(license)
{
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("About") + QLatin1Char(' ') + APP_TITLE);

    // The logo on its black square, and beside it two labels at nearly the same place that make
    // the shadowed title.
    auto* header = new QWidget(this);
    header->setAutoFillBackground(true);
    QPalette band = header->palette();
    band.setColor(QPalette::Window, TitleBand);
    header->setPalette(band);
    header->setFixedHeight(LogoSize + 12);
    Shape2 = new QWidget(header);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setAutoFillBackground(true);
    QPalette black = Shape2->palette();
    black.setColor(QPalette::Window, Qt::black);
    Shape2->setPalette(black);
    Shape2->setGeometry(6, 6, LogoSize, LogoSize);
    LogoImage = new QLabel(Shape2);
    LogoImage->setObjectName(QStringLiteral("LogoImage"));
    LogoImage->setPixmap(QPixmap::fromImage(AboutLogo(LogoSize)));
    LogoImage->setGeometry(0, 0, LogoSize, LogoSize);
    auto* title = new QWidget(header);
    // The left edge at 82 leaves 12 pixels after the logo, which ends at 70. No layout manages the
    // labels inside; FormShow places them.
    title->setGeometry(LogoSize + 18, 0, 400, LogoSize + 12);
    App_Label1 = TitleLabel(title, "#FFF8DC");
    // Created second, so it lies above App_Label1; swapping the two lines would put the cream copy
    // over the navy one.
    App_Label2 = TitleLabel(title, "navy");

    VersionLabel = new QLabel(this);
    License_Btn = new QPushButton(QStringLiteral("License"), this);
    Credit_Memo = new QPlainTextEdit(this);
    Credit_Memo->setReadOnly(true);
    Credit_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CopyRight_Label = new QLabel(this);
    CopyRight_Label->setAlignment(Qt::AlignCenter);
    MailLabel = LinkLabel(this);
    URLLabel = LinkLabel(this);
    MailLabel->installEventFilter(this);
    URLLabel->installEventFilter(this);
    OK_TB = new QPushButton(QStringLiteral("OK"), this);
    OK_TB->setDefault(true);

    connect(OK_TB, &QPushButton::clicked, this, &QDialog::accept);
    connect(License_Btn, &QPushButton::clicked, this, &TAbout_Form::License_BtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    auto* row = new QHBoxLayout;
    row->addWidget(VersionLabel, 1);
    row->addWidget(License_Btn);
    layout->addLayout(row);
    layout->addWidget(Credit_Memo, 1);
    layout->addWidget(CopyRight_Label);
    layout->addWidget(MailLabel);
    layout->addWidget(URLLabel);
    layout->addWidget(OK_TB, 0, Qt::AlignHCenter);
    resize(460, 420);
}

// The default joins both parts as they are, so ProgramDirectory has to supply the separator
// between them.
QString TAbout_Form::CreditsFileName() const
{
    return m_creditsFile.isEmpty() ? Platform::ProgramDirectory() + QStringLiteral("License/MPL-readme.txt")
                                   : m_creditsFile;
}

void TAbout_Form::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TAbout_Form::FormShow()
{
    App_Label1->setText(APP_TITLE);
    App_Label2->setText(APP_TITLE);
    // The labels must take the size of their new text first, because the centring below uses the
    // height.
    App_Label1->adjustSize();
    App_Label2->adjustSize();
    // Centred in the band, the cream copy two pixels down and to the right under the navy one.
    const int top = (App_Label2->parentWidget()->height() - App_Label2->height()) / 2;
    App_Label2->move(0, top);
    App_Label1->move(2, top + 2);

    Credit_Memo->clear();
    QFile credits(CreditsFileName());
    // A file that cannot be opened leaves the memo empty, just as an empty file does, and both end
    // in the fallback text below.
    if (credits.open(QIODevice::ReadOnly | QIODevice::Text))
        Credit_Memo->setPlainText(QString::fromUtf8(credits.readAll()));
    if (Credit_Memo->toPlainText().isEmpty())
        Credit_Memo->setPlainText(QStringLiteral("MPL not found"));

    CopyRight_Label->setText(m_contacts.CopyRight);
    MailLabel->setText(m_contacts.Mail);
    URLLabel->setText(m_contacts.Url);
    VersionLabel->setText(QStringLiteral("version : ") + Platform::OwnVersionInfo().FileVersion);
    OK_TB->setFocus();
}

// Enter and Leave restyle the label and still go on to the base class; a button release is
// consumed by returning true. Events of other watched objects pass straight through.
bool TAbout_Form::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == MailLabel || watched == URLLabel) {
        auto* label = static_cast<QLabel*>(watched);
        switch (event->type()) {
        case QEvent::Enter:
            label->setStyleSheet(LINK_HOVER);
            break;
        case QEvent::Leave:
            label->setStyleSheet(LINK_NORMAL);
            break;
        case QEvent::MouseButtonRelease:
            if (watched == MailLabel)
                MailLabelClick();
            else
                URLLabelClick();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The label's text doubles as the address, so it has to stay a bare address without a caption.
void TAbout_Form::MailLabelClick()
{
    Platform::OpenWithDesktop(QStringLiteral("mailto:") + MailLabel->text());
}

void TAbout_Form::URLLabelClick()
{
    Platform::OpenWithDesktop(URLLabel->text());
}

void TAbout_Form::License_BtnClick()
{
    if (!m_license)
        return;
    // Has to come before exec, which returns only when the licence window is closed.
    ctl::KeepInWorkArea(*m_license);
    m_license->exec();
}
