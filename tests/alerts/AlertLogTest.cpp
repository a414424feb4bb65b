// The log of the alerts handed to the senders and of the digests: one line
// each, read back field by field; a large log keeps its last week.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "alerts/AlertLog.h"
#include "support/TempDir.h"

namespace vx {
namespace {

// Writes alerts and digests through AlertLog, then checks both the raw file bytes and the parsed
// entries: one tab-separated line per record. A second test seeds a large file of old entries,
// adds one entry and checks that the file has been trimmed to its last week. kNoon is the day
// count of 2025-01-01 plus half a day, so 12:00 on that date.
const TDateTime kNoon = *EncodeDate(2025, 1, 1) + 0.5;

TEST(AlertLog, EntriesReadBackAndTheLastDigestIsKnown) {
    test::TempDir dir;
    AlertLog log(dir / "VX800TCPdb-alerts.log");
    EXPECT_TRUE(log.Read().empty());
    EXPECT_EQ(AlertLog::LastDigest(log.Read()), std::nullopt);
    AlertMessage m;
    m.Subject = "Fjord: First\twarning.";
    m.Body = "\r\nAlarm: No data since 2025-01-01 11:40. \r\n\r\nNo new sample for 41 minutes.";
    m.Station = "Fjord";
    ASSERT_TRUE(log.Add(kNoon, m));
    ASSERT_TRUE(log.AddDigest(kNoon + 1.0 / 24, "Daily digest 2025-01-01: all stations sending"));
    // The tab inside the subject comes out as a space, and the body keeps only its first line that
    // is not blank, without the trailing space. A digest leaves the station field empty and ends
    // with an empty last field.
    EXPECT_EQ(test::ReadBytes(log.Path()),
              "2025-01-01 12:00:00\talert\tFjord\tFjord: First warning.\t"
              "Alarm: No data since 2025-01-01 11:40.\n"
              "2025-01-01 13:00:00\tdigest\t\tDaily digest 2025-01-01: all stations sending\t\n");
    const std::vector<AlertLogEntry> e = log.Read();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_NEAR(e[0].At, kNoon, 1e-9);
    EXPECT_FALSE(e[0].Digest);
    EXPECT_EQ(e[0].Station, "Fjord");
    EXPECT_EQ(e[0].Line, "Alarm: No data since 2025-01-01 11:40.");
    EXPECT_TRUE(e[1].Digest);
    // 1.0 / 24 is one hour as a fraction of a day, so the digest stands at 13:00.
    EXPECT_NEAR(*AlertLog::LastDigest(e), kNoon + 1.0 / 24, 1e-9);
}

TEST(AlertLog, ALargeLogKeepsItsLastWeek) {
    test::TempDir dir;
    const std::string path = dir / "alerts.log";
    {
        std::ofstream out(path, std::ios::binary);
        out << "not a log line\n";
        // 600 kB of entries ten days old, then one of yesterday.
        const std::string old =
            "2024-12-22 12:00:00\talert\tBay\tBay: Alarm!\t" + std::string(200, 'x') + "\n";
        for (int i = 0; i < 3000; ++i)
            out << old;
        out << "2024-12-31 12:00:00\talert\tFjord\tFjord: Alarm!\tAlarm: ...\n";
    }
    AlertLog log(path);
    AlertMessage m;
    m.Subject = "Fjord: Back to normal.";
    m.Station = "Fjord";
    ASSERT_TRUE(log.Add(kNoon, m));
    const std::vector<AlertLogEntry> e = log.Read();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].Subject, "Fjord: Alarm!");
    EXPECT_EQ(e[1].Subject, "Fjord: Back to normal.");
    // Only the entry of yesterday and the new one survive. The line that is not a log line and the
    // 3000 entries ten days old are gone, which brings the file under 1000 bytes.
    EXPECT_LT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
}  // namespace vx
