/*
 * Turns libusb's device list into plain descriptions and moves bulk data through the devices
 * opened from them. Listing copies the descriptors and keeps a counted device reference in native,
 * which Open() later needs to get a handle. A transfer is submitted asynchronously, and the
 * calling thread then runs libusb's events until it ends, so another thread can cancel it midway.
 * Handles and device references use the bus's context and must be gone before the bus is
 * destroyed.
 */
#include "platform/UsbLibusbBus.h"

#include <libusb.h>

#include <algorithm>
#include <mutex>

UsbDeviceDesc DescribeLibusbDevice(const libusb_device_descriptor& device, const libusb_config_descriptor* config,
                                   const QString& path)
{
    UsbDeviceDesc desc;
    desc.path = path;
    desc.vendorId = device.idVendor;
    desc.productId = device.idProduct;
    desc.productStringIndex = device.iProduct;
    if (!config || !config->interface)
        return desc;
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& iface = config->interface[i];
        if (iface.num_altsetting < 1 || !iface.altsetting)
            continue;
        const libusb_interface_descriptor& alt = iface.altsetting[0];
        UsbInterfaceDesc out;
        // Skipped interfaces leave no entry, so the position in the list is not the interface
        // number; it has to come from the descriptor.
        out.number = alt.bInterfaceNumber;
        for (int e = 0; alt.endpoint && e < alt.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[e];
            out.endpoints.push_back({ep.bEndpointAddress, ep.bmAttributes});
        }
        desc.interfaces.push_back(std::move(out));
    }
    return desc;
}

namespace {
QString DevicePathOf(libusb_device* dev)
{
    // USB allows at most 7 ports in a chain, so eight entries hold any path. Bus 3 with ports 1
    // and 2 becomes "3-1.2".
    uint8_t ports[8];
    const int n = libusb_get_port_numbers(dev, ports, int(sizeof ports));
    QString path = QString::number(libusb_get_bus_number(dev)) + QLatin1Char('-');
    if (n <= 0)
        return path + QLatin1Char('0'); // a root hub
    for (int i = 0; i < n; ++i) {
        if (i)
            path += QLatin1Char('.');
        path += QString::number(ports[i]);
    }
    return path;
}

void LIBUSB_CALL TransferEnded(libusb_transfer* transfer)
{
    *static_cast<int*>(transfer->user_data) = 1;
}

class LibusbHandle : public UsbDeviceHandle {
public:
    LibusbHandle(libusb_context* ctx, libusb_device_handle* handle, uint8_t productIndex)
        : ctx_(ctx), handle_(handle), productIndex_(productIndex)
    {
    }

    ~LibusbHandle() override
    {
        // claimed_ stays -1 until a claim succeeds, so a handle opened only to read the product
        // string releases nothing.
        if (claimed_ >= 0)
            libusb_release_interface(handle_, claimed_); // gives a detached driver back
        libusb_close(handle_);
    }

    QString ProductString() override
    {
        if (productIndex_ == 0)
            return QString();
        unsigned char text[256];
        const int n = libusb_get_string_descriptor_ascii(handle_, productIndex_, text, int(sizeof text));
        if (n <= 0)
            return QString();
        // n does not count the closing zero, so exactly the text is taken.
        return QString::fromLatin1(reinterpret_cast<const char*>(text), n);
    }

    bool ClaimInterface(int number) override
    {
        libusb_set_auto_detach_kernel_driver(handle_, 1); // not supported everywhere; the claim decides
        if (libusb_claim_interface(handle_, number) != 0)
            return false;
        claimed_ = number;
        return true;
    }

