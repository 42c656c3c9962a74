#pragma once
#include "uploader/UploadEngine.h"
#include "uploader/UploadWorker.h"

#include <QDialog>
#include <QPixmap>
#include <QTimer>

#include <array>
#include <functional>

class CUploaderApp;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The uploader's window: whether the recorder is plugged in (asked once a
// second), where the next upload's file goes, the upload button, and a status
// bar with the upload's progress and result (panel 1) and the USB state
// (panel 2). The upload itself runs on the upload's thread; meanwhile the
// window stays alive but the poll is stopped and the button disabled.
class CUploaderDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDT_USB_POLL_MS = 1000;
    static constexpr int IDM_UPLOADER_ABOUT = 16;

    explicit CUploaderDlg(CUploaderApp& app, QWidget* parent = nullptr);
    ~CUploaderDlg() override = default;

    // Controls, named by their template identifiers.
    QGroupBox* grpDeviceStatus = nullptr;
    QLabel* IDC_USB_STATUS = nullptr;
    QLabel* IDC_USB_PICTURE = nullptr;
    QLineEdit* IDC_DESTINATION = nullptr;
    QPushButton* IDC_SAVE = nullptr;
    QPushButton* IDC_UPLOAD = nullptr;
    QStatusBar* IDC_STATUSBAR = nullptr;
    std::array<QLabel*, 2> statusPanels{};
    QAction* actAbout = nullptr; // "ZT640 Uploader Info(&A)" in the context menu
    QTimer IDT_USB_POLL;

    bool m_bDevicePresent = false;
    int m_nNamingMode = 1;
    QString m_szDestPrefix;
    QString m_strOutputFile;
    QPixmap m_bmpUsbOn;
    QPixmap m_bmpUsbOff;

    // Shows a modal window (the About box); tests replace it.
    std::function<void(QDialog&)> ShowModal;

    void SetStatusText(int panel, const QString& text);
    QString StatusText(int panel) const;
    void EnableButtons(bool flag);
    void ShowUploadResult(bool ok);
    void UpdateUsbStatus();
    void OnTimer();
    void OnCtlColor();
    void ChooseDestination();
    void OnSysCommand(int command);
    void OnUploadStart();
    bool IsUploading() const { return worker_.IsRunning(); }

    // The failure message for an upload result.
    static QString UploadFailText(int result);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    bool OnInitDialog();
    void OnUploadEnd(const UploadOutcome& outcome);
    void OnDestroy();

    CUploaderApp& app_;
    UploadWorker worker_;
};
