// A program's copy of the station table brought together with the file as
// another program left it: only the program's own changes are carried over.
#include <gtest/gtest.h>

#include "stations/StationMerge.h"

namespace vx {
namespace {

StationStoredRecord Station(const std::string& name, const std::string& host) {
    StationStoredRecord s;
    s.Name = name;
    s.Host = host;
    s.Folder = "/data/" + name + "/";
    s.Active = true;
    s.NextRead = 45658.5;
    return s;
}

// An entry as a program holds it right after reading the file.
StationEntry Read(const StationStoredRecord& s) {
    StationEntry e;
    e.S = s;
    e.R.InFile = s;
    return e;
}

StationTable FileOf(std::initializer_list<StationStoredRecord> entries) {
    StationTable t;
    for (const auto& s : entries)
        t.push_back(Read(s));
    return t;
}

TEST(StationMerge, AReadsResultGoesOntoAnEntryAnotherProgramEdited) {
    const StationStoredRecord a = Station("Fjord", "10.0.0.1"), b = Station("Bay", "10.0.0.2");
    // This program read Fjord: last and next read changed, and it keeps a result.
    StationTable own = FileOf({a, b});
    own[0].S.LastRead = 45658.51;
    own[0].S.NextRead = 45658.52;
    own[0].R.Result = kResOK;
    // Meanwhile another program moved Fjord to another host and switched Bay off.
    StationStoredRecord edited = a;
    edited.Host = "10.0.0.9";
    StationStoredRecord off = b;
    off.Active = false;
    const StationMerge m = MergeStationTables(FileOf({edited, off}), own, {});
    ASSERT_EQ(m.Table.size(), 2u);
    EXPECT_EQ(m.Table[0].S.Host, "10.0.0.9");
    EXPECT_EQ(m.Table[0].S.LastRead, 45658.51);
    EXPECT_EQ(m.Table[0].S.NextRead, 45658.52);
    EXPECT_EQ(m.Table[0].R.Result, kResOK);
    EXPECT_FALSE(m.Table[1].S.Active);
    EXPECT_EQ(m.From, (std::vector<int>{0, 1}));
    // The file's entry is the new base: the read's fields are still this program's to write.
    EXPECT_EQ(m.Table[0].R.InFile->Host, "10.0.0.9");
    EXPECT_EQ(m.Table[0].R.InFile->NextRead, 45658.5);
}

TEST(StationMerge, AdditionsAndRemovalsOfBothSidesAreKept) {
    const StationStoredRecord a = Station("Fjord", "h1"), b = Station("Bay", "h2"),
                              c = Station("Sound", "h3");
    // This program removed Bay and added Reef; the other removed Sound and added Cove.
    StationTable own = FileOf({a, c});
    StationEntry reef;
    reef.S = Station("Reef", "h4");
    own.push_back(reef);
    const StationMerge m = MergeStationTables(FileOf({a, b, Station("Cove", "h5")}), own, {"bay"});
    std::vector<std::string> names;
    for (const StationEntry& e : m.Table)
        names.push_back(e.S.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Fjord", "Cove", "Reef"}));
    EXPECT_EQ(m.From, (std::vector<int>{0, -1, 2}));
    EXPECT_FALSE(m.Table[2].R.InFile);
    EXPECT_TRUE(m.Refused.empty());
}

TEST(StationMerge, ANameTakenMeanwhileIsNotGivenTwice) {
    const StationStoredRecord a = Station("Fjord", "h1");
    StationTable own = FileOf({a});
    StationEntry added;
    added.S = Station("Bay", "mine");
    own.push_back(added);
    own[0].S.Name = "Cove";  // a rename
    const StationMerge m =
        MergeStationTables(FileOf({a, Station("BAY", "theirs"), Station("Cove", "h3")}), own, {});
    ASSERT_EQ(m.Table.size(), 3u);
    EXPECT_EQ(m.Table[0].S.Name, "Fjord");
    EXPECT_EQ(m.Table[1].S.Host, "theirs");
    EXPECT_EQ(m.Refused, std::vector<std::string>{"Bay"});
}

}  // namespace
}  // namespace vx
