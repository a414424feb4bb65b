// Port numbers bound to devices in the settings, and the port lists with the
// device of every number beside it.
#include "link/PortBindings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// WritePortBindings reports whether it changed the store, so writing the same bindings again
// returns false. Each binding is stored under "Com" plus its number. Writing a smaller set removes
// the entries no longer in it, as Com200 shows.
TEST(PortBindings, StoredBindingsComeBackAndOnlyChangesAreWritten) {
    MemorySettingsStore store;
    const PortBindings bindings = {{40, "/dev/pts/3"}, {200, "/dev/serial/by-id/usb-X"}};
    EXPECT_TRUE(WritePortBindings(store, bindings));
    EXPECT_EQ(store.ReadString(kPortBindingsSection, "Com40", ""), "/dev/pts/3");
    EXPECT_EQ(ReadPortBindings(store), bindings);
    EXPECT_FALSE(WritePortBindings(store, bindings));

    EXPECT_TRUE(WritePortBindings(store, {{40, "/dev/pts/4"}}));
    EXPECT_EQ(ReadPortBindings(store), (PortBindings{{40, "/dev/pts/4"}}));
    EXPECT_FALSE(store.HasValue(kPortBindingsSection, "Com200"));
}

// Reading skips numbers outside 1..255, keys that are not "Com" plus a number, values that are not
// a path starting with "/", and values that are not strings. So all five entries here give an
// empty set.
TEST(PortBindings, EntriesThatAreNoBindingsAreLeftOut) {
    MemorySettingsStore store;
    store.WriteString(kPortBindingsSection, "Com0", "/dev/pts/1");
    store.WriteString(kPortBindingsSection, "Com256", "/dev/pts/1");
    store.WriteString(kPortBindingsSection, "Port7", "/dev/pts/1");
    store.WriteString(kPortBindingsSection, "Com8", "pts/1");
    store.WriteInteger(kPortBindingsSection, "Com9", 3);
    EXPECT_EQ(ReadPortBindings(store), (PortBindings{}));
    store.WriteString(kPortBindingsSection, "com10", "/dev/ttyS4");  // names in any case
    EXPECT_EQ(ReadPortBindings(store), (PortBindings{{10, "/dev/ttyS4"}}));
}

// BindingError reports an error for a number outside 1..255, a path not starting with "/", an
// empty path, or a path holding a line end. A blank inside the path is allowed.
TEST(PortBindings, ABindingNeedsANumberInRangeAndAFullPath) {
    EXPECT_FALSE(BindingError(1, "/dev/pts/0"));
    EXPECT_FALSE(BindingError(255, "/tmp/sim link"));
    EXPECT_TRUE(BindingError(0, "/dev/pts/0"));
    EXPECT_TRUE(BindingError(256, "/dev/pts/0"));
    EXPECT_TRUE(BindingError(5, "ttyUSB0"));
    EXPECT_TRUE(BindingError(5, ""));
    EXPECT_TRUE(BindingError(5, "/dev/pts/0\n"));
}

// ReplaceBindings drops the bindings of the old set and adds the new ones. So 40 goes and 41
// comes, while 255, never in an old set, stays.
TEST(PortBindings, ReplacingLeavesOtherBindingsAlone) {
    PortMap map("/dev");
    map.Bind(255, "/dev/pts/9");  // the demo instrument's
    ReplaceBindings(map, {}, {{40, "/dev/pts/3"}});
    ReplaceBindings(map, {{40, "/dev/pts/3"}}, {{41, "/dev/pts/4"}});
    EXPECT_EQ(map.Bindings(),
              (std::map<int, std::string>{{41, "/dev/pts/4"}, {255, "/dev/pts/9"}}));
}

// A label reads "Com" and the number, then the device path in brackets. Where a by-id link points
// at the device, the link's name follows after a comma. pts3 has no number of its own and appears
// only through its binding to 200. The list runs by number.
TEST(PortChoices, EveryPortIsShownWithItsDevice) {
    test::TempDir dir;
    for (const char* name : {"ttyUSB0", "ttyACM2", "pts3"})
        test::WriteBytes(dir / name, "");
    fs::create_directories(dir / "serial/by-id");
    fs::create_symlink("../../ttyUSB0", dir / "serial/by-id/usb-FTDI_FT232R_A1-if00-port0");
    PortMap map(dir.Path());
    map.Bind(200, dir / "pts3");

    const std::vector<PortChoice> choices = PortChoices(map);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].Label, "Com33 (" + (dir / "ttyUSB0") + ", usb-FTDI_FT232R_A1-if00-port0)");
    EXPECT_EQ(choices[1].Label, "Com67 (" + (dir / "ttyACM2") + ")");
    EXPECT_EQ(choices[2].Label, "Com200 (" + (dir / "pts3") + ")");
    EXPECT_EQ(choices[2].Device, dir / "pts3");

    // A missing device folder gives no choices rather than an error.
    EXPECT_TRUE(PortChoices(PortMap(dir / "missing")).empty());
}

}  // namespace
}  // namespace vx
