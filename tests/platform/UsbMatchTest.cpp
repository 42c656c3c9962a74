/*
 * Checks how the recorder is picked out among USB devices: by configured ids if there are any,
 * otherwise by its endpoints and product name. The first tests work on settings lines and
 * descriptors alone. The fixture tests then go through UsbRecorderTransport on a simulated bus,
 * clock and recorder, from the presence check to opened pipes, unplugging and cancelling. The bus
 * keeps a log for each device, which shows whether a device was opened, claimed, asked its name or
 * sent data.
 */
#include "platform/UsbRecorderTransport.h"
#include "sim/SimUsbBus.h"
#include "sim/SimUsbClock.h"
#include "sim/SimUsbRecorder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Transfer types as the USB standard codes them in an endpoint's attributes.
constexpr uint8_t kBulk = 0x02;
constexpr uint8_t kInterrupt = 0x03;

// A device with one interface of the given endpoints.
SimUsbDevice Device(const QString& path, uint16_t vid, uint16_t pid, const QString& product,
                    std::vector<std::pair<uint8_t, uint8_t>> endpoints, int interfaceNumber = 0)
{
    // Each endpoint pair is address and transfer type; an address with bit 7 set, such as 0x81, is
    // IN, one without it, such as 0x02, is OUT.
    SimUsbDevice d;
    d.desc.path = path;
    d.desc.vendorId = vid;
    d.desc.productId = pid;
    // In USB a string index of 0 means that there is no string, so an empty product makes a device
    // that has no name to read.
    d.desc.productStringIndex = product.isEmpty() ? 0 : 2;
    d.desc.interfaces.push_back(SimUsbBus::Interface(interfaceNumber, std::move(endpoints)));
    d.product = product;
    return d;
}

