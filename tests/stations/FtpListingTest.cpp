// FTP listings: the section form normalised, the Unix and DOS lines, and
// the local places of remote files, never outside the station's folder.
#include <gtest/gtest.h>

#include <set>

#include "stations/FtpListing.h"

namespace vx {
namespace {

// Noon on 10 March 2025: listing times that carry no year are placed relative to this moment.
const TDateTime kNow = *EncodeDate(2025, 3, 10) + 0.5;

TEST(FtpListing, SectionsBecomeOneDirectoryEntryEach) {
    // A recursive listing: top-level lines, a blank line, then for each section a "/dir:" header
    // followed by that section's lines.
    const std::string listing =
        "-rw-r--r--   1 u g   12 Mar 01 10:00 top.txt\r\n"
        "\r\n"
        "/ctd:\r\n"
        "drwxr-xr-x   2 u g 4096 Mar 02 11:00 .\r\n"
        "drwxr-xr-x   5 u g 4096 Mar 02 11:00 ..\r\n"
        "-rw-r--r--   1 u g   12 Mar 02 11:00 inside.txt\r\n"
        "/ole:\r\n"
        "drwxr-xr-x   2 u g 4096 Mar 03 11:00 .\r\n";
    // Each section header is folded into its "." line, which takes the section path as its name;
    // the other lines of a section are dropped, while top-level lines and the blank line stay.
    EXPECT_EQ(NormaliseListing(listing),
              (std::vector<std::string>{"-rw-r--r--   1 u g   12 Mar 01 10:00 top.txt", "",
                                        "drwxr-xr-x   2 u g 4096 Mar 02 11:00 /ctd",
                                        "drwxr-xr-x   2 u g 4096 Mar 03 11:00 /ole"}));
    // The blank line gives no entry, which leaves top.txt, /ctd and /ole.
    const auto entries = ParseListing(listing, kNow);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].Name, "/ctd");
    EXPECT_TRUE(entries[1].IsDirectory);
}

TEST(FtpListing, LinesOfBothForms) {
    struct Case {
        const char* line;
        std::optional<FtpEntry> entry;
        const char* legend;
    };
    const TDateTime mar1 = *EncodeDate(2025, 3, 1);
    // A Unix time without a year takes the year of now, or the year before when it would lie after
    // now: Dec 24 seen in March 2025 is 2024. Names run to the end of the line, blanks included,
    // and a link keeps only the part before " -> ". DOS lines are month-day-year with a 12-hour
    // clock, so 12:05AM is 00:05 and 10:15PM is 22:15.
    const Case cases[] = {
        {"-rw-r--r--   1 owner group  1234 Mar 01 10:15 250301_1010.txt",
         FtpEntry{"250301_1010.txt", false, mar1 + *EncodeTime(10, 15, 0)}, "this year"},
        {"-rw-r--r--   1 owner group  1234 Dec 24 10:15 a b.txt",
         FtpEntry{"a b.txt", false, *EncodeDate(2024, 12, 24) + *EncodeTime(10, 15, 0)},
         "a time ahead of now is last year's; blanks in names"},
        {"drwxr-xr-x   2 owner group  4096 Jan 05  2023 old",
         FtpEntry{"old", true, *EncodeDate(2023, 1, 5)}, "a year instead of a time"},
        {"-rw-r--r-- 1 ftp 12 Mar 01 10:15 nogroup",
         FtpEntry{"nogroup", false, mar1 + *EncodeTime(10, 15, 0)}, "without a group"},
        {"lrwxrwxrwx 1 u g 4 Mar 01 10:15 link -> target",
         FtpEntry{"link", false, mar1 + *EncodeTime(10, 15, 0)}, "a link by its own name"},
        {"03-01-25  10:15PM       <DIR>          ctd",
         FtpEntry{"ctd", true, mar1 + *EncodeTime(22, 15, 0)}, "DOS directory"},
        {"03-01-25  12:05AM                 1234 a.txt",
         FtpEntry{"a.txt", false, mar1 + *EncodeTime(0, 5, 0)}, "DOS file after midnight"},
        {"total 12", std::nullopt, "not an entry"},
        {"drwxr-xr-x 2 u g 4096 Mar 01 10:15 ..", std::nullopt, "the parent"},
        {"", std::nullopt, "empty"},
    };
    for (const Case& c : cases) {
        const auto e = ParseListingLine(c.line, kNow);
        ASSERT_EQ(e.has_value(), c.entry.has_value()) << c.legend;
        if (!e)
            continue;
        EXPECT_EQ(e->Name, c.entry->Name) << c.legend;
        EXPECT_EQ(e->IsDirectory, c.entry->IsDirectory) << c.legend;
        ASSERT_TRUE(e->Time) << c.legend;
        // Times are day fractions; 1e-9 of a day is under a tenth of a millisecond.
        EXPECT_NEAR(*e->Time, *c.entry->Time, 1e-9) << c.legend;
    }
}

