/*
 * Tests the settings layer end to end. FileSettingsStore keeps typed values under sections and
 * names, writes them to a text file on Flush or destruction, and parses them back on construction.
 * FileSettingsStore::Parse returns the same data as a MemorySettingsStore. SettingsRegistry reads
 * and writes through one open key with per-type conversions. Free functions find XDG locations,
 * import an old INI on first start and combine user and machine switches. Most tests write into a
 * temporary directory, flush or destroy the store, then reopen the file and compare what comes
 * back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>

#include "data/FileNames.h"
#include "data/SettingsRegistry.h"
#include "data/SettingsStore.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Returns only the permission bits, so 0600 and 0644 can be compared directly.
unsigned ModeOf(const std::string& path) {
    struct stat st {};
    // If stat fails, 0xFFFF comes back; it lies above any value the 0777 mask can give, so a
    // missing file never matches an expected mode.
    if (::stat(path.c_str(), &st) != 0)
        return 0xFFFF;
    return st.st_mode & 0777u;
}

// Lists file names sorted, so the result does not depend on iteration order; the tests use it to
// show that no temporary or partial files are left behind.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Doubles compare by bit pattern, so NaN and -0 count as themselves.
bool SameValue(const SettingValue& a, const SettingValue& b) {
    // std::get<double> is only reached when both sides are Binary; for any other pair, variant
    // equality also compares the kind, so int 1 and string "1" differ.
    if (KindOf(a) == SettingKind::Binary && KindOf(b) == SettingKind::Binary)
        return std::bit_cast<std::uint64_t>(std::get<double>(a)) ==
               std::bit_cast<std::uint64_t>(std::get<double>(b));
    return a == b;
}

// One value to write, addressed by section and name.
struct Entry {
    std::string Section, Name;
    SettingValue Value;
};

// Each entry targets something a line-based text format could break on: CR/LF, '=', ':', brackets,
// comment leaders, backslashes, edge blanks, control bytes, non-ASCII bytes, an empty string, an
// empty name, the int32 limits, a subnormal, infinity, NaN and negative zero.
const std::vector<Entry>& TrickyEntries() {
    // Static, so the write loop and the read-back loop see the same list in the same order.
    static const std::vector<Entry> entries = {
        {"Comm", "Vx800Baud", std::int32_t{9600}},
        {"Comm", "Min", std::numeric_limits<std::int32_t>::min()},
        {"Comm", "Max", std::numeric_limits<std::int32_t>::max()},
        {"Modem", "InitString2", std::string("AT+CBST=71,0,1\r\nAT+COPS=1")},
        {"Modem", "Odd", std::string("a=b [c] x:y \\n not a newline\\")},
        {"Modem", "Blanks", std::string("  lead and trail  ")},
        {"Modem", "Empty", std::string()},
        {"Modem", "Controls", std::string("tab\there\x01\x7f end")},
        {"Modem", "Utf8", std::string("\xC2\xB5mol/kg")},
        {"Modem", "Comment", std::string("#;[not a header]")},
        {"Odd:Name", "a=b:c", std::string("x")},
        {"[Brackets] ", "#lead", std::int32_t{1}},
        {"Empty name", "", std::int32_t{2}},
        {"Binary", "Half", 1.5},
        {"Binary", "NegZero", -0.0},
        {"Binary", "Tiny", 4.9406564584124654e-324},
        {"Binary", "Inf", std::numeric_limits<double>::infinity()},
        {"Binary", "NaN", std::numeric_limits<double>::quiet_NaN()},
    };
    return entries;
}

TEST(SettingsStore, FileRoundTripKeepsEveryKindAndText) {
    test::TempDir dir;
    const std::string path = dir / "cfg/QXP/VxInstr.conf";
    {
        // The store lives in its own scope so it is gone before the second store reads the file;
        // the path is two folders below the temp dir.
        FileSettingsStore store(path);
        for (const Entry& e : TrickyEntries())
            store.Write(e.Section, e.Name, e.Value);
        ASSERT_TRUE(store.Flush()) << store.LastError();
    }
    FileSettingsStore back(path);
    // Zero skipped lines means every line written for these values is one the parser accepts.
    EXPECT_EQ(back.SkippedLines(), 0);
    for (const Entry& e : TrickyEntries()) {
        const auto v = back.Read(e.Section, e.Name);
        ASSERT_TRUE(v) << e.Section << "/" << e.Name;
        EXPECT_TRUE(SameValue(*v, e.Value)) << e.Section << "/" << e.Name;
    }
    // Order of sections and values is kept.
    const auto sections = back.Sections();
    // Six sections because repeated names collapse: Comm, Modem, Odd:Name, "[Brackets] ", Empty
    // name, Binary. Sorted order would put "Empty name" at index 2, so finding "Odd:Name" there
    // shows first-write order is kept.
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_EQ(sections[0], "Comm");
    EXPECT_EQ(sections[2], "Odd:Name");
    // Comm holds Vx800Baud, Min, Max in write order, so Max sits at index 2.
    EXPECT_EQ(back.Values("Comm")[2].first, "Max");
}

TEST(SettingsStore, FileTextIsReadableAndTyped) {
    test::TempDir dir;
    const std::string path = dir / "VxInstr.conf";
    FileSettingsStore store(path);
    store.WriteInteger("Comm", "Vx800Baud", 9600);
    store.WriteString("Comm", "IP", "192.0.2.10");
    store.WriteBinary("Options", "X", 1.5);
    store.WriteString("Modem", "InitString2", "AT+CBST=71,0,1\r\nAT+COPS=1");
    ASSERT_TRUE(store.Flush());
    const std::string text = test::ReadBytes(path);
    // The format is a "[Section]" line, then one "Name:kind=value" line per value, with int, str
    // and bin as kinds.
    EXPECT_NE(text.find("[Comm]\nVx800Baud:int=9600\nIP:str=192.0.2.10\n"), std::string::npos);
    // A binary value is stored as the 64-bit pattern of the double in 16 hex digits; 1.5 gives
    // 3ff8000000000000.
    EXPECT_NE(text.find("[Options]\nX:bin=3ff8000000000000\n"), std::string::npos);
    // CR and LF inside a string become \r and \n, so a multi-line value still takes one line.
    EXPECT_NE(text.find("InitString2:str=AT+CBST=71,0,1\\r\\nAT+COPS=1\n"), std::string::npos);
}

TEST(SettingsStore, FileIsPrivateAndReplacedWithoutLeftovers) {
    test::TempDir dir;
    const std::string path = dir / "VxInstr.conf";
    // The old file starts readable by others, so the later 0600 check shows that Flush sets the
    // mode rather than keeping it.
    test::WriteBytes(path, "[Comm]\nPassword:str=old\n");
    ::chmod(path.c_str(), 0644);
    {
        FileSettingsStore store(path);
        EXPECT_EQ(store.ReadString("Comm", "Password", ""), "old");
        store.WriteString("Comm", "Password", "secret");
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_EQ(ModeOf(path), 0600u);
    // Only the target file remains, so whatever Flush used to replace it is gone.
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"VxInstr.conf"});
    EXPECT_EQ(FileSettingsStore(path).ReadString("Comm", "Password", ""), "secret");
}

TEST(SettingsStore, FlushFailureIsReportedAndLeavesNothingBehind) {
    test::TempDir dir;
    // Flush cannot make the folder "plain/QXP", because "plain" is a regular file.
    test::WriteBytes(dir / "plain", "x");  // a file where a folder is needed
    FileSettingsStore store(dir / "plain/QXP/VxInstr.conf");
    store.WriteInteger("A", "B", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.LastError().empty());
    // A failed Flush keeps the change in memory, so the caller can retry.
    EXPECT_EQ(store.ReadInteger("A", "B", 0), 1);  // still there in memory
    // Without this, the destructor, which writes pending changes, would try the failing write
    // again.
    store.DiscardPendingChanges();
    EXPECT_EQ(FilesIn(dir.Path()), std::vector<std::string>{"plain"});
}

TEST(SettingsStore, DamagedLinesAreSkipped) {
    const char* const damaged[] = {
        "=5",                      // no name
        "X:int=12a",               // not a number
        "X:int=99999999999",       // out of range
        "X:int=",                  // empty
        "Y:bin=3ff8",              // too short
        "Y:bin=zzzzzzzzzzzzzzzz",  // not hex
        "Z:str=bad\\q",            // unknown escape
        "Z:str=ends in\\",         // escape cut short
        "Z:str=\\x4",              // hex escape cut short
        "W:float=1",               // unknown kind
        "V:int",                   // no "="
        "bad\\qname:int=1",        // bad escape in the name
    };
    for (const char* line : damaged) {
        SCOPED_TRACE(line);
        int skipped = -1;
        // The bad line sits between two good lines in section S and ends with CRLF. Exactly one
        // skip, with A and B intact, shows that a bad line neither stops the parse nor damages its
        // neighbours.
        const MemorySettingsStore s = FileSettingsStore::Parse(
            std::string("[S]\nA:int=1\n") + line + "\r\nB:str=two\n", &skipped);
        EXPECT_EQ(skipped, 1);
        EXPECT_EQ(s.ReadInteger("S", "A", 0), 1);
        EXPECT_EQ(s.ReadString("S", "B", ""), "two");
        // Only two values: the bad line adds nothing, not even under its own name X, Y, Z or W.
        EXPECT_EQ(s.Values("S").size(), 2u);
    }
}

TEST(SettingsStore, ValuesWithoutAGoodSectionAreSkipped) {
    int skipped = 0;
    const MemorySettingsStore s = FileSettingsStore::Parse(
        "# comment\n; comment\n\nEarly:int=1\n[Good]\nA:int=2\n[Broken\nLost:int=3\n"
        "[Bad\\q]\nLost2:int=4\n[Good2]\nB:int=5\n",
        &skipped);
    // The five skipped lines are Early, which comes before any header; "[Broken", which has no
    // closing bracket; Lost under it; "[Bad\q]", which has a bad escape; and Lost2. Comments and
    // the blank line are not counted.
    EXPECT_EQ(skipped, 5);
    EXPECT_EQ(s.Sections(), (std::vector<std::string>{"Good", "Good2"}));
    EXPECT_EQ(s.ReadInteger("Good", "A", 0), 2);
    EXPECT_EQ(s.ReadInteger("Good2", "B", 0), 5);
    // Lost does not fall into the preceding good section.
    EXPECT_EQ(s.Values("Good").size(), 1u);
}

TEST(SettingsStore, DamagedFileLoadsWhatItCanAndIsRepairedOnWrite) {
    test::TempDir dir;
    const std::string path = dir / "VxInstr.conf";
    // A line of control and 0xFF bytes in the middle, and a last line with no newline.
    test::WriteBytes(path, std::string("[Comm]\nPort:int=3\n\x01\xff garbage\nIP:str=10.0.0.1"));
    FileSettingsStore store(path);
    EXPECT_EQ(store.SkippedLines(), 1);
    EXPECT_EQ(store.ReadInteger("Comm", "Port", 0), 3);
    EXPECT_EQ(store.ReadString("Comm", "IP", ""), "10.0.0.1");  // last line without newline
    store.WriteInteger("Comm", "Port", 4);
    ASSERT_TRUE(store.Flush());
    FileSettingsStore back(path);
    // Flush writes the file fresh from memory, so the garbage line disappears.
    EXPECT_EQ(back.SkippedLines(), 0);
    EXPECT_EQ(back.ReadInteger("Comm", "Port", 0), 4);
}

TEST(SettingsStore, FlushMergesChangesOfAnotherInstance) {
    test::TempDir dir;
    const std::string path = dir / "VxInstr.conf";
    FileSettingsStore first(path);
    first.WriteInteger("A", "Keep", 1);
    first.WriteInteger("A", "Gone", 1);
    // This first flush gives the second instance something to load.
    ASSERT_TRUE(first.Flush());

    FileSettingsStore second(path);
    first.WriteInteger("A", "First", 10);
    first.DeleteValue("A", "Gone");
    second.WriteInteger("B", "Second", 20);
    second.WriteInteger("A", "Keep", 2);
    // The second instance flushes first, so the first instance's later Flush has to merge rather
    // than overwrite.
    ASSERT_TRUE(second.Flush());
    ASSERT_TRUE(first.Flush());

    FileSettingsStore back(path);
    EXPECT_EQ(back.ReadInteger("A", "First", 0), 10);
    EXPECT_EQ(back.ReadInteger("B", "Second", 0), 20);
    // Keep was changed only by the second instance, so its 2 survives the first instance's Flush.
    EXPECT_EQ(back.ReadInteger("A", "Keep", 0), 2);
    // A deletion made by the flushing instance is carried into the merged file.
    EXPECT_FALSE(back.HasValue("A", "Gone"));
    // The flushing instance now sees the other's values too.
    EXPECT_EQ(first.ReadInteger("B", "Second", 0), 20);
}

TEST(SettingsStore, DestructorWritesPendingChanges) {
    test::TempDir dir;
    const std::string path = dir / "VxInstr.conf";
    { FileSettingsStore(path).WriteString("S", "V", "kept"); }
    EXPECT_EQ(FileSettingsStore(path).ReadString("S", "V", ""), "kept");
}

TEST(SettingsStore, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    MemorySettingsStore s;
    s.WriteInteger("Comm", "Vx800Baud", 1);
    // Same names in another case: the value is replaced, and its kind changes from int to string.
    s.WriteString("COMM", "VX800BAUD", "now a string");
    EXPECT_EQ(s.Sections(), std::vector<std::string>{"Comm"});
    ASSERT_EQ(s.Values("comm").size(), 1u);
    EXPECT_EQ(s.Values("comm")[0].first, "Vx800Baud");
    // The kind now reported is the one from the latest write.
    EXPECT_EQ(KindOf(*s.Read("comm", "vx800baud")), SettingKind::String);
    // Deleting the only value leaves the section in place, as the HasSection check below shows.
    EXPECT_TRUE(s.DeleteValue("cOMM", "vx800BAUD"));
    EXPECT_FALSE(s.DeleteValue("Comm", "Vx800Baud"));
    EXPECT_TRUE(s.HasSection("comm"));  // an empty key stays
    EXPECT_TRUE(s.DeleteSection("Comm"));
    EXPECT_FALSE(s.HasSection("Comm"));
    EXPECT_FALSE(s.DeleteSection("Comm"));
}

TEST(SettingsStore, StartUpReadsConvertIntegerText) {
    struct Case {
        SettingValue Stored;
        std::int32_t Integer;  // ReadInteger(..., 77)
        bool Bool;             // ReadBool(..., true)
        std::string Text;      // ReadString(..., "def")
    };
    // Integer text may have blanks around it and may be hex with a "$" or "0x" prefix; "$1F" gives
    // 31. "$FFFFFFFF" gives -1, the 32-bit pattern. "2147483648" is one past the int32 maximum and
    // falls back to 77. ReadBool is false only for a value that reads as 0; unreadable text gives
    // the default. ReadString gives the default for anything but a string, and a double gives
    // every default.
    const Case cases[] = {
        {std::int32_t{5}, 5, true, "def"},
        {std::int32_t{0}, 0, false, "def"},
        {std::string("19200"), 19200, true, "19200"},
        {std::string(" -5 "), -5, true, " -5 "},
        {std::string("$1F"), 31, true, "$1F"},
        {std::string("0x10"), 16, true, "0x10"},
        {std::string("$FFFFFFFF"), -1, true, "$FFFFFFFF"},
        {std::string("0"), 0, false, "0"},
        {std::string("12x"), 77, true, "12x"},
        {std::string("true"), 77, true, "true"},
        {std::string(""), 77, true, ""},
        {std::string("2147483648"), 77, true, "2147483648"},
        {2.0, 77, true, "def"},
    };
    for (const Case& c : cases) {
        MemorySettingsStore s;
        s.Write("S", "V", c.Stored);
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(s.ReadInteger("S", "V", 77), c.Integer);
        EXPECT_EQ(s.ReadBool("S", "V", true), c.Bool);
        EXPECT_EQ(s.ReadString("S", "V", "def"), c.Text);
    }
    MemorySettingsStore empty;
    EXPECT_EQ(empty.ReadInteger("S", "V", 77), 77);
    // With nothing stored, each read returns the default it was given.
    EXPECT_FALSE(empty.ReadBool("S", "V", false));
    EXPECT_EQ(empty.ReadString("S", "V", "def"), "def");
}

// ---- SettingsRegistry ----------------------------------------------------------------

TEST(SettingsRegistry, ReadsOnlyTheirOwnType) {
    struct Case {
        const char* What;
        std::optional<SettingValue> Stored;
        std::int32_t Integer;  // ReadIntegerDef(name, -1)
        std::string Text;      // ReadStringDef(name, "def")
        bool Bool;             // ReadBoolDef(name, true)
        double Float;          // ReadFloatDef(name, -2.5)
    };
    // Each Def read accepts only some kinds. An integer never reads as text or float, and a string
    // never reads as an integer. ReadBoolDef is false only for integer 0. ReadFloatDef takes
    // binaries and float text with "." or one "," as the decimal mark; "1,5,3", ".", "inf" and
    // words give the default.
    const Case cases[] = {
        {"integer", SettingValue(std::int32_t{5}), 5, "def", true, -2.5},
        {"integer zero", SettingValue(std::int32_t{0}), 0, "def", false, -2.5},
        {"integer as string", SettingValue(std::string("5")), -1, "5", true, 5.0},
        {"zero as string", SettingValue(std::string("0")), -1, "0", true, 0.0},
        {"comma string", SettingValue(std::string("1,5")), -1, "1,5", true, 1.5},
        {"two commas", SettingValue(std::string("1,5,3")), -1, "1,5,3", true, -2.5},
        {"point string", SettingValue(std::string("1.25")), -1, "1.25", true, 1.25},
        {"exponent", SettingValue(std::string("1e3")), -1, "1e3", true, 1000.0},
        {"trailing point", SettingValue(std::string("760.")), -1, "760.", true, 760.0},
        {"lone point", SettingValue(std::string(".")), -1, ".", true, -2.5},
        {"word", SettingValue(std::string("abc")), -1, "abc", true, -2.5},
        {"inf", SettingValue(std::string("inf")), -1, "inf", true, -2.5},
        {"empty", SettingValue(std::string()), -1, "", true, -2.5},
        {"binary", SettingValue(3.75), -1, "def", true, 3.75},
        {"missing", std::nullopt, -1, "def", true, -2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        MemorySettingsStore store;
        // The registry works on the "Stations" section of the store.
        SettingsRegistry reg(store, "Stations");
        if (c.Stored)
            store.Write("Stations", "V", *c.Stored);
        EXPECT_EQ(reg.ReadIntegerDef("V", -1), c.Integer);
        EXPECT_EQ(reg.ReadStringDef("V", "def"), c.Text);
        EXPECT_EQ(reg.ReadBoolDef("V", true), c.Bool);
        EXPECT_EQ(reg.ReadFloatDef("V", -2.5), c.Float);
    }
}

TEST(SettingsRegistry, WriteFloatTextStripsZerosOfFifteenDecimals) {
    // The value is formatted with 15 decimals, then trailing zeros and a leading "0" are dropped:
    // 760 gives "760.000000000000000" and then "760."; 0.1 gives ".1". An all-zero result is kept
    // as "0".
    const std::pair<double, const char*> cases[] = {
        {0.1, ".1"},
        {760, "760."},
        {1000, "1000."},  // interior zeros stay
        {0, "0"},         // a bare point would not read back as 0
        {1e-16, "0"},     // below the 15th decimal
        {-0.1, "-0.1"},   // the sign shields the zero behind it
        {100.25, "100.25"},
        {1.0 / 3, ".333333333333333"},
        {12.05, "12.050000000000001"},  // 15 decimals, not the shortest form
    };
    for (const auto& [x, text] : cases) {
        SCOPED_TRACE(text);
        MemorySettingsStore store;
        SettingsRegistry reg(store, "S");
        // A string must already exist, or WriteFloatText stores a binary instead of text.
        reg.WriteString("V", "old");
        ASSERT_TRUE(reg.WriteFloatText("V", x));
        EXPECT_EQ(reg.ReadStringDef("V", "?"), text);
    }
    MemorySettingsStore store;
    SettingsRegistry reg(store, "S");
    // An empty string is still a string, so the float is written as text, and ReadFloatDef parses
    // ".1" and "0" back.
    reg.WriteString("V", "");
    reg.WriteFloatText("V", 0.1);
    EXPECT_DOUBLE_EQ(reg.ReadFloatDef("V", 9), 0.1);
    reg.WriteFloatText("V", 0);
    EXPECT_EQ(reg.ReadFloatDef("V", 9), 0);
}

TEST(SettingsRegistry, WriteFloatTextIsBinaryUnlessAStringExists) {
    // With no value, an integer or a binary present, WriteFloatText stores a binary double.
    for (const std::optional<SettingValue>& before :
         {std::optional<SettingValue>(), std::optional<SettingValue>(std::int32_t{4}),
          std::optional<SettingValue>(2.0)}) {
        MemorySettingsStore store;
        SettingsRegistry reg(store, "S");
        if (before)
            store.Write("S", "V", *before);
        reg.WriteFloatText("V", 0.1);
        EXPECT_EQ(reg.DataType("V"), SettingKind::Binary);
        EXPECT_EQ(reg.ReadFloatDef("V", 9), 0.1);
    }
}

TEST(SettingsRegistry, NoOpenKeyReadsDefaultsAndRefusesWrites) {
    MemorySettingsStore store;
    SettingsRegistry reg(store);
    // Opening a missing key without create fails and leaves no key open.
    EXPECT_FALSE(reg.OpenKey("Missing", false));
    EXPECT_FALSE(reg.HasOpenKey());
    EXPECT_EQ(reg.ReadIntegerDef("V", 3), 3);
    // With no open key, writes return false and create nothing, as the empty section list shows.
    EXPECT_FALSE(reg.WriteInteger("V", 1));
    EXPECT_TRUE(store.Sections().empty());
    EXPECT_TRUE(reg.OpenKey("Made", true));
    // Key lookup ignores case.
    EXPECT_TRUE(reg.KeyExists("made"));
    EXPECT_TRUE(reg.WriteBool("On", true));
    // WriteBool stores true as integer 1 in the underlying store.
    EXPECT_EQ(store.ReadInteger("Made", "On", 0), 1);
    EXPECT_EQ(reg.ValueNames(), std::vector<std::string>{"On"});
    EXPECT_TRUE(reg.DeleteValue("On"));
    EXPECT_FALSE(reg.ValueExists("On"));
}

// ---- locations and first start ----------------------------------------------------

TEST(SettingsStore, LocationsFollowTheXdgRules) {
    // The config home is used only if it is absolute; an empty or relative one falls back to
    // .config under the home folder.
    EXPECT_EQ(UserSettingsPathFor("/x/cfg", "/home/u"), "/x/cfg/QXP/VxInstr.conf");
    EXPECT_EQ(UserSettingsPathFor("", "/home/u"), "/home/u/.config/QXP/VxInstr.conf");
    EXPECT_EQ(UserSettingsPathFor("relative", "/home/u"), "/home/u/.config/QXP/VxInstr.conf");
    test::TempDir dir;
    const test::ScopedEnv home("XDG_CONFIG_HOME", dir / "home");
    const test::ScopedEnv dirs("XDG_CONFIG_DIRS", dir / "etc");
    EXPECT_EQ(DefaultUserSettingsPath(), dir / "home/QXP/VxInstr.conf");
    EXPECT_EQ(MachineSettingsPath(), dir / "etc/QXP/VxInstr.conf");
    // The INI candidates are the .ini file next to the user file, then the one next to the machine
    // file, in that order.
    const auto candidates = DefaultIniImportCandidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], dir / "home/QXP/VxInstr.ini");
    EXPECT_EQ(candidates[1], dir / "etc/QXP/VxInstr.ini");
}

TEST(SettingsStore, FirstStartWithoutIniCreatesAnEmptyPrivateStore) {
    test::TempDir dir;
    const std::string path = dir / "home/.config/QXP/VxInstr.conf";
    // The only candidate is missing, so nothing is imported.
    const OpenedUserSettings opened = OpenUserSettings(path, {dir / "none.ini"});
    EXPECT_TRUE(opened.FirstStart);
    EXPECT_TRUE(opened.Created);
    EXPECT_TRUE(opened.ImportedFrom.empty());
    EXPECT_TRUE(opened.Store->Sections().empty());
    EXPECT_TRUE(FileExists(path));
    // A newly created user file is owner-only.
    EXPECT_EQ(ModeOf(path), 0600u);
    // The file now exists, so the next open is not a first start.
    EXPECT_FALSE(OpenUserSettings(path, {}).FirstStart);
}

TEST(SettingsStore, FirstStartImportsTheFirstIniThatExists) {
    test::TempDir dir;
    test::WriteBytes(dir / "second.ini",
                     "; old settings\r\n[Comm]\r\nVx800Baud=19200\r\nIP = 10.1.2.3 \r\n"
                     "InstRadioAddr=\"0042\"\r\nvx800baud=1200\r\n[Empty]\r\n"
                     "[Modem]\r\nInitString1=AT&F\r\n");
    test::WriteBytes(dir / "third.ini", "[Comm]\r\nVx800Baud=300\r\n");
    const std::string path = dir / "VxInstr.conf";
    {
        const OpenedUserSettings opened =
            OpenUserSettings(path, {dir / "first.ini", dir / "second.ini", dir / "third.ini"});
        EXPECT_TRUE(opened.FirstStart);
        EXPECT_EQ(opened.ImportedFrom, dir / "second.ini");
        EXPECT_TRUE(opened.Created);
    }
    FileSettingsStore store(path);
    // A section with no values, like Empty, is still carried over.
    EXPECT_EQ(store.Sections(), (std::vector<std::string>{"Comm", "Empty", "Modem"}));
    // Every value arrives as a string; the first of duplicate names wins.
    EXPECT_EQ(store.Read("Comm", "Vx800Baud"), SettingValue(std::string("19200")));
    EXPECT_EQ(store.ReadInteger("Comm", "Vx800Baud", 0), 19200);
    // Blanks around "=" and around the value are trimmed, and surrounding double quotes are
    // removed.
    EXPECT_EQ(store.ReadString("Comm", "IP", ""), "10.1.2.3");
    EXPECT_EQ(store.ReadString("Comm", "InstRadioAddr", ""), "0042");
    EXPECT_EQ(store.ReadString("Modem", "InitString1", ""), "AT&F");
    // Three values because vx800baud matches Vx800Baud when case is ignored, so the later
    // duplicate is dropped.
    EXPECT_EQ(store.Values("Comm").size(), 3u);

    // A later start does not import again.
    test::WriteBytes(dir / "first.ini", "[Comm]\r\nVx800Baud=300\r\n");
    const OpenedUserSettings again = OpenUserSettings(path, {dir / "first.ini"});
    EXPECT_FALSE(again.FirstStart);
    EXPECT_TRUE(again.ImportedFrom.empty());
    // The value is still the one imported earlier, not first.ini's 300.
    EXPECT_EQ(again.Store->ReadInteger("Comm", "Vx800Baud", 0), 19200);
}

TEST(SettingsStore, FastPcLooksAtTheUserFirst) {
    struct Case {
        std::optional<int> User, Machine;
        bool MachineFile;
        bool FastPc;
    };
    // The user's FastPC decides when it is set; the machine value counts only when the user has
    // none. A null machine store stands for no machine file.
    const Case cases[] = {
        {std::nullopt, std::nullopt, false, false},
        {std::nullopt, 1, true, true},
        {0, 1, true, false},
        {1, 0, true, true},
        {1, std::nullopt, false, true},
        {std::nullopt, 0, true, false},
    };
    for (const Case& c : cases) {
        MemorySettingsStore user, machine;
        if (c.User)
            user.WriteInteger(kCompanySection, "FastPC", *c.User);
        if (c.Machine)
            machine.WriteInteger(kCompanySection, "FastPC", *c.Machine);
        // The machine store is passed only when the case says a machine file exists.
        EXPECT_EQ(ReadMachineSwitches(user, c.MachineFile ? &machine : nullptr).FastPC, c.FastPc);
    }
    MemorySettingsStore user, machine;
    // Set in the user store only, where it has no effect.
    user.WriteBool(kCompanySection, "AutoDownloadDebug", true);  // machine-wide only
    EXPECT_FALSE(ReadMachineSwitches(user, &machine).AutoDownloadDebug);
    machine.WriteBool(kCompanySection, "AutoDownloadDebug", true);
    EXPECT_TRUE(ReadMachineSwitches(user, &machine).AutoDownloadDebug);
}

TEST(SettingsStore, MachineFileIsWrittenOnlyWhenPermitted) {
    test::TempDir dir;
    const std::string path = dir / "etc/QXP/VxInstr.conf";
    // Opening a machine file that does not exist gives a null result.
    EXPECT_FALSE(OpenMachineSettings(path));
    ASSERT_TRUE(WriteMachineSwitch(path, "FastPC", true));
    ASSERT_TRUE(WriteMachineSwitch(path, "AutoDownloadDebug", true));
    // Unlike the user file, the machine file is left readable by all (0644).
    EXPECT_EQ(ModeOf(path), 0644u);
    const auto machine = OpenMachineSettings(path);
    ASSERT_TRUE(machine);
    MemorySettingsStore user;
    const MachineSwitches sw = ReadMachineSwitches(user, machine.get());
    EXPECT_TRUE(sw.FastPC);
    EXPECT_TRUE(sw.AutoDownloadDebug);

    test::WriteBytes(dir / "plain", "x");
    std::string error;
    // On failure, WriteMachineSwitch fills the optional error string.
    EXPECT_FALSE(WriteMachineSwitch(dir / "plain/VxInstr.conf", "FastPC", true, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vx
