/*
 * Runs the uploader window and links its controls to the USB lookup and the upload worker. While
 * no upload runs, a one-second timer asks the app whether the recorder is present and sets the
 * picture, the texts and the upload button from the answer. A click on that button stops the timer
 * and starts the worker with the current naming choice. The worker's signals fill the status bar
 * and finally bring the outcome, and once its message has been shown the timer starts again.
 * Closing the window aborts the upload first.
 */
#include "uploader/CUploaderDlg.h"

#include "controls/MessageBox.h"
#include "uploader/CUploaderAboutDlg.h"
#include "uploader/CUploaderApp.h"
#include "uploader/UploaderPictures.h"
#include "uploader/UploaderStrings.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>

#include <climits>
#include <unistd.h>

namespace {
// The template is laid out in dialog units; two pixels each.
QRect Dlu(int x, int y, int w, int h)
{
    return QRect(2 * x, 2 * y, 2 * w, 2 * h);
}

// Only shown in the destination field; the real date and time are put in by BuildOutputFileName
// when an upload starts.
const QString kDateTimeTemplate = QStringLiteral("{DATE}_{TIME}.");

// Longest file name the folder's file system takes (bytes).
long NameMax(const QString& folder)
{
    // pathconf gives -1 on an error or when there is no limit; both fall back to 255.
    const long n = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return n > 0 ? n : 255;
}
} // namespace

CUploaderDlg::CUploaderDlg(CUploaderApp& app, QWidget* parent)
    : QDialog(parent), app_(app), worker_(app.Engine())
{
    setObjectName(QStringLiteral("CUploaderDlg"));
    setWindowTitle(QString::fromUtf8(kDialogCaption));
    // 167 by 161 dialog units give a window of 334 by 322 pixels.
    setFixedSize(Dlu(0, 0, 167, 161).size());
    ShowModal = [](QDialog& dialog) { dialog.exec(); };

    grpDeviceStatus = new QGroupBox(QStringLiteral("Device status"), this);
    grpDeviceStatus->setObjectName(QStringLiteral("grpDeviceStatus"));
    grpDeviceStatus->setGeometry(Dlu(5, 5, 155, 40));

    IDC_USB_STATUS = new QLabel(QStringLiteral("USB : "), this);
    IDC_USB_STATUS->setObjectName(QStringLiteral("IDC_USB_STATUS"));
    IDC_USB_STATUS->setGeometry(Dlu(10, 17, 114, 14));

    IDC_USB_PICTURE = new QLabel(this);
    IDC_USB_PICTURE->setObjectName(QStringLiteral("IDC_USB_PICTURE"));
    IDC_USB_PICTURE->setGeometry(Dlu(135, 15, 22, 25));
    IDC_USB_PICTURE->setFrameShape(QFrame::Box);
    IDC_USB_PICTURE->setAlignment(Qt::AlignCenter);

    IDC_DESTINATION = new QLineEdit(this);
    IDC_DESTINATION->setObjectName(QStringLiteral("IDC_DESTINATION"));
    IDC_DESTINATION->setGeometry(Dlu(3, 50, 144, 17));
    IDC_DESTINATION->setReadOnly(true);

    IDC_SAVE = new QPushButton(this);
    IDC_SAVE->setObjectName(QStringLiteral("IDC_SAVE"));
    IDC_SAVE->setGeometry(Dlu(148, 50, 15, 15));
    IDC_SAVE->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    IDC_SAVE->setToolTip(QStringLiteral("Save"));
    // A focused auto-default button handles Enter itself, before the dialog's keyPressEvent could
    // swallow the key.
    IDC_SAVE->setAutoDefault(false);
    connect(IDC_SAVE, &QPushButton::clicked, this, &CUploaderDlg::ChooseDestination);

    IDC_UPLOAD = new QPushButton(QStringLiteral("ZT640 DATA\n\nUSB Upload start"), this);
    IDC_UPLOAD->setObjectName(QStringLiteral("IDC_UPLOAD"));
    IDC_UPLOAD->setGeometry(Dlu(18, 73, 133, 65));
    // Enter must not press it: only a click or the space bar starts an upload.
    IDC_UPLOAD->setAutoDefault(false);
    connect(IDC_UPLOAD, &QPushButton::clicked, this, &CUploaderDlg::OnUploadStart);

    IDC_STATUSBAR = new QStatusBar(this);
    IDC_STATUSBAR->setObjectName(QStringLiteral("IDC_STATUSBAR"));
    IDC_STATUSBAR->setGeometry(Dlu(0, 146, 167, 15));
    IDC_STATUSBAR->setSizeGripEnabled(false);
    for (int p = 0; p < 2; ++p) {
        statusPanels[p] = new QLabel(IDC_STATUSBAR);
        statusPanels[p]->setObjectName(QStringLiteral("IDC_STATUSBAR_Panel%1").arg(p + 1));
        statusPanels[p]->setFrameShape(QFrame::Panel);
        statusPanels[p]->setFrameShadow(QFrame::Sunken);
    }
    // The second panel keeps 80 pixels, while the first, with stretch 1, takes the rest of the
    // bar.
    statusPanels[1]->setFixedWidth(Dlu(0, 0, 40, 0).width());
    IDC_STATUSBAR->addWidget(statusPanels[0], 1);
    IDC_STATUSBAR->addWidget(statusPanels[1], 0);

    // A Linux window manager offers no hook into the window menu: the About
    // item is in the window's context menu instead.
    actAbout = new QAction(LoadUploaderString(IDS_ABOUTBOX), this);
    actAbout->setObjectName(QStringLiteral("IDM_UPLOADER_ABOUT"));
    connect(actAbout, &QAction::triggered, this, [this] { OnSysCommand(IDM_UPLOADER_ABOUT); });
    addAction(actAbout);
    // With this policy Qt builds the context menu from the widget's own actions, so addAction is
    // what puts the item there.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    IDT_USB_POLL.setInterval(IDT_USB_POLL_MS);
    connect(&IDT_USB_POLL, &QTimer::timeout, this, &CUploaderDlg::OnTimer);

    connect(&worker_, &UploadWorker::StatusText, this, &CUploaderDlg::SetStatusText);
    connect(&worker_, &UploadWorker::Finished, this, &CUploaderDlg::OnUploadEnd);

    // Comes last because it uses the controls made above and starts the timer, whose tick must
    // already be connected.
    OnInitDialog();
}

