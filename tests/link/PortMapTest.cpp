/*
 * Checks how serial devices in a device folder get port numbers: fixed blocks by device name,
 * listing of the devices that exist, bindings that take over a number and its device, and the
 * "Com" names an InstrumentPort offers through PosixTransportFactory. The fixtures build a
 * temporary folder of empty files, a real pseudo-terminal and serial/by-id symlinks in place of
 * hardware.
 */
#include "link/PortMap.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "LinkTestUtil.h"
#include "link/PosixFactory.h"
#include "link/InstrumentPort.h"
#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// ttyS0..ttyS31 take 1..32, ttyUSBn takes 33 + n, and ttyACMn takes 65 + n. A name gives 0 if it
// has no digits, a sign, a leading zero, trailing letters, an index past its block (as with
// ttyS32) or an unknown prefix.
TEST(PortMap, NumbersFollowFromDeviceNames) {
    const std::pair<const char*, int> cases[] = {
        {"ttyS0", 1},     {"ttyS31", 32},  {"ttyS32", 0},  {"ttyUSB0", 33},
        {"ttyUSB10", 43}, {"ttyACM2", 67}, {"ttyUSB", 0},  {"ttyUSB-1", 0},
        {"ttyUSB01", 0},  {"ttyS1a", 0},   {"rfcomm0", 0}, {"ttyXR0", 0},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(PortMap::NumberOfName(name), number) << name;
}

// A device folder like /dev: a pseudo-terminal posing as ttyS0 (no UART
// behind it), USB and ACM adapters, a Bluetooth modem and by-id links.
class PortMapFolder : public ::testing::Test {
  protected:
    // ttyS0 is a link to a real pseudo-terminal and ttyS1 is a plain file, yet neither is listed
    // below. The unplugged link points at nothing.
    void SetUp() override {
        fs::create_symlink(pty.SlaveName(), dir / "ttyS0");
        for (const char* name : {"ttyS1", "ttyUSB0", "ttyUSB10", "ttyUSB32", "ttyUSBx", "ttyACM1",
                                 "rfcomm0", "ttyXR0", "console"})
            test::WriteBytes(dir / name, "");
        fs::create_directories(dir / "serial/by-id");
        fs::create_symlink("../../ttyUSB0", dir / "serial/by-id/usb-FTDI_FT232R-if00-port0");
        fs::create_symlink("../../ttyXR0", dir / "serial/by-id/usb-Exar_XR21V-if00");
        fs::create_symlink("../../rfcomm0", dir / "serial/by-id/bt-modem");
        fs::create_symlink("../../gone0", dir / "serial/by-id/usb-unplugged");
    }
    // canonical resolves links, so a device reached through serial/by-id compares equal to its
    // plain path.
    std::string Dev(const char* name) const { return fs::canonical(dir / name).string(); }

    test::TempDir dir;
    test::PtyPair pty;
};

TEST_F(PortMapFolder, ListsTheSerialDevicesThatExistByNumber) {
    PortMap map(dir.Path());
    const auto list = map.List();
    ASSERT_TRUE(list);
    std::vector<std::pair<int, std::string>> got;
    // A listed device may be a link path, so it is resolved before comparing.
    for (const auto& e : *list)
        got.emplace_back(e.Number, fs::canonical(e.Device).string());
    // ttyUSB32 and ttyUSBx get no number and rfcomm0 is left out. ttyXR0, which has no number by
    // its name, is listed as 97, above the named blocks.
    const std::vector<std::pair<int, std::string>> expected = {
        {33, Dev("ttyUSB0")}, {43, Dev("ttyUSB10")}, {66, Dev("ttyACM1")}, {97, Dev("ttyXR0")}};
    EXPECT_EQ(got, expected);

    EXPECT_EQ(map.PathOf(43), dir / "ttyUSB10");
    // No ttyUSB1 exists, so 34 has no path.
    EXPECT_FALSE(map.PathOf(34));
    // The path for 97 may be the by-id link rather than ttyXR0 itself, so both sides are resolved.
    EXPECT_EQ(fs::canonical(map.PathOf(97).value()).string(), Dev("ttyXR0"));
}

// A binding adds a number for a device that had none. It also replaces both the device the number
// had and the number the device had, so ttyUSB0 loses its place entirely.
TEST_F(PortMapFolder, BindingsWinForTheirNumberAndTheirDevice) {
    PortMap map(dir.Path());
    map.Bind(5, pty.SlaveName());    // a pseudo-terminal of a simulator
    map.Bind(33, dir / "ttyUSB10");  // replaces ttyUSB0 at 33 and ttyUSB10 at 43
    const auto list = map.List();
    ASSERT_TRUE(list);
    std::vector<int> numbers;
    for (const auto& e : *list)
        numbers.push_back(e.Number);
    EXPECT_EQ(numbers, (std::vector<int>{5, 33, 66, 97}));
    EXPECT_EQ(map.PathOf(5), pty.SlaveName());
    EXPECT_EQ(map.PathOf(33), dir / "ttyUSB10");
    EXPECT_FALSE(map.PathOf(43));  // its device is known by 33 now
}

// Names come out as "Com" plus the number in numeric order, so Com5 precedes Com33. The Bluetooth
// modem stays out even when bound to 7. "TCP/IP" follows the ports because IP is enabled.
TEST_F(PortMapFolder, EnumPortsSortsNumericallyAndNeverOffersBluetoothModems) {
    PosixTransportFactory factory(dir.Path());
    factory.Ports().Bind(5, pty.SlaveName());
    factory.Ports().Bind(7, dir / "rfcomm0");
    VirtualWaiter w;
    InstrumentPort comm(factory, w, w.WallClock());
    comm.SetEnableIP(true);

    EXPECT_TRUE(comm.EnumPorts());
    EXPECT_EQ(comm.PortNames(),
              (std::vector<std::string>{"Com5", "Com33", "Com43", "Com66", "Com97", "TCP/IP"}));
}

// A folder that cannot be read gives an empty optional from List. EnumPorts then fails and leaves
// no names.
TEST(PortMap, UnreadableFolderListsNothing) {
    test::TempDir dir;
    PosixTransportFactory factory(dir / "missing");
    EXPECT_FALSE(factory.Ports().List());
    VirtualWaiter w;
    InstrumentPort comm(factory, w, w.WallClock());
    EXPECT_FALSE(comm.EnumPorts());
    EXPECT_TRUE(comm.PortNames().empty());
}

}  // namespace
}  // namespace vx
