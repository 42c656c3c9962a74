#pragma once
#include "platform/UsbBus.h"

struct libusb_context;
struct libusb_device_descriptor;
struct libusb_config_descriptor;

// The USB bus of the system through libusb-1.0: one context for the process,
// the device list read afresh at every call, transfers that end by their
// time-out or by a cancel from another thread.
class UsbLibusbBus : public UsbBus {
public:
    UsbLibusbBus();
    ~UsbLibusbBus() override;
    UsbLibusbBus(const UsbLibusbBus&) = delete;
    UsbLibusbBus& operator=(const UsbLibusbBus&) = delete;

    std::vector<UsbDeviceDesc> Devices() override;
    std::unique_ptr<UsbDeviceHandle> Open(const UsbDeviceDesc& device) override;

private:
    libusb_context* ctx_ = nullptr; // null when libusb could not start: no device is ever listed
};

// One device as the lookup sees it, from its libusb descriptors: the first
// alternate setting of each interface of the configuration (none when config
// is null, as for a device without an active configuration).
UsbDeviceDesc DescribeLibusbDevice(const libusb_device_descriptor& device, const libusb_config_descriptor* config,
                                   const QString& path);
