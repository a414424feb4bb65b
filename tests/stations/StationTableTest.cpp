// The station file: the record layout byte by byte, the older layout
// converted, damaged files, and the file's privacy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "stations/StationTable.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// A record written field by field at the documented offsets (little-endian).
struct RawRecord {
    // Zero-filled to the record size, so every byte no setter touches stays zero.
    std::string bytes;
    explicit RawRecord(std::size_t size) : bytes(size, '\0') {}
    void Byte(std::size_t at, int v) { bytes[at] = static_cast<char>(v); }
    void Str(std::size_t at, const std::string& s) {
        // A string slot is a length byte and then the characters; the slot's capacity comes from
        // the offsets the tests use.
        bytes[at] = static_cast<char>(s.size());
        bytes.replace(at + 1, s.size(), s);
    }
    void I32(std::size_t at, std::int32_t v) { std::memcpy(&bytes[at], &v, 4); }
    void F64(std::size_t at, double v) { std::memcpy(&bytes[at], &v, 8); }
};

// Every field set, so a field read from a wrong offset fails the comparison.
StationStoredRecord Sample() {
    StationStoredRecord s;
    s.Type = StationType::T55;
    s.Relation = StationRelation::Reference;
    s.UseFtp = true;
    s.Name = "Fjord 1";
    s.Prefix = "F1";
    s.User = "ole";
    s.Password = "hemmelig";
    s.Interval = -1;
    s.SyncDays = 3;
    s.LastRead = 45658.25;
    s.NextRead = 45658.5;
    s.Span = 60;
    s.LastProfile = 17;
    s.Active = true;
    s.Host = "stations.example:8080";
    s.Folder = "/data/fjord/";
    return s;
}

// Current layout, 558 bytes starting with 2: the string slots at 4, 45, 86 and 127 are 41 bytes
// apart and those at 201 and 302 are 101 apart. The test checks both ways: encoding Sample gives
// these bytes, and decoding them gives Sample back.
TEST(StationTable, TheRecordLaysItsFieldsAtTheirOffsets) {
    RawRecord r(558);
    r.Byte(0, 2);
    r.Byte(1, 0);
    r.Byte(2, 1);
    r.Byte(3, 1);
    r.Str(4, "Fjord 1");
    r.Str(45, "F1");
    r.Str(86, "ole");
    r.Str(127, "hemmelig");
    r.I32(168, -1);
    r.I32(172, 3);
    r.F64(176, 45658.25);
    r.F64(184, 45658.5);
    r.I32(192, 60);
    r.I32(196, 17);
    r.Byte(200, 1);
    r.Str(201, "stations.example:8080");
    r.Str(302, "/data/fjord/");
    const auto encoded = EncodeStation(Sample());
    EXPECT_EQ(std::string(encoded.begin(), encoded.end()), r.bytes);
    EXPECT_EQ(DecodeStation(reinterpret_cast<const std::uint8_t*>(r.bytes.data())), Sample());
}

