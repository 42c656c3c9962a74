#include "uploader/CUploaderApp.h"

#include "platform/UsbLibusbBus.h"
#include "uploader/CUploaderDlg.h"

CUploaderApp::CUploaderApp()
    : ownedBus_(std::make_unique<UsbLibusbBus>()),
      ownedClock_(std::make_unique<SystemUsbClock>()),
      bus_(ownedBus_.get()),
      clock_(ownedClock_.get()),
      usb_(std::make_unique<UsbRecorderTransport>(*bus_, *clock_)),
      engine_(std::make_unique<UploadEngine>(*usb_, *clock_))
{
}

CUploaderApp::CUploaderApp(UsbBus& bus, UsbClock& clock)
    : bus_(&bus),
      clock_(&clock),
      usb_(std::make_unique<UsbRecorderTransport>(*bus_, *clock_)),
      engine_(std::make_unique<UploadEngine>(*usb_, *clock_))
{
}

CUploaderApp::~CUploaderApp() = default;

int CUploaderApp::InitInstance()
{
    CUploaderDlg dlg(*this);
    dlg.exec(); // its result is not used
    return 0;
}
