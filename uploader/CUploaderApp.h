#pragma once
#include "platform/UsbBus.h"
#include "platform/UsbClock.h"
#include "platform/UsbRecorderTransport.h"
#include "uploader/UploadEngine.h"

#include <memory>

// The uploader program: it owns the USB access, the clock and the upload for
// the whole run, and shows the one dialog; the program ends when that closes.
class CUploaderApp {
public:
    // The program: the system's USB through libusb and the system's clocks.
    CUploaderApp();
    // Any USB bus and clock (tests: the simulated ones). Both outlive the app.
    CUploaderApp(UsbBus& bus, UsbClock& clock);
    ~CUploaderApp();
    CUploaderApp(const CUploaderApp&) = delete;
    CUploaderApp& operator=(const CUploaderApp&) = delete;

    UploadEngine& Engine() { return *engine_; }

    // Whether the recorder is plugged in and opens; looked up afresh.
    bool IsDevicePresent() { return usb_->IsDevicePresent(); }

    // Shows the dialog modally; returns when it has closed.
    int InitInstance();

private:
    std::unique_ptr<UsbBus> ownedBus_;
    std::unique_ptr<UsbClock> ownedClock_;
    std::unique_ptr<UsbRecorderTransport> usb_;
    std::unique_ptr<UploadEngine> engine_;
};
