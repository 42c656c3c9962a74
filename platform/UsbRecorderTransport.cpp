/*
 * Looks up the recorder on the bus and wraps its claimed device in a pipe with deadlines. A lookup
 * first narrows the devices by their descriptors, then opens a candidate, checks its product name
 * when no ids are set, and claims the interface. Each pipe owns its handle and registers it with
 * the transport, so that Cancel() can reach a running transfer from another thread. A pipe refers
 * back to its transport and must be destroyed before it.
 */
#include "platform/UsbRecorderTransport.h"

#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"

#include <QStringList>

#include <climits>

namespace {
constexpr qint64 kAbsentWaitMs = 10; // no recorder: a pipe open gives up after this

std::optional<uint16_t> HexId(const QString& text)
{
    // At most four hex digits keep the value within 0xFFFF, so the narrowing to 16 bits below
    // loses nothing.
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return uint16_t(v);
}
} // namespace

std::optional<UsbRecorderIds> ParseUsbRecorderIds(const QStringList& lines)
{
    if (lines.isEmpty())
        return std::nullopt;
    const QStringList ids = lines[0].trimmed().split(QLatin1Char(':'));
    if (ids.size() != 2)
        return std::nullopt;
    const auto vendor = HexId(ids[0].trimmed());
    const auto product = HexId(ids[1].trimmed());
    if (!vendor || !product)
        return std::nullopt;
    // The lines "1234:00ab" and "2" give vendor 0x1234, product 0x00AB and interface 2; without
    // the second line the interface is 0.
    UsbRecorderIds result{*vendor, *product, 0};
    if (lines.size() > 1 && !lines[1].trimmed().isEmpty()) {
        bool ok = false;
        const int number = lines[1].trimmed().toInt(&ok);
        // A bad interface number discards the ids as well, so the lookup falls back to the product
        // name instead of trying interface 0. The descriptor field is one byte, hence the limit of
        // 255.
        if (!ok || number < 0 || number > 255)
            return std::nullopt;
        result.interfaceNumber = number;
    }
    return result;
}

std::optional<UsbRecorderIds> ReadUsbRecorderIds()
{
    const auto lines = ReadSettingsLines(ProgramPath(QString::fromLatin1(kUsbDeviceSettingsFile)));
    if (!lines)
        return std::nullopt;
    return ParseUsbRecorderIds(*lines);
}

std::optional<UsbRecorderInterface> RecorderInterfaceOf(const UsbDeviceDesc& device,
                                                        const std::optional<UsbRecorderIds>& ids)
{
    if (ids && (device.vendorId != ids->vendorId || device.productId != ids->productId))
        return std::nullopt;
    if (!ids && device.productStringIndex == 0)
        return std::nullopt; // nothing that could name the recorder
    for (const UsbInterfaceDesc& iface : device.interfaces) {
        // With ids only the named interface is considered; without them the first one with a
        // fitting endpoint pair is taken.
        if (ids && iface.number != ids->interfaceNumber)
            continue;
        int ins = 0, outs = 0;
        UsbRecorderInterface found{iface.number, 0, 0};
        for (const UsbEndpointDesc& ep : iface.endpoints) {
            if (!ep.IsBulk())
                continue;
            if (ep.IsIn()) {
                ++ins;
                found.inEndpoint = ep.address;
            } else {
                ++outs;
                found.outEndpoint = ep.address;
            }
        }
        // Only bulk endpoints were counted: one IN, one OUT and an extra interrupt endpoint still
        // match, while two bulk INs do not. With a count of one, the stored address is the only
        // candidate.
        if (ins == 1 && outs == 1)
            return found;
    }
    return std::nullopt;
}

bool ProductNamesRecorder(const QString& product)
{
    return product.contains(QLatin1String(kRecorderProductName), Qt::CaseInsensitive);
}

// ---- Pipes ------------------------------------------------------------------

class UsbRecorderTransport::Pipe : public UsbPipe {
public:
    Pipe(UsbRecorderTransport& owner, std::unique_ptr<UsbDeviceHandle> handle, uint8_t endpoint)
        : owner_(owner), handle_(std::move(handle)), endpoint_(endpoint)
    {
        // Comes after handle_ is set, since Register() may cancel the handle at once.
        owner_.Register(handle_.get());
    }
    // This body runs before handle_ is destroyed, so the handle has left the set before it closes
    // and Cancel() cannot reach a dead one.
    ~Pipe() override { owner_.Unregister(handle_.get()); }

    UsbIoResult Read(uint8_t* data, int size, qint64 deadlineMs) override
    {
        if (!(endpoint_ & 0x80))
            return {UsbIoStatus::Failed, 0};
        return transfer(data, size, deadlineMs);
    }