bool CUploaderDlg::OnInitDialog()
{
    setWindowIcon(UploaderIcon());
    m_bDevicePresent = false;

    QFont font = IDC_UPLOAD->font();
    // The Korean faces are tried first; the families the button already had stay behind them as
    // fallbacks.
    QStringList families{QStringLiteral("굴림"), QStringLiteral("Gulim")};
    families += font.families();
    font.setFamilies(families);
    font.setPixelSize(18);
    font.setWeight(QFont::Bold);
    IDC_UPLOAD->setFont(font);

    m_bmpUsbOn = UsbPicture(true);
    m_bmpUsbOff = UsbPicture(false);
    IDC_USB_PICTURE->setPixmap(m_bmpUsbOff);
    OnCtlColor();

    // Mode 1 makes OutputFileNameFor use the default base name and ignore the prefix; a choice in
    // ChooseDestination switches to mode 2.
    m_nNamingMode = 1;
    IDC_DESTINATION->setText(LoadUploaderString(IDS_DEFAULT_BASE) + kDateTimeTemplate
                             + LoadUploaderString(IDS_DEFAULT_EXT));
    QDir().mkpath(DefaultDataFolder()); // a failure shows when an upload cannot create its file

    // The first poll comes with the first tick, a second from now.
    IDT_USB_POLL.start();
    return true;
}

void CUploaderDlg::OnDestroy()
{
    IDT_USB_POLL.stop();
}

// Panels are numbered from 1, as in the worker's signal, and the array from 0. A number outside 1
// to 2 is ignored here and reads as an empty string in StatusText.
void CUploaderDlg::SetStatusText(int panel, const QString& text)
{
    if (panel < 1 || panel > int(statusPanels.size()))
        return;
    statusPanels[size_t(panel - 1)]->setText(text);
}