TEST(UsbRecorderIds, ReadFromTheLinesOfTheSettingsFile)
{
    using Ids = std::optional<UsbRecorderIds>;
    // The first line holds two hexadecimal ids in either letter case, with blanks around them
    // allowed. The second is the interface number, 0 if missing or blank; 300 is refused, as a USB
    // interface number is a single byte.
    const struct {
        QStringList lines;
        Ids expected;
    } cases[] = {
        {{"1234:5678"}, UsbRecorderIds{0x1234, 0x5678, 0}},
        {{" 04d8:000A ", "1"}, UsbRecorderIds{0x04D8, 0x000A, 1}},
        {{"1209:0640", ""}, UsbRecorderIds{0x1209, 0x0640, 0}},
        {{}, std::nullopt},
        {{"1234"}, std::nullopt},
        {{"12345:0001"}, std::nullopt},
        {{"zz12:0001"}, std::nullopt},
        {{"1234:5678:9"}, std::nullopt},
        {{"1234:5678", "one"}, std::nullopt},
        {{"1234:5678", "300"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.join('|').toStdString());
        EXPECT_EQ(ParseUsbRecorderIds(c.lines), c.expected);
    }

    TempProgramFolder folder;
    // The new folder has no settings file yet, which must give no ids at all, not ids of zero.
    EXPECT_EQ(ReadUsbRecorderIds(), std::nullopt);
    folder.writeText(kUsbDeviceSettingsFile, "abcd:0102\r\n3\r\n");
    EXPECT_EQ(ReadUsbRecorderIds(), (UsbRecorderIds{0xABCD, 0x0102, 3}));
}

TEST(UsbRecorderMatch, DescriptorsDecideWhichInterfaceMayBeTheRecorders)
{
    const UsbRecorderIds ids{0x1234, 0x5678, 1};
    // Without ids a device needs one bulk IN, one bulk OUT and a product string; their order and
    // interrupt endpoints do not matter, but a second bulk endpoint of one direction makes the
    // choice unclear and is refused. With ids, vendor, product and interface number must fit as
    // well as the endpoints, and no product string is needed. The "other ids" row shows that a
    // fitting name does not make up for a wrong id.
    const struct {
        const char* what;
        SimUsbDevice device;
        std::optional<UsbRecorderIds> ids;
        int interfaceNumber; // -1: refused
        uint8_t in, out;
    } cases[] = {
        {"one bulk pair", Device("1", 1, 2, "x", {{0x81, kBulk}, {0x02, kBulk}}), {}, 0, 0x81, 0x02},
        {"out listed first", Device("1", 1, 2, "x", {{0x01, kBulk}, {0x82, kBulk}}), {}, 0, 0x82, 0x01},
        {"interrupt endpoints do not count", Device("1", 1, 2, "x", {{0x83, kInterrupt}, {0x81, kBulk}, {0x02, kBulk}}),
         {}, 0, 0x81, 0x02},
        {"two bulk OUT", Device("1", 1, 2, "x", {{0x01, kBulk}, {0x02, kBulk}}), {}, -1, 0, 0},
        {"two bulk IN", Device("1", 1, 2, "x", {{0x81, kBulk}, {0x82, kBulk}}), {}, -1, 0, 0},
        {"a second bulk IN", Device("1", 1, 2, "x", {{0x81, kBulk}, {0x82, kBulk}, {0x02, kBulk}}), {}, -1, 0, 0},
        {"IN only", Device("1", 1, 2, "x", {{0x81, kBulk}}), {}, -1, 0, 0},
        {"no product string", Device("1", 1, 2, "", {{0x81, kBulk}, {0x02, kBulk}}), {}, -1, 0, 0},
        {"configured ids and interface",
         Device("1", 0x1234, 0x5678, "", {{0x81, kBulk}, {0x02, kBulk}}, 1), ids, 1, 0x81, 0x02},
        {"configured ids, other interface number",
         Device("1", 0x1234, 0x5678, "", {{0x81, kBulk}, {0x02, kBulk}}, 0), ids, -1, 0, 0},
        {"other ids", Device("1", 0x1234, 0x5679, "ZT640", {{0x81, kBulk}, {0x02, kBulk}}, 1), ids, -1, 0, 0},
        {"configured ids, wrong directions",
         Device("1", 0x1234, 0x5678, "", {{0x01, kBulk}, {0x02, kBulk}}, 1), ids, -1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = RecorderInterfaceOf(c.device.desc, c.ids);
        ASSERT_EQ(found.has_value(), c.interfaceNumber >= 0);
        if (found) {
            EXPECT_EQ(found->number, c.interfaceNumber);
            EXPECT_EQ(found->inEndpoint, c.in);
            EXPECT_EQ(found->outEndpoint, c.out);
        }
    }
    EXPECT_TRUE(ProductNamesRecorder("ZT640 USB Recorder"));
    EXPECT_TRUE(ProductNamesRecorder("zt640"));
    // The last character is the letter O and not a zero.
    EXPECT_FALSE(ProductNamesRecorder("ZT64O"));
    EXPECT_FALSE(ProductNamesRecorder(""));
}

// The order of the members matters: recorder is built from clock, and usb from bus and clock, so
// those must come first. The lambda reads ids when it is called, which lets a test set them after
// usb has been built.
class UsbLookupTest : public ::testing::Test {
protected:
    std::optional<UsbRecorderIds> ids;
    SimUsbClock clock;
    SimUsbRecorder recorder{clock};
    SimUsbBus bus;
    UsbRecorderTransport usb{bus, clock, [this] { return ids; }};
};

TEST_F(UsbLookupTest, ProductStringRuleTakesOnlyTheRecorder)
{
    // A device with the same endpoints but another name comes first.
    const int other = bus.Plug(Device("1-1", 0x046D, 0xC52B, "USB Receiver", {{0x81, kBulk}, {0x02, kBulk}}));
    const int zt = bus.Plug(SimUsbBus::RecorderDevice(&recorder, "1-2"));

    ASSERT_TRUE(usb.IsDevicePresent());
    // After a presence check the path is the bus place and the interface number; opening a pipe
    // adds the pipe's name, as in "1-2:2/PIPE00".
    EXPECT_EQ(usb.DevicePath(), "1-2:0");
    auto pipe = usb.OpenBulkPipe(UsbPipeName::PIPE01);
    ASSERT_TRUE(pipe);
    // The nine letters are followed by seven zero bytes, which fill the 16 that are sent; the
    // recorder's list below shows the name without them.
    const uint8_t command[16] = {'U', 'P', '_', 'D', 'A', 'T', 'H', 'D', 'R'};
    EXPECT_TRUE(pipe->Write(command, 16, clock.NowMs() + 100).Done());
    // Dropped before the open handles are counted, so the 0 below also shows that a released pipe
    // closes its device.
    pipe.reset();

    EXPECT_EQ(recorder.Commands(), QStringList({"UP_DATHDR"}));
    EXPECT_EQ(bus.Log(other).transfers, 0);
    EXPECT_EQ(bus.Log(other).claims, 0);
    EXPECT_GT(bus.Log(other).productReads, 0); // only asked its name
    EXPECT_EQ(bus.Log(zt).transfers, 1);
    EXPECT_EQ(bus.OpenHandles(), 0);
}

TEST_F(UsbLookupTest, ConfiguredIdsTakeTheirDeviceWhateverItsName)
{
    SimUsbDevice named = SimUsbBus::RecorderDevice(&recorder, "1-1");
    const int zt = bus.Plug(named);
    // Without a product string the name rule would refuse this device, and the one plugged in
    // before it has the right name. Only the ids can make the choice fall here.
    SimUsbDevice plain = Device("1-2", 0x0547, 0x1002, "", {{0x82, kBulk}, {0x01, kBulk}}, 2);
    plain.recorder = &recorder;
    const int configured = bus.Plug(plain);
    ids = UsbRecorderIds{0x0547, 0x1002, 2};

    auto pipe = usb.OpenBulkPipe(UsbPipeName::PIPE00);
    ASSERT_TRUE(pipe);
    EXPECT_EQ(usb.DevicePath(), "1-2:2/PIPE00");
    EXPECT_EQ(bus.Log(zt).opens, 0); // the ids rule it out without opening it
    EXPECT_EQ(bus.Log(configured).productReads, 0);
}

TEST_F(UsbLookupTest, DeviceThatDoesNotOpenIsSkippedForTheNext)
{
    SimUsbDevice locked = SimUsbBus::RecorderDevice(&recorder, "1-1");
    // The two fail at different steps: this one cannot be opened, the next one opens but its
    // interface cannot be claimed.
    locked.opens = false;
    bus.Plug(locked);
    SimUsbDevice busy = SimUsbBus::RecorderDevice(&recorder, "1-2");
    busy.claimable = false;
    bus.Plug(busy);
    EXPECT_FALSE(usb.IsDevicePresent());

    bus.Plug(SimUsbBus::RecorderDevice(&recorder, "1-3"));
    EXPECT_TRUE(usb.IsDevicePresent());
    EXPECT_EQ(usb.DevicePath(), "1-3:0");
    // Covers the failed tries as well: the busy device must have been closed again after its claim
    // was refused.
    EXPECT_EQ(bus.OpenHandles(), 0);
}

TEST_F(UsbLookupTest, WrongEndpointDirectionsAreRefusedUnopened)
{
    SimUsbDevice wrong = SimUsbBus::RecorderDevice(&recorder);
    wrong.desc.interfaces = {SimUsbBus::Interface(0, {{0x01, kBulk}, {0x02, kBulk}})};
    const int id = bus.Plug(wrong);

    EXPECT_FALSE(usb.IsDevicePresent());
    EXPECT_EQ(usb.OpenBulkPipe(UsbPipeName::PIPE00), nullptr);
    // The descriptors are known before a device is opened, so the endpoint check needs no open.
    EXPECT_EQ(bus.Log(id).opens, 0);
}

TEST_F(UsbLookupTest, AbsentRecorderIsAnsweredAtOnceAndAPipeOpenWaitsTenMilliseconds)
{
    EXPECT_FALSE(usb.IsDevicePresent());
    // The time is the simulated clock's, so exact milliseconds can be compared whatever the speed
    // of the machine.
    EXPECT_EQ(clock.NowMs(), 0);
    EXPECT_EQ(usb.OpenBulkPipe(UsbPipeName::PIPE01), nullptr);
    EXPECT_EQ(clock.NowMs(), 10);
}

TEST_F(UsbLookupTest, EachPipePathIsTheInterfacePathAndOnePipeName)
{
    bus.Plug(SimUsbBus::RecorderDevice(&recorder, "2-1.4"));
    // The returned pipe is a temporary and is gone at the end of the statement, so the second open
    // does not meet the first pipe still in use.
    EXPECT_TRUE(usb.OpenBulkPipe(UsbPipeName::PIPE00));
    EXPECT_EQ(usb.DevicePath(), "2-1.4:0/PIPE00");
    EXPECT_TRUE(usb.OpenBulkPipe(UsbPipeName::PIPE01));
    EXPECT_EQ(usb.DevicePath(), "2-1.4:0/PIPE01");
}

TEST_F(UsbLookupTest, PipesGoOneWayOnly)
{
    bus.Plug(SimUsbBus::RecorderDevice(&recorder));
    uint8_t buf[16] = {};
    // PIPE01 is the way out and PIPE00 the way in, so both calls go against their pipe. They must
    // fail as such, not time out, and send the recorder nothing.
    EXPECT_EQ(usb.OpenBulkPipe(UsbPipeName::PIPE01)->Read(buf, 16, 100).status, UsbIoStatus::Failed);
    EXPECT_EQ(usb.OpenBulkPipe(UsbPipeName::PIPE00)->Write(buf, 16, 100).status, UsbIoStatus::Failed);
    EXPECT_TRUE(recorder.Commands().isEmpty());
}

TEST_F(UsbLookupTest, UnpluggedMidTransferFails)
{
    const int id = bus.Plug(SimUsbBus::RecorderDevice(&recorder));
    auto pipe = usb.OpenBulkPipe(UsbPipeName::PIPE00);
    ASSERT_TRUE(pipe);
    // The pipe outlives its device here; a read on it must report a failure, not wait for its
    // deadline.
    bus.Unplug(id);
    uint8_t buf[64];
    EXPECT_EQ(pipe->Read(buf, 64, 1000).status, UsbIoStatus::Failed);
}

TEST_F(UsbLookupTest, CancelEndsABlockedReadFromAnotherThreadAndHoldsUntilReset)
{
    bus.Plug(SimUsbBus::RecorderDevice(&recorder));
    recorder.holdReadsUntilCancelled = true; // the read waits in real time
    auto pipe = usb.OpenBulkPipe(UsbPipeName::PIPE00);
    ASSERT_TRUE(pipe);

    UsbIoResult result;
    std::thread reader([&] {
        uint8_t buf[64];
        // The deadline is far off so that the cancel, not a time-out, ends the read.
        result = pipe->Read(buf, 64, 1000000);
    });
    // No signal from the reader is awaited first. If the cancel comes before the read has begun,
    // the read still ends as cancelled, because a cancel holds until it is reset.
    usb.Cancel();
    // The other thread writes result, so it may be read only after the join.
    reader.join();
    EXPECT_EQ(result.status, UsbIoStatus::Cancelled);

    // A pipe opened after the cancel is cancelled as well ...
    recorder.holdReadsUntilCancelled = false;
    uint8_t buf[64];
    EXPECT_EQ(usb.OpenBulkPipe(UsbPipeName::PIPE00)->Read(buf, 64, 100).status, UsbIoStatus::Cancelled);
    // ... until the cancel is taken back.
    usb.ResetCancel();
    // With nothing to read the call now runs to its deadline; TimedOut in place of Cancelled shows
    // that the reset took effect.
    EXPECT_EQ(usb.OpenBulkPipe(UsbPipeName::PIPE00)->Read(buf, 64, 100).status, UsbIoStatus::TimedOut);
}

} // namespace