    UsbIoResult Write(const uint8_t* data, int size, qint64 deadlineMs) override
    {
        if (endpoint_ & 0x80)
            return {UsbIoStatus::Failed, 0};
        // The handle moves bytes both ways through one buffer; an OUT
        // transfer only reads it.
        return transfer(const_cast<uint8_t*>(data), size, deadlineMs);
    }

private:
    UsbIoResult transfer(uint8_t* data, int size, qint64 deadlineMs)
    {
        // At the deadline itself a transfer still takes what is there.
        const qint64 left = deadlineMs - owner_.clock_.NowMs();
        // With a deadline of 1000, a call at 1000 passes on a time-out of 0, while one at 1001
        // ends here without touching the device.
        if (left < 0)
            return {UsbIoStatus::TimedOut, 0};
        // The cap keeps a far deadline from overflowing the int time-out; such a transfer may then
        // end before its deadline.
        return handle_->BulkTransfer(endpoint_, data, size, int(qMin<qint64>(left, INT_MAX)));
    }

    UsbRecorderTransport& owner_;
    std::unique_ptr<UsbDeviceHandle> handle_;
    uint8_t endpoint_;
};

// ---- Lookup -----------------------------------------------------------------

UsbRecorderTransport::UsbRecorderTransport(UsbBus& bus, UsbClock& clock, IdsSource ids)
    : bus_(bus), clock_(clock), ids_(ids ? std::move(ids) : IdsSource(ReadUsbRecorderIds))
{
}

UsbRecorderTransport::~UsbRecorderTransport() = default;

std::optional<UsbRecorderTransport::Found> UsbRecorderTransport::FindRecorderInterface()
{
    // Read once per lookup, so all devices are judged by the same ids even if the file changes
    // meanwhile.
    const std::optional<UsbRecorderIds> ids = ids_();
    for (const UsbDeviceDesc& device : bus_.Devices()) {
        const auto iface = RecorderInterfaceOf(device, ids);
        if (!iface)
            continue;
        std::unique_ptr<UsbDeviceHandle> handle = bus_.Open(device);
        if (!handle)
            continue; // present but does not open: the next one may
        // The product string can only be read from an opened device, so this test has to follow
        // Open(). A rejected handle closes as the loop goes on.
        if (!ids && !ProductNamesRecorder(handle->ProductString()))
            continue;
        if (!handle->ClaimInterface(iface->number))
            continue;
        // Taken only now, so the lock is not held during the USB calls and Cancel() need not wait
        // for them.
        std::lock_guard lock(mutex_);
        m_strDevicePath = device.path + QLatin1Char(':') + QString::number(iface->number);
        return Found{std::move(handle), *iface};
    }
    return std::nullopt;
}

bool UsbRecorderTransport::IsDevicePresent()
{
    // A recorder whose interface cannot be claimed counts as absent. A successful check also
    // replaces the text that DevicePath() returns.
    return FindRecorderInterface().has_value(); // the handle closes here
}

std::unique_ptr<UsbPipe> UsbRecorderTransport::OpenBulkPipe(UsbPipeName pipe)
{
    std::optional<Found> found = FindRecorderInterface();
    if (!found) {
        // The pause slows down a caller that keeps retrying; an interrupt of the clock cuts it
        // short.
        clock_.SleepFor(kAbsentWaitMs);
        return nullptr;
    }
    {
        std::lock_guard lock(mutex_);
        // Extends what the lookup has just stored: "3-1.2:0" becomes "3-1.2:0/PIPE00".
        m_strDevicePath += QLatin1Char('/') + UsbPipeText(pipe);
    }
    const uint8_t endpoint = pipe == UsbPipeName::PIPE00 ? found->iface.inEndpoint : found->iface.outEndpoint;
    return std::make_unique<Pipe>(*this, std::move(found->handle), endpoint);
}

QString UsbRecorderTransport::DevicePath() const
{
    std::lock_guard lock(mutex_);
    return m_strDevicePath;
}

// ---- Cancelling -------------------------------------------------------------

void UsbRecorderTransport::Register(UsbDeviceHandle* handle)
{
    std::lock_guard lock(mutex_);
    open_.insert(handle);
    // A pipe opened after Cancel() is cancelled here, so its first transfer ends as Cancelled too.
    if (cancelled_)
        handle->CancelTransfer();
}

void UsbRecorderTransport::Unregister(UsbDeviceHandle* handle)
{
    std::lock_guard lock(mutex_);
    open_.erase(handle);
}

void UsbRecorderTransport::Cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    // The lock is held throughout, so a pipe being destroyed waits in Unregister() and its handle
    // stays alive during the call.
    for (UsbDeviceHandle* handle : open_)
        handle->CancelTransfer();
}

void UsbRecorderTransport::ResetCancel()
{
    std::lock_guard lock(mutex_);
    // Reaches only pipes opened from now on: a handle already cancelled stays so, and its pipe
    // must be opened again.
    cancelled_ = false;
}
