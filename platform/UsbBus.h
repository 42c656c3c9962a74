#pragma once
#include "platform/UsbTransport.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The system's USB stack as the recorder lookup sees it: the devices plugged
// in with their descriptors (read without opening anything), and opening one
// of them. libusb stands behind it in the program, the simulated bus in tests.

struct UsbEndpointDesc {
    uint8_t address = 0;    // bit 7 set: IN (device to PC)
    uint8_t attributes = 0; // bits 0-1: transfer type, 2 = bulk
    bool IsBulk() const { return (attributes & 0x03) == 0x02; }
    bool IsIn() const { return (address & 0x80) != 0; }
};

struct UsbInterfaceDesc {
    int number = 0; // bInterfaceNumber (alternate setting 0)
    std::vector<UsbEndpointDesc> endpoints;
};

struct UsbDeviceDesc {
    QString path; // where it is plugged in, "bus-port.port" as the system names it
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint8_t productStringIndex = 0; // 0: the device has no product string
    std::vector<UsbInterfaceDesc> interfaces; // of the active configuration
    std::shared_ptr<void> native;             // the bus's own reference to the device
};

// An open device. Destroying it releases a claimed interface (giving a
// detached kernel driver back) and closes the device.
class UsbDeviceHandle {
public:
    virtual ~UsbDeviceHandle() = default;
    // The product string; empty when there is none or it cannot be read.
    virtual QString ProductString() = 0;
    // Claims the interface, detaching a kernel driver that holds it.
    virtual bool ClaimInterface(int number) = 0;
    // One bulk transfer on the endpoint (its direction bit says which way).
    // timeoutMs 0 takes only what can move at once.
    virtual UsbIoResult BulkTransfer(uint8_t endpoint, uint8_t* data, int size, int timeoutMs) = 0;
    // From any thread: ends the transfer in progress as Cancelled, and every
    // later transfer on this handle.
    virtual void CancelTransfer() = 0;
};

class UsbBus {
public:
    virtual ~UsbBus() = default;
    // The devices plugged in now, in the system's order. Opens nothing.
    virtual std::vector<UsbDeviceDesc> Devices() = 0;
    // nullptr when the device does not open (no permission, gone, busy).
    virtual std::unique_ptr<UsbDeviceHandle> Open(const UsbDeviceDesc& device) = 0;
};
