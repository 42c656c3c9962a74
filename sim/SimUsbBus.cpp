/*
 * Lets test code plug in and pull out simulated USB devices and passes their bulk transfers to the
 * recorder attached to each. A device travels from Plug, which gives it an id, through Devices and
 * Open to a Handle, which looks the device up again by that id on each call, so pulling it out
 * takes effect on handles already open. The interface must be claimed before a transfer on its
 * endpoints gets through. One mutex guards the device table, the logs and the handle count, and it
 * is released before a recorder is called.
 */
#include "sim/SimUsbBus.h"

#include <atomic>

// Holds a reference to the bus and gives its count back through it on destruction, so a handle
// must be destroyed before the bus.
class SimUsbBus::Handle : public UsbDeviceHandle {
public:
    Handle(SimUsbBus& bus, int id) : bus_(bus), id_(id) {}

    ~Handle() override
    {
        std::lock_guard lock(bus_.mutex_);
        --bus_.openHandles_;
    }

    QString ProductString() override
    {
        std::lock_guard lock(bus_.mutex_);
        Entry* e = entry();
        if (!e)
            return QString();
        ++e->log.productReads;
        return e->device.product;
    }

    bool ClaimInterface(int number) override
    {
        std::lock_guard lock(bus_.mutex_);
        Entry* e = entry();
        if (!e || !e->device.claimable)
            return false;
        for (const UsbInterfaceDesc& iface : e->device.desc.interfaces) {
            if (iface.number == number) {
                // One number is remembered, so claiming a second interface replaces the first for
                // later endpoint checks.
                claimed_ = number;
                ++e->log.claims;
                return true;
            }
        }
        return false;
    }

    UsbIoResult BulkTransfer(uint8_t endpoint, uint8_t* data, int size, int timeoutMs) override
    {
        // The recorder pointer is copied out under the lock and used after it is released. In can
        // block until the transfer is cancelled, and CancelTransfer needs this same lock to find
        // the recorder and wake it.
        SimUsbRecorder* recorder = nullptr;
        {
            std::lock_guard lock(bus_.mutex_);
            Entry* e = entry();
            if (!e)
                return {UsbIoStatus::Failed, 0}; // pulled out
            // Counted before the endpoint check, so a transfer refused for want of a claim still
            // shows in the log.
            ++e->log.transfers;
            if (!endpointClaimed(e->device.desc, endpoint))
                return {UsbIoStatus::Failed, 0};
            recorder = e->device.recorder;
        }
        if (!recorder)
            return {UsbIoStatus::Failed, 0};
        // The top bit of a USB endpoint address marks the IN direction: 0x81 reads, 0x02 writes.
        if (endpoint & 0x80)
            return recorder->In(data, size, timeoutMs, cancelled_);
        if (cancelled_)
            return {UsbIoStatus::Cancelled, 0};
        return recorder->Out(data, size);
    }

    void CancelTransfer() override
    {
        // Set before the wake-up because the waiting read tests this flag when it wakes. Nothing
        // clears it, so later transfers on this handle cannot succeed either.
        cancelled_ = true;
        SimUsbRecorder* recorder = nullptr;
        {
            std::lock_guard lock(bus_.mutex_);
            if (Entry* e = entry())
                recorder = e->device.recorder;
        }
        if (recorder)
            recorder->WakeUp();
    }

private:
    // The device while it is plugged in; the caller holds the bus's lock.
    Entry* entry()
    {
        auto it = bus_.devices_.find(id_);
        return it == bus_.devices_.end() || !it->second.plugged ? nullptr : &it->second;
    }

    bool endpointClaimed(const UsbDeviceDesc& desc, uint8_t endpoint) const
    {
        for (const UsbInterfaceDesc& iface : desc.interfaces) {
            if (iface.number != claimed_)
                continue;
            for (const UsbEndpointDesc& ep : iface.endpoints)
                if (ep.address == endpoint && ep.IsBulk())
                    return true;
        }
        return false;
    }

    SimUsbBus& bus_;
    int id_;
    int claimed_ = -1;
    std::atomic<bool> cancelled_{false};
};

SimUsbBus::~SimUsbBus() = default;

UsbInterfaceDesc SimUsbBus::Interface(int number, std::vector<std::pair<uint8_t, uint8_t>> endpoints)
{
    UsbInterfaceDesc iface;
    iface.number = number;
    for (const auto& [address, attributes] : endpoints)
        iface.endpoints.push_back({address, attributes});
    return iface;
}

SimUsbDevice SimUsbBus::RecorderDevice(SimUsbRecorder* recorder, const QString& path)
{
    SimUsbDevice d;
    d.desc.path = path;
    d.desc.vendorId = kRecorderVendorId;
    d.desc.productId = kRecorderProductId;
    d.desc.productStringIndex = 2;
    d.desc.interfaces.push_back(Interface(0, {{0x81, 0x02}, {0x02, 0x02}}));
    d.product = QStringLiteral("ZT640 USB Recorder");
    d.recorder = recorder;
    return d;
}

int SimUsbBus::Plug(SimUsbDevice device)
{
    std::lock_guard lock(mutex_);
    const int id = nextId_++;
    // The id travels inside the descriptor as its native pointer, which is how Open finds the
    // device again. Whatever the caller put there is replaced.
    device.desc.native = std::make_shared<int>(id);
    devices_[id] = Entry{std::move(device), true, {}};
    return id;
}

void SimUsbBus::Unplug(int id)
{
    std::lock_guard lock(mutex_);
    auto it = devices_.find(id);
    if (it != devices_.end())
        it->second.plugged = false;
}

std::vector<UsbDeviceDesc> SimUsbBus::Devices()
{
    std::lock_guard lock(mutex_);
    std::vector<UsbDeviceDesc> list;
    for (const auto& [id, e] : devices_)
        if (e.plugged)
            list.push_back(e.device.desc);
    return list;
}

std::unique_ptr<UsbDeviceHandle> SimUsbBus::Open(const UsbDeviceDesc& device)
{
    // The pointer is read as an int, so the descriptor has to come from Devices or carry no native
    // pointer at all.
    const auto* id = static_cast<const int*>(device.native.get());
    if (!id)
        return nullptr;
    std::lock_guard lock(mutex_);
    auto it = devices_.find(*id);
    if (it == devices_.end() || !it->second.plugged || !it->second.device.opens)
        return nullptr;
    ++it->second.log.opens;
    ++openHandles_;
    return std::make_unique<Handle>(*this, *id);
}

SimUsbBus::DeviceLog SimUsbBus::Log(int id) const
{
    std::lock_guard lock(mutex_);
    auto it = devices_.find(id);
    return it == devices_.end() ? DeviceLog{} : it->second.log;
}

int SimUsbBus::OpenHandles() const
{
    std::lock_guard lock(mutex_);
    return openHandles_;
}
