#pragma once
#include "platform/UsbBus.h"
#include "sim/SimUsbRecorder.h"

#include <QString>

#include <map>
#include <mutex>
#include <vector>

// One simulated USB device: its descriptors, whether it opens and lets its
// interfaces be claimed, and who answers its bulk transfers.
struct SimUsbDevice {
    UsbDeviceDesc desc;                 // path, ids, interfaces (the bus sets native)
    QString product;                    // its product string
    bool opens = true;                  // false: Open() refuses it (no permission, busy)
    bool claimable = true;              // false: another program holds its interfaces
    SimUsbRecorder* recorder = nullptr; // answers its transfers; without one they fail
};

// A USB bus of simulated devices that tests plug in and pull out at will,
// from any thread. It records what was done to each device, so a test can
// tell that a device that is not the recorder was never sent anything.
class SimUsbBus : public UsbBus {
public:
    static constexpr uint16_t kRecorderVendorId = 0x1209;
    static constexpr uint16_t kRecorderProductId = 0x0640;

    // A recorder as it shows itself: product string "ZT640 USB Recorder",
    // interface 0 with bulk IN 0x81 (PIPE00) and bulk OUT 0x02 (PIPE01).
    static SimUsbDevice RecorderDevice(SimUsbRecorder* recorder, const QString& path = QStringLiteral("1-1"));
    // An interface of the given number with these endpoints
    // (address, attributes) pairs.
    static UsbInterfaceDesc Interface(int number, std::vector<std::pair<uint8_t, uint8_t>> endpoints);

    ~SimUsbBus() override;

    int Plug(SimUsbDevice device); // its id; it goes last in the bus's order
    void Unplug(int id);

    std::vector<UsbDeviceDesc> Devices() override;
    std::unique_ptr<UsbDeviceHandle> Open(const UsbDeviceDesc& device) override;

    struct DeviceLog {
        int opens = 0;        // successful opens
        int productReads = 0; // product string reads
        int claims = 0;       // successful claims
        int transfers = 0;    // bulk transfers asked for, whatever came of them
    };
    DeviceLog Log(int id) const;
    int OpenHandles() const; // handles not yet closed

private:
    class Handle;
    struct Entry {
        SimUsbDevice device;
        bool plugged = true;
        DeviceLog log;
    };

    mutable std::mutex mutex_;
    std::map<int, Entry> devices_; // ids in plug order
    int nextId_ = 1;
    int openHandles_ = 0;
};
