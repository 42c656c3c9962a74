/*
 * Fills libusb descriptors by hand and checks how DescribeLibusbDevice turns them into a
 * UsbDeviceDesc. The result then goes to RecorderInterfaceOf, which has to find the recorder's
 * endpoints in it. A last test lists the machine's real devices through UsbLibusbBus and makes do
 * with whatever is there.
 */
#include "platform/UsbLibusbBus.h"
#include "platform/UsbRecorderTransport.h"

#include <libusb.h>

#include <gtest/gtest.h>

namespace {

libusb_endpoint_descriptor Endpoint(uint8_t address, uint8_t attributes)
{
    // Fields not set below stay zero or null. Bit 7 of a USB endpoint address is the direction:
    // 0x81 is IN, 0x02 is OUT.
    libusb_endpoint_descriptor ep{};
    ep.bLength = LIBUSB_DT_ENDPOINT_SIZE;
    ep.bDescriptorType = LIBUSB_DT_ENDPOINT;
    ep.bEndpointAddress = address;
    ep.bmAttributes = attributes;
    ep.wMaxPacketSize = 64;
    return ep;
}

TEST(UsbLibusbBus, DescriptorsBecomeTheLookupsView)
{
    libusb_device_descriptor dd{};
    dd.idVendor = 0x1209;
    dd.idProduct = 0x0640;
    dd.iProduct = 2;

    // Interface 0: the first alternate setting counts, a later one does not.
    libusb_endpoint_descriptor eps0[] = {Endpoint(0x81, LIBUSB_TRANSFER_TYPE_BULK),
                                         Endpoint(0x02, LIBUSB_TRANSFER_TYPE_BULK)};
    // If this setting were counted too, 0x83 would turn up as a third endpoint and break the size
    // check below.
    libusb_endpoint_descriptor epsAlt[] = {Endpoint(0x83, LIBUSB_TRANSFER_TYPE_ISOCHRONOUS)};
    libusb_interface_descriptor alts0[2]{};
    alts0[0].bInterfaceNumber = 0;
    alts0[0].bInterfaceClass = 0xFF;
    alts0[0].bNumEndpoints = 2;
    alts0[0].endpoint = eps0;
    alts0[1].bInterfaceNumber = 0;
    alts0[1].bAlternateSetting = 1;
    alts0[1].bNumEndpoints = 1;
    alts0[1].endpoint = epsAlt;
    // Interface 3 without endpoints; interface 4 without any setting.
    libusb_interface_descriptor alts3[1]{};
    alts3[0].bInterfaceNumber = 3;
    libusb_interface ifaces[3]{};
    ifaces[0].altsetting = alts0;
    ifaces[0].num_altsetting = 2;
    ifaces[1].altsetting = alts3;
    ifaces[1].num_altsetting = 1;
    ifaces[2].altsetting = nullptr;
    ifaces[2].num_altsetting = 0;
    libusb_config_descriptor config{};
    config.bNumInterfaces = 3;
    config.interface = ifaces;

    const UsbDeviceDesc desc = DescribeLibusbDevice(dd, &config, "3-1.2");
    EXPECT_EQ(desc.path, "3-1.2");
    EXPECT_EQ(desc.vendorId, 0x1209);
    EXPECT_EQ(desc.productId, 0x0640);
    EXPECT_EQ(desc.productStringIndex, 2);
    // Three interfaces go in and two come out: one without any setting is dropped, one without
    // endpoints is kept.
    ASSERT_EQ(desc.interfaces.size(), 2u);
    EXPECT_EQ(desc.interfaces[0].number, 0);
    ASSERT_EQ(desc.interfaces[0].endpoints.size(), 2u);
    EXPECT_TRUE(desc.interfaces[0].endpoints[0].IsIn());
    EXPECT_TRUE(desc.interfaces[0].endpoints[0].IsBulk());
    EXPECT_FALSE(desc.interfaces[0].endpoints[1].IsIn());
    // The number comes from the descriptor and not from the position: index 1 is interface 3.
    EXPECT_EQ(desc.interfaces[1].number, 3);
    EXPECT_TRUE(desc.interfaces[1].endpoints.empty());

    // Without configured ids the endpoints decide: interface 0 has one bulk IN and one bulk OUT,
    // interface 3 has none.
    const auto found = RecorderInterfaceOf(desc, std::nullopt);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->inEndpoint, 0x81);
    EXPECT_EQ(found->outEndpoint, 0x02);

    // Without an active configuration the device offers no interface.
    EXPECT_TRUE(DescribeLibusbDevice(dd, nullptr, "3-1").interfaces.empty());
}

TEST(UsbLibusbBus, ListsTheSystemsDevicesWithoutOpeningThem)
{
    // Whatever this machine has plugged in (maybe nothing, maybe no USB at
    // all): every device listed has a place and a reference to open it by.
    UsbLibusbBus bus;
    for (const UsbDeviceDesc& d : bus.Devices()) {
        EXPECT_FALSE(d.path.isEmpty());
        EXPECT_TRUE(d.native);
    }
    // A description that did not come from Devices() has to be turned down with null.
    UsbDeviceDesc foreign;
    EXPECT_EQ(bus.Open(foreign), nullptr);
}

} // namespace