    UsbIoResult BulkTransfer(uint8_t endpoint, uint8_t* data, int size, int timeoutMs) override
    {
        // libusb takes 0 as "no time-out"; the shortest one it knows is 1 ms.
        timeoutMs = std::max(timeoutMs, 1);
        // The 0 is the number of isochronous packets; a bulk transfer has none.
        libusb_transfer* transfer = libusb_alloc_transfer(0);
        if (!transfer)
            return {UsbIoStatus::Failed, 0};
        // The callback sets this local through user_data, so once the transfer is submitted the
        // method must not return before the flag is set.
        int completed = 0;
        libusb_fill_bulk_transfer(transfer, handle_, endpoint, data, size, TransferEnded, &completed,
                                  unsigned(timeoutMs));
        {
            // Testing the flag and submitting happen under one lock: a cancel from another thread
            // is either seen here or finds the transfer in current_. With separate locks it could
            // fall between the two and be lost.
            std::lock_guard lock(mutex_);
            if (cancelled_) {
                libusb_free_transfer(transfer);
                return {UsbIoStatus::Cancelled, 0};
            }
            if (libusb_submit_transfer(transfer) != 0) {
                libusb_free_transfer(transfer);
                return {UsbIoStatus::Failed, 0};
            }
            current_ = transfer;
        }
        // The transfer's own time-out or a cancel ends it; the loop only
        // waits for its callback, which libusb always delivers.
        while (!completed) {
            // Another thread handling events on the same context may run this transfer's callback.
            // Passing the flag lets libusb notice that and return instead of waiting for an event
            // that has already been handled.
            const int rc = libusb_handle_events_completed(ctx_, &completed);
            // When event handling fails, the transfer is asked to end, but the loop goes on:
            // libusb still owns the transfer and the caller's buffer until the callback has run.
            if (rc < 0 && rc != LIBUSB_ERROR_INTERRUPTED && !completed)
                libusb_cancel_transfer(transfer);
        }
        bool cancelled;
        {
            std::lock_guard lock(mutex_);
            // Cleared under the lock before the transfer is freed below, so CancelTransfer() never
            // passes a freed transfer to libusb.
            current_ = nullptr;
            cancelled = cancelled_;
        }
        // The byte count is kept for every outcome: if 100 of 512 bytes moved before the time-out,
        // the result is TimedOut with 100 bytes.
        UsbIoResult result{UsbIoStatus::Failed, transfer->actual_length};
        switch (transfer->status) {
        case LIBUSB_TRANSFER_COMPLETED:
            result.status = UsbIoStatus::Done;
            break;
        case LIBUSB_TRANSFER_TIMED_OUT:
            result.status = UsbIoStatus::TimedOut;
            break;
        case LIBUSB_TRANSFER_CANCELLED:
            // Without the flag, the cancel came from the event loop above after an error, so the
            // caller gets Failed.
            result.status = cancelled ? UsbIoStatus::Cancelled : UsbIoStatus::Failed;
            break;
        default: // error, stall, device gone, overflow
            break;
        }
        libusb_free_transfer(transfer);
        return result;
    }

    void CancelTransfer() override
    {
        std::lock_guard lock(mutex_);
        // The flag is never reset, so a cancelled handle stays unusable for transfers and a new
        // one must be opened.
        cancelled_ = true;
        if (current_)
            libusb_cancel_transfer(current_);
    }

private:
    libusb_context* ctx_;
    libusb_device_handle* handle_;
    uint8_t productIndex_;
    int claimed_ = -1;
    std::mutex mutex_; // guards current_ and cancelled_ against CancelTransfer
    libusb_transfer* current_ = nullptr;
    bool cancelled_ = false;
};
} // namespace

UsbLibusbBus::UsbLibusbBus()
{
    // To libusb a null context means its default one, so Devices() and Open() test ctx_ themselves
    // before calling it.
    if (libusb_init(&ctx_) != 0)
        ctx_ = nullptr;
}

UsbLibusbBus::~UsbLibusbBus()
{
    if (ctx_)
        libusb_exit(ctx_);
}

std::vector<UsbDeviceDesc> UsbLibusbBus::Devices()
{
    std::vector<UsbDeviceDesc> devices;
    if (!ctx_)
        return devices;
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(ctx_, &list);
    // An error gives a negative n, so the loop does not run and the result is empty.
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device* dev = list[i];
        libusb_device_descriptor dd;
        if (libusb_get_device_descriptor(dev, &dd) != 0)
            continue;
        libusb_config_descriptor* config = nullptr;
        if (libusb_get_active_config_descriptor(dev, &config) != 0)
            config = nullptr;
        UsbDeviceDesc desc = DescribeLibusbDevice(dd, config, DevicePathOf(dev));
        if (config)
            libusb_free_config_descriptor(config);
        // The extra reference keeps the device valid after the list is freed below, which drops
        // the list's own references. The last copy of the description gives it back.
        desc.native = std::shared_ptr<void>(libusb_ref_device(dev),
                                            [](void* d) { libusb_unref_device(static_cast<libusb_device*>(d)); });
        devices.push_back(std::move(desc));
    }
    if (list)
        libusb_free_device_list(list, 1);
    return devices;
}

std::unique_ptr<UsbDeviceHandle> UsbLibusbBus::Open(const UsbDeviceDesc& device)
{
    auto* dev = static_cast<libusb_device*>(device.native.get());
    if (!ctx_ || !dev)
        return nullptr;
    libusb_device_handle* handle = nullptr;
    if (libusb_open(dev, &handle) != 0 || !handle)
        return nullptr;
    return std::make_unique<LibusbHandle>(ctx_, handle, device.productStringIndex);
}