// The older layout is 553 bytes, five fewer: it starts with 1, its strings begin at 3 rather than
// 4, and the two doubles follow the interval directly, with no second 32-bit field. Type code 1
// here is read as QMS2.
TEST(StationTable, AnOlderFileIsConvertedAndItsCopyKept) {
    RawRecord r(553);
    r.Byte(0, 1);
    r.Byte(1, 1);
    r.Str(3, "Buoy");
    r.Str(44, "B");
    r.Str(85, "u");
    r.Str(126, "p");
    r.I32(167, 30);
    r.F64(171, 45000.5);
    r.F64(179, 45001.0);
    r.I32(187, 15);
    r.I32(191, 99);
    r.Byte(195, 1);
    r.Str(196, "buoy.example");
    r.Str(297, "/data/buoy/");
    test::TempDir dir;
    const std::string path = dir / kStationFileName;
    // Two identical records, so each record of the file must be converted.
    test::WriteBytes(path, r.bytes + r.bytes);
    const StationFileLoad load = LoadStationFile(path);
    ASSERT_TRUE(load.Error.empty()) << load.Error;
    EXPECT_TRUE(load.Converted);
    ASSERT_EQ(load.Table.size(), 2u);
    const StationStoredRecord& s = load.Table[0].S;
    EXPECT_EQ(s.Type, StationType::QMS2);
    EXPECT_EQ(s.Name, "Buoy");
    EXPECT_EQ(s.Interval, 30);
    EXPECT_EQ(s.LastRead, 45000.5);
    EXPECT_EQ(s.NextRead, 45001.0);
    EXPECT_EQ(s.Span, 15);
    EXPECT_TRUE(s.Active);
    EXPECT_FALSE(s.UseFtp);
    EXPECT_EQ(s.Host, "buoy.example");
    EXPECT_EQ(s.Folder, "/data/buoy/");
    // The untouched old bytes are kept in a copy, while the file is rewritten as two current
    // records whose first byte is 2.
    EXPECT_EQ(test::ReadBytes(OldStationFileCopy(path)), r.bytes + r.bytes);
    EXPECT_EQ(test::ReadBytes(path).size(), 2 * kStationRecordSize);
    EXPECT_EQ(test::ReadBytes(path)[0], 2);
    // Read again, it is already current.
    const StationFileLoad again = LoadStationFile(path);
    EXPECT_FALSE(again.Converted);
    // The second record converts to the same values as the first.
    EXPECT_EQ(again.Table[1].S, s);
}

TEST(StationTable, SavedOnlyForItsOwnerAndReadBack) {
    test::TempDir dir;
    // The sub folder does not exist yet, so the save only succeeds if it creates it.
    const std::string path = dir / "sub/VX800TCPdb.DBS";
    StationTable table(2);
    table[0].S = Sample();
    table[1].S = Sample();
    table[1].S.Name = "Slave";
    table[1].S.Relation = StationRelation::Slave;
    // Stored with a time, yet it comes back as kNeverRead.
    table[1].S.NextRead = 45000;
    std::string error;
    ASSERT_TRUE(SaveStationFile(path, table, error)) << error;
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Owner read and write only, no group or other bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const StationFileLoad load = LoadStationFile(path);
    ASSERT_EQ(load.Table.size(), 2u);
    EXPECT_EQ(load.Table[0].S, Sample());
    // A slave is never due by time.
    EXPECT_EQ(load.Table[1].S.NextRead, kNeverRead);
}

// Damaged fields are read as far as possible, and a trailing piece shorter than a record is
// dropped, leaving one record.
TEST(StationTable, DamagedFilesGiveWhatCanBeRead) {
    test::TempDir dir;
    const std::string path = dir / "x.DBS";
    auto rec = EncodeStation(Sample());
    rec[4] = 200;  // a name length past its capacity
    rec[1] = 9;    // an unknown type
    std::string bytes(rec.begin(), rec.end());
    bytes += std::string(100, '\x02');  // a part record at the end
    test::WriteBytes(path, bytes);
    const StationFileLoad load = LoadStationFile(path);
    ASSERT_EQ(load.Table.size(), 1u);
    // The length byte of 200 is clipped to kNameCapacity instead of reading past the slot.
    EXPECT_EQ(load.Table[0].S.Name.size(), kNameCapacity);
    // An unknown type code falls back to T55.
    EXPECT_EQ(load.Table[0].S.Type, StationType::T55);
    // A missing file gives an empty table and no error.
    EXPECT_TRUE(LoadStationFile(dir / "missing.DBS").Table.empty());
    EXPECT_TRUE(LoadStationFile(dir / "missing.DBS").Error.empty());
}

TEST(StationTable, NamesAreFoundInAnyCaseAndResultsNamed) {
    StationTable table(1);
    table[0].S.Name = "Fjord";
    EXPECT_EQ(FindStation(table, "FJORD"), 0);
    // Case is ignored, but the whole name must match: a prefix gives -1.
    EXPECT_EQ(FindStation(table, "Fjor"), -1);
    EXPECT_STREQ(ResultName(6), "WaitSamp");
    // A code without a name of its own gives "Error".
    EXPECT_STREQ(ResultName(255), "Error");
}

}  // namespace
}  // namespace vx