TEST(FtpListing, LocalPlacesStayInsideTheRoot) {
    // 10.25 / 24 of a day is 10:15. The T55 name is yyyymmddhhnn of the remote time plus the last
    // two characters before the extension, so ctd_0001_123456 gives 202503011015_56, placed in the
    // month folder 202503.
    const FtpEntry timed{"ctd_0001_123456.txt", false, *EncodeDate(2025, 3, 1) + 10.25 / 24};
    EXPECT_EQ(MirrorLocalPath("/st/F1", StationType::T55, "ctd", timed),
              "/st/F1/ctd/202503/202503011015_56.txt");
    FtpEntry untimed{"2503010000.txt", false, std::nullopt};
    // Without a time the name is kept, and the month folder is "20" plus the first four characters
    // of the name: 2503010000 gives 202503.
    EXPECT_EQ(MirrorLocalPath("/st/F1", StationType::T55, "ctd", untimed),
              "/st/F1/ctd/202503/2503010000.txt");
    // For QMS2 the remote folder is not part of the local path.
    EXPECT_EQ(MirrorLocalPath("/st/B", StationType::QMS2, "202503", untimed),
              "/st/B/202503/2503010000.txt");
    // Parent or current-folder names, absolute paths, backslashes, newlines and empty names are
    // refused for both types, and so is a T55 folder of "..".
    for (const char* bad : {"../x", "/etc/passwd", "..", ".", "a\\b", "", "x\ny"}) {
        const FtpEntry e{bad, false, std::nullopt};
        EXPECT_FALSE(MirrorLocalPath("/st/B", StationType::QMS2, "d", e)) << bad;
        EXPECT_FALSE(MirrorLocalPath("/st/B", StationType::T55, "d", e)) << bad;
    }
    EXPECT_FALSE(MirrorLocalPath("/st/B", StationType::T55, "..", untimed));
}

TEST(FtpListing, FilesThatWouldShareAPlaceAreToldApart) {
    const TDateTime minute = *EncodeDate(2025, 3, 1) + 10.25 / 24;
    const auto file = [&](std::string path, std::string dir, std::optional<TDateTime> t) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        return MirrorFile{std::move(path), std::move(dir), FtpEntry{name, false, t}};
    };
    // The first, second and fourth files would all become 202503011015_TS.txt; the fifth is
    // refused for its name.
    const std::vector<MirrorFile> files = {
        file("/ole/ctd/A_1015_CTS.txt", "ctd", minute),
        file("/ole/ctd/B_1015_CTS.txt", "ctd", minute),               // same minute, same tail
        file("/ole/ctd/C_1016_CTS.txt", "ctd", minute + 1.0 / 1440),  // a minute on
        file("/ole/x/ctd/A_1015_CTS.txt", "ctd", minute),             // another "ctd"
        MirrorFile{"/ole/ctd/../x", "ctd", FtpEntry{"../x", false, minute}},  // refused
    };
    const auto places = MirrorLocalPaths("/st/F1", StationType::T55, files);
    ASSERT_EQ(places.size(), files.size());
    // Without a clash the usual name stays.
    EXPECT_EQ(places[2], "/st/F1/ctd/202503/202503011016_TS.txt");
    // A refused file keeps its slot as an empty result, so places stays index-aligned with files.
    EXPECT_FALSE(places[4]);
    // The three that would be ".../202503011015_TS.txt" get the 32-bit
    // FNV-1a hash of their remote path before the extension.
    std::set<std::string> seen;
    for (const int i : {0, 1, 3}) {
        ASSERT_TRUE(places[static_cast<std::size_t>(i)]) << i;
        const std::string& p = *places[static_cast<std::size_t>(i)];
        EXPECT_TRUE(p.starts_with("/st/F1/ctd/202503/202503011015_TS_")) << p;
        EXPECT_TRUE(p.ends_with(".txt")) << p;
        // The hash is written as eight hex digits, the length of 12345678.
        EXPECT_EQ(p.size(), std::string("/st/F1/ctd/202503/202503011015_TS_12345678.txt").size());
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 3u);
    // The same walk again gives the same places.
    EXPECT_EQ(MirrorLocalPaths("/st/F1", StationType::T55, files), places);

    // The hash against the published FNV-1a check value of "foobar".
    const auto buoy =
        MirrorLocalPaths("/st/B", StationType::QMS2,
                         {file("foobar", "", std::nullopt), file("/ole/foobar", "", std::nullopt),
                          file("/ole/ctd/250301_0010.txt", "ctd", std::nullopt)});
    // "foobar" and "/ole/foobar" collide. With no extension the hash follows after an underscore,
    // and bf9cf968 being FNV-1a of "foobar" shows that the hashed text is the remote path as
    // given.
    EXPECT_EQ(buoy[0], "/st/B/20foob/foobar_bf9cf968");
    EXPECT_NE(buoy[1], buoy[0]);
    EXPECT_EQ(buoy[2], "/st/B/202503/250301_0010.txt");
}

TEST(FtpListing, CutOffAndRemotePaths) {
    // Zero days gives no cut-off; ten days before 10 March 2025 is 28 February, written yymmdd.
    EXPECT_EQ(MirrorCutOff(0, kNow), "");
    EXPECT_EQ(MirrorCutOff(10, kNow), "250228");
    // Joining onto the root "/" does not double the slash.
    EXPECT_EQ(JoinRemote("/", "/ctd"), "/ctd");
    EXPECT_EQ(JoinRemote("/ole/ctd", "2025"), "/ole/ctd/2025");
}

}  // namespace
}  // namespace vx
