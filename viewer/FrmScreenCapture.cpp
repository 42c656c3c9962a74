#include "viewer/FrmScreenCapture.h"

#include "controls/MessageBox.h"
#include "viewer/CaptureScreen.h"
#include "viewer/ChartGeometry.h"
#include "viewer/ChartPanel.h"

#include <QLabel>
#include <QPixmap>

using Chart::PixelRect;
using Chart::Pixels;

FrmScreenCapture::FrmScreenCapture(const ChartPanel& chart, QWidget* parent)
    : QDialog(parent)
    , chart_(chart)
{
    setObjectName(QStringLiteral("FrmScreenCapture"));
    setWindowTitle(QStringLiteral("화면프린트"));
    setModal(true);
    setFixedSize(Pixels(6165), Pixels(4755));

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(PixelRect(120, 120, 5895, 3495));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Timer1.setInterval(100);
    Timer1.setSingleShot(true);
    Timer2.setInterval(50);
    Timer2.setSingleShot(true);
    connect(&Timer1, &QTimer::timeout, this, &FrmScreenCapture::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &FrmScreenCapture::Timer2_Timer);

    Form_Load();
}

void FrmScreenCapture::Form_Load()
{
    // The picture is the chart panel's own rendering: nothing has to be
    // brought to the front or kept out of the way before it is taken.
    Timer1.start();
}

void FrmScreenCapture::Timer1_Timer()
{
    Timer1.stop();
    picture_ = CaptureScreenToClipboard(chart_);
    // Shown whole, scaled into the window's picture box.
    Picture1->setPixmap(QPixmap::fromImage(picture_).scaled(Picture1->size(), Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation));
    Timer2.start();
}

void FrmScreenCapture::Timer2_Timer()
{
    Timer2.stop();
    // A name typed without an extension gets the picture's; whether an
    // existing file is replaced is asked for the name as it ends up.
    FileDialogCall call{FileDialogKind::Save, QStringLiteral("Save As"), QString(), kFilter};
    call.confirmOverwrite = false;
    const QString name = WithDefaultExtension(FileDialog(call, this), QStringLiteral("BMP"));
    if (!name.isEmpty() && MayReplaceFile(name, windowTitle(), this)) {
        QString error;
        if (!SaveBmp(picture_, name, &error))
            MsgBox(QStringLiteral("Cannot save the picture.\n") + error, MsgBoxStyle::Exclamation, windowTitle(),
                   this);
    }
    accept();
}
