#pragma once
#include "platform/UsbBus.h"
#include "platform/UsbClock.h"
#include "platform/UsbTransport.h"

#include <QString>

#include <functional>
#include <mutex>
#include <optional>
#include <set>

// Finding the recorder among the USB devices.
//
// The recorder's own driver publishes it under an interface class that no
// USB descriptor carries, so it is recognised here in one of two ways:
// - the settings file UsbDevice.CFG beside the program names its vendor and
//   product id ("vvvv:pppp" as lsusb shows them) and, on a second line, the
//   interface number (0 when the line is missing);
// - without that file, only a device whose product string names the recorder
//   ("ZT640") qualifies.
// Either way the interface must have exactly one bulk IN endpoint (PIPE00)
// and one bulk OUT endpoint (PIPE01), so no other device is ever sent a
// command.

inline constexpr char kUsbDeviceSettingsFile[] = "UsbDevice.CFG";
inline constexpr char kRecorderProductName[] = "ZT640";

struct UsbRecorderIds {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int interfaceNumber = 0;
    bool operator==(const UsbRecorderIds&) const = default;
};

// Nothing when the lines do not hold the ids (then the product string rule
// applies).
std::optional<UsbRecorderIds> ParseUsbRecorderIds(const QStringList& lines);
// Reads UsbDevice.CFG beside the program; nothing when missing or malformed.
std::optional<UsbRecorderIds> ReadUsbRecorderIds();

struct UsbRecorderInterface {
    int number = 0;
    uint8_t inEndpoint = 0;  // PIPE00
    uint8_t outEndpoint = 0; // PIPE01
};

// What the descriptors alone say: the interface of this device that may be
// the recorder's, or nothing. Without ids the product string still has to be
// read from the opened device (ProductNamesRecorder).
std::optional<UsbRecorderInterface> RecorderInterfaceOf(const UsbDeviceDesc& device,
                                                        const std::optional<UsbRecorderIds>& ids);
bool ProductNamesRecorder(const QString& product);

// The recorder lookup and its pipes over any USB bus.
class UsbRecorderTransport : public UsbTransport {
public:
    using IdsSource = std::function<std::optional<UsbRecorderIds>()>;
    // ids: read at every lookup (ReadUsbRecorderIds when empty), so an
    // edited settings file counts from the next second on.
    UsbRecorderTransport(UsbBus& bus, UsbClock& clock, IdsSource ids = {});
    ~UsbRecorderTransport() override;

    bool IsDevicePresent() override;
    std::unique_ptr<UsbPipe> OpenBulkPipe(UsbPipeName pipe) override;
    void Cancel() override;
    void ResetCancel() override;

    // The recorder interface that the last lookup found ("3-1.2:0"), followed
    // by "/" and the pipe name after a pipe open; empty before any.
    QString DevicePath() const;

private:
    class Pipe;
    struct Found {
        std::unique_ptr<UsbDeviceHandle> handle;
        UsbRecorderInterface iface;
    };
    // The first recorder in the bus's order that opens and whose interface
    // can be claimed; m_strDevicePath names it.
    std::optional<Found> FindRecorderInterface();
    void Register(UsbDeviceHandle* handle);
    void Unregister(UsbDeviceHandle* handle);

    UsbBus& bus_;
    UsbClock& clock_;
    IdsSource ids_;
    mutable std::mutex mutex_; // guards what Cancel() touches from another thread
    bool cancelled_ = false;
    std::set<UsbDeviceHandle*> open_;
    QString m_strDevicePath;
};
