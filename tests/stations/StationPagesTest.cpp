// Station replies as text to values, case by case.
#include <gtest/gtest.h>

#include "stations/StationPages.h"

namespace vx {
namespace {

// Builds a reply as the fetcher hands it over: a status line, one header, a blank line, then the
// body.
std::string Http(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\n\r\n" + body;
}

// Samples come newest first, each line ends in <br> and CRLF, and the voltage and one turbidity
// value use a decimal comma.
const std::string kCtsBody =
    "<html><body><pre>#T55 moored station<br>\r\n"
    "#Supply voltage, 12,6 V<br>\r\n"
    "#Date - Time - Press - Temp - Turb - Fluor - Oxygen<br>\r\n"
    "2025-01-01 12:00:00 10.1 8.0 1,25 4.5 96.0<br>\r\n"
    "2025-01-01 11:30:00 10.2 8.1 1.30 4.6 95.0<br>\r\n"
    "2025-01-01 11:00:00 10.3 8.2 1.35 4.7 94.0<br>\r\n"
    "</pre></body></html>\r\n";

TEST(StationPages, AT55PageGivesItsHeaderSamplesVoltageAndCurrentValues) {
    const T55Page p = ParseT55Page(Http("200 OK", kCtsBody));
    ASSERT_EQ(p.Result, 1);
    EXPECT_EQ(p.Header,
              (std::vector<std::string>{"#T55 moored station", "#Supply voltage, 12,6 V",
                                        "#Date - Time - Press - Temp - Turb - Fluor - Oxygen"}));
    ASSERT_EQ(p.Samples.size(), 3u);
    // Samples keep their text as given, decimal comma included, with the <br> removed.
    EXPECT_EQ(p.Samples[0], "2025-01-01 12:00:00 10.1 8.0 1,25 4.5 96.0");
    ASSERT_TRUE(p.Voltage);
    // "12,6" in the header line is read as 12.6.
    EXPECT_DOUBLE_EQ(*p.Voltage, 12.6);
    ASSERT_TRUE(p.HasCurrent);
    // "Turb" follows four " - ": the fifth blank-separated value of the next line.
    EXPECT_DOUBLE_EQ(p.Turbidity, 1.25);
    EXPECT_DOUBLE_EQ(p.Fluorescence, 4.5);
    EXPECT_DOUBLE_EQ(p.Oxygen, 96.0);
}

TEST(StationPages, T55ResultsByStatusAndBody) {
    struct Case {
        std::string response;
        int result;
        const char* legend;
    };
    // 401 gives 3; a 200 without a "#" header block gives 4, even with an empty body; a non-200
    // reply or none at all gives 9. The last case shows that a status line padded with blanks and
    // without "HTTP/" still counts as 200.
    const Case cases[] = {
        {Http("401 Unauthorized", "no"), 3, "refused"},
        {Http("200 OK", "<html>\r\n2025-01-01 12:00:00 1\r\n"), 4, "no # block"},
        {Http("200 OK", ""), 4, "empty body"},
        {Http("404 Not Found", "#x\r\n"), 9, "no page"},
        {"", 9, "nothing at all"},
        {"  200  \r\n\r\n#file header\r\n2025-01-01 12:00:00 1\r\n", 1, "a station file as a page"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseT55Page(c.response).Result, c.result) << c.legend;
}

TEST(StationPages, OnlyNewerSamplesAreTakenOldestFirst) {
    const std::vector<std::string> page{"2025-01-01 12:00:00 a", "2025-01-01 11:30:00 b",
                                        "2025-01-01 11:00:00 c"};
    // With no last stored time every sample is new, and they come back reversed, oldest first.
    EXPECT_EQ(NewSamples(page, ""), (std::vector<std::string>{page[2], page[1], page[0]}));
    // Only samples strictly later than the given time are taken, so 11:30 itself is left out.
    EXPECT_EQ(NewSamples(page, "2025-01-01 11:30:00"), std::vector<std::string>{page[0]});
    EXPECT_TRUE(NewSamples(page, "2025-01-01 12:00:00").empty());
}

TEST(StationPages, SpanOfAPage) {
    // 0.5 day past midnight makes now noon on the samples' day.
    const TDateTime now = *EncodeDate(2025, 1, 1) + 0.5;
    const std::vector<std::string> hour{"2025-01-01 12:00:00", "2025-01-01 11:00:00"};
    // Newest 12:00 minus oldest 11:00 gives 60 minutes.
    EXPECT_EQ(PageSpanMinutes(hour, now), 60);
    const std::vector<std::string> reversed{hour[1], hour[0]};
    // Samples in oldest-first order give no span.
    EXPECT_FALSE(PageSpanMinutes(reversed, now));
    // Adding 301 days to now puts the newest sample too far back to count.
    EXPECT_FALSE(PageSpanMinutes(hour, now + 301));  // too old
    EXPECT_FALSE(PageSpanMinutes({"garbage"}, now));
}

TEST(StationPages, NumbersAndTimes) {
    EXPECT_DOUBLE_EQ(StationNumber("3,5"), 3.5);
    EXPECT_DOUBLE_EQ(StationNumber(" -2.25 "), -2.25);
    // A value that is not wholly a number gives -999, the empty string included; blanks around it
    // are allowed and a comma counts as a decimal point.
    EXPECT_DOUBLE_EQ(StationNumber("1.2x"), -999);
    EXPECT_DOUBLE_EQ(StationNumber(""), -999);
    // Columns are the names between " - " counted from 0, so Turb is 2; a missing name gives -1.
    EXPECT_EQ(ColumnOf("#Date - Time - Turb", "Turb"), 2);
    EXPECT_EQ(ColumnOf("#Date - Time", "Turb"), -1);
    // Asking for column 5 of three values gives -999.
    EXPECT_DOUBLE_EQ(ColumnValue("a b c", 5), -999);
    EXPECT_EQ(SampleTime("2025-02-03 04:05:06 x"), *EncodeDate(2025, 2, 3) + *EncodeTime(4, 5, 6));
    // Month 13 makes the time invalid, so nothing is returned.
    EXPECT_FALSE(SampleTime("2025-13-03 04:05:06"));
}

TEST(StationPages, BuoyClockStatusAndTimeInt) {
    // The clock line is found after other lines in the form hh:mm:ss, dd.mm.yyyy, so 02.03.2025 is
    // 2 March.
    EXPECT_EQ(ParseQmsClock({"<b>x</b>", "13:14:15, 02.03.2025"}),
              *EncodeDate(2025, 3, 2) + *EncodeTime(13, 14, 15));
    EXPECT_FALSE(ParseQmsClock({"13:14:15"}));
    const QmsStatus st =
        ParseQmsStatus({"Status: idle", "Profile no: 42<br>", "Next run is: 14:10:00, 02.03.2025"});
    EXPECT_EQ(st.Profile, 42);
    EXPECT_EQ(st.RunTime, *EncodeTime(14, 10, 0));
    EXPECT_EQ(st.RunDate, *EncodeDate(2025, 3, 2));
    // The short form carries no date, so only RunTime is set.
    const QmsStatus shortForm = ParseQmsStatus({"next run: 14:10:00"});
    EXPECT_EQ(shortForm.RunTime, *EncodeTime(14, 10, 0));
    EXPECT_FALSE(shortForm.RunDate);
    const auto ti = ParseQmsTimeInt({"#QMS2", "#TIME-INT: 60 start: 00:10:00 finish: 00:25:00"});
    ASSERT_TRUE(ti);
    EXPECT_EQ(ti->IntervalMinutes, 60);
    EXPECT_EQ(ti->Start, *EncodeTime(0, 10, 0));
    EXPECT_EQ(ti->Finish, *EncodeTime(0, 25, 0));
    // Only the "#" lines at the top count.
    EXPECT_FALSE(ParseQmsTimeInt({"DATE 25-01-01", "#time-int: 60 start: 00:10:00"}));
    // "#time-int:" with nothing after it still gives a result, with interval 0 and no start time.
    const auto noTimes = ParseQmsTimeInt({"#time-int:"});
    ASSERT_TRUE(noTimes);
    EXPECT_EQ(noTimes->IntervalMinutes, 0);
    EXPECT_FALSE(noTimes->Start);
}

}  // namespace
}  // namespace vx