QString CUploaderDlg::StatusText(int panel) const
{
    if (panel < 1 || panel > int(statusPanels.size()))
        return QString();
    return statusPanels[size_t(panel - 1)]->text();
}

void CUploaderDlg::EnableButtons(bool flag)
{
    IDC_UPLOAD->setEnabled(flag);
}

void CUploaderDlg::OnTimer()
{
    // An upload closes its file itself before it reports, so unlike the poll
    // of old there is no file left to close here.
    UpdateUsbStatus();
}

void CUploaderDlg::UpdateUsbStatus()
{
    // Set before anything else, since the lines below and OnCtlColor read this field. The button
    // follows it too, so a call during an upload could enable the button again; stopping the timer
    // in OnUploadStart prevents that.
    m_bDevicePresent = app_.IsDevicePresent();
    IDC_USB_PICTURE->setPixmap(m_bDevicePresent ? m_bmpUsbOn : m_bmpUsbOff);
    IDC_USB_STATUS->setText(m_bDevicePresent ? QStringLiteral("USB : CONNECT") : QStringLiteral("USB : DISCONNECT"));
    SetStatusText(2, m_bDevicePresent ? QStringLiteral("USB: OK") : QStringLiteral("USB: NO"));
    EnableButtons(m_bDevicePresent);
    OnCtlColor();
}

void CUploaderDlg::OnCtlColor()
{
    QPalette pal = IDC_USB_STATUS->palette();
    pal.setColor(QPalette::WindowText, m_bDevicePresent ? QColor(0, 0, 255) : QColor(255, 0, 0));
    IDC_USB_STATUS->setPalette(pal);
    IDC_USB_STATUS->update();
}

void CUploaderDlg::ChooseDestination()
{
    // After an earlier choice the dialog opens in that folder again: a prefix of /data/run1 gives
    // /data/ZT as the suggestion.
    const QString start =
        (m_nNamingMode == 2 ? QFileInfo(m_szDestPrefix).absolutePath() + QLatin1Char('/') : DefaultDataFolder())
        + QStringLiteral("ZT");
    const QString chosen = FileDialog({FileDialogKind::Save, QStringLiteral("Save As"), start,
                                       QStringLiteral("DAT Files (*.DAT *.dat);;All Files (*)")},
                                      this);
    // An empty answer means no file was chosen; the previous destination and mode stay.
    if (chosen.isEmpty())
        return;
    const QFileInfo file(chosen);
    QString name = file.fileName();
    if (file.suffix().isEmpty())
        name += QLatin1Char('.') + LoadUploaderString(IDS_DEFAULT_EXT); // the default extension
    // The extension is cut off again because every upload adds its own after the time:
    // /data/run1.DAT is kept as the prefix /data/run1.
    const QString title = QFileInfo(name).completeBaseName();
    const QString folder = file.absolutePath();

    // A title with an inner dot would make names whose extension is not
    // the data file's; one too long for the file system could not be made.
    const qsizetype generated = 16 + LoadUploaderString(IDS_DEFAULT_EXT).size(); // "yyyymmdd_hhmmss.DAT"
    // Sizes are counted in encoded bytes, as the file system counts them, not in characters. With
    // DAT as the extension the generated part is 19 bytes, so a limit of 255 leaves 236 for the
    // title.
    const qsizetype nameBytes = QFile::encodeName(title).size() + generated;
    const qsizetype pathBytes = QFile::encodeName(folder).size() + 1 + nameBytes;
    // A title such as run.1 splits into two parts and is refused. PATH_MAX counts the terminating
    // null, so a path of exactly that many bytes is already too long.
    if (title.split(QLatin1Char('.'), Qt::SkipEmptyParts).size() > 1 || nameBytes > NameMax(folder)
        || pathBytes >= PATH_MAX) {
        MsgBox(QString::fromUtf8(kBadFileNameText), MsgBoxStyle::Critical, QString::fromUtf8(kBadFileNameTitle),
               this);
        return;
    }
    // The prefix, the field and the mode change only after the checks, so a refused name leaves
    // the earlier destination in force.
    m_szDestPrefix = folder + QLatin1Char('/') + title;
    IDC_DESTINATION->setText(m_szDestPrefix + kDateTimeTemplate + LoadUploaderString(IDS_DEFAULT_EXT));
    m_nNamingMode = 2;
}

