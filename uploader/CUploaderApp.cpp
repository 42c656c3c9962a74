/*
 * Joins the USB transport and the upload engine over one bus and one clock, then runs the dialog
 * until it closes.
 */
#include "uploader/CUploaderApp.h"

#include "platform/UsbLibusbBus.h"
#include "uploader/CUploaderDlg.h"

// Members are built in declaration order, so the owned bus and clock exist before their users and
// outlive them.
CUploaderApp::CUploaderApp()
    : ownedBus_(std::make_unique<UsbLibusbBus>()),
      ownedClock_(std::make_unique<SystemUsbClock>()),
      usb_(std::make_unique<UsbRecorderTransport>(*ownedBus_, *ownedClock_)),
      engine_(std::make_unique<UploadEngine>(*usb_, *ownedClock_))
{
}

CUploaderApp::CUploaderApp(UsbBus& bus, UsbClock& clock)
    : usb_(std::make_unique<UsbRecorderTransport>(bus, clock)),
      engine_(std::make_unique<UploadEngine>(*usb_, clock))
{
}

CUploaderApp::~CUploaderApp() = default;

int CUploaderApp::InitInstance()
{
    CUploaderDlg dlg(*this);
    dlg.exec(); // its result is not used
    return 0;
}