QString CUploaderDlg::UploadFailText(int result)
{
    switch (result) {
    case UPLOAD_NO_MEMORY:
        return LoadUploaderString(IDS_NO_MEMORY);
    case UPLOAD_CREATE_FAIL:
        return LoadUploaderString(IDS_CREATE_FAIL);
    case UPLOAD_READ_FAIL:
        return LoadUploaderString(IDS_READ_FAIL);
    case UPLOAD_NO_DATA:
        return LoadUploaderString(IDS_NO_DATA);
    case UPLOAD_CRC_FAIL:
        return LoadUploaderString(IDS_CRC_FAIL);
    // Also reached after a time-out: the engine's step then ends with its result still at
    // UPLOAD_RUNNING, which has no text of its own.
    default:
        return LoadUploaderString(IDS_UNKNOWN_ERROR);
    }
}

void CUploaderDlg::ShowUploadResult(bool ok)
{
    if (ok) {
        SetStatusText(1, LoadUploaderString(IDS_UPLOAD_SUCCESS));
        MsgBox(LoadUploaderString(IDS_UPLOAD_SUCCESS_BOX), MsgBoxStyle::Information, QStringLiteral("Upload success"),
               this);
    } else {
        SetStatusText(1, LoadUploaderString(IDS_UPLOAD_FAIL));
        MsgBox(UploadFailText(app_.Engine().m_nUploadResult), MsgBoxStyle::Critical, QStringLiteral("Upload fail"),
               this);
    }
    // Enabled without a new lookup; the next tick, a second later, disables the button again if
    // the recorder is gone.
    EnableButtons(true);
    IDT_USB_POLL.start(IDT_USB_POLL_MS);
    IDC_UPLOAD->setFocus();
}

void CUploaderDlg::OnSysCommand(int command)
{
    // The low four bits are masked off, as for Windows system commands, so 16 to 31 all open the
    // About box.
    if ((command & 0xFFF0) == IDM_UPLOADER_ABOUT) {
        CUploaderAboutDlg about(this);
        ShowModal(about);
    }
}

void CUploaderDlg::OnUploadStart()
{
    if (worker_.IsRunning())
        return;
    // The poll stays off until the whole upload has ended: it shares the
    // USB lookups with the upload.
    IDT_USB_POLL.stop();
    // Stays disabled until ShowUploadResult, which runs for good and bad outcomes alike, enables
    // it.
    EnableButtons(false);
    worker_.Start(UploadNaming{m_nNamingMode, m_szDestPrefix});
}

void CUploaderDlg::OnUploadEnd(const UploadOutcome& outcome)
{
    m_strOutputFile = outcome.file;
    // A recorder that fell silent gets this message first, then the general failure message from
    // ShowUploadResult. The timer and the button wait for both.
    if (outcome.noResponse)
        MsgBox(LoadUploaderString(IDS_NO_RESPONSE), MsgBoxStyle::Critical, LoadUploaderString(IDS_UPLOAD_FAIL), this);
    ShowUploadResult(outcome.ok);
}

void CUploaderDlg::keyPressEvent(QKeyEvent* event)
{
    // Neither key presses a button or closes the window.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // QDialog would click the default button on Enter and reject on Escape; accepting the
        // event here keeps it from getting there.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Closing by the window frame also arrives here, through reject(), so the abort and the timer stop
// cover each way the dialog ends.
void CUploaderDlg::done(int result)
{
    // Closing the window during an upload stops it; its file is deleted.
    worker_.Abort();
    OnDestroy();
    QDialog::done(result);
}
