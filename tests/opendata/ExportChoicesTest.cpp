// What the user types for the open-data exports: the clock's offset from
// UTC and a position for series without one, in the spellings a user
// writes them.
#include "opendata/ExportChoices.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(ExportChoices, OffsetsFromUtc) {
    struct Case {
        const char* text;
        std::optional<int> minutes;
    };
    // Hours are written as a number with '.' or ',' or as h:mm, with an optional sign and
    // surrounding spaces. The limit is ±14 hours, that is ±840 minutes. 1.01 h is 60.6 minutes,
    // not whole, so it is refused, as are 2:5, 2:60, a letter prefix or suffix, a lone sign and
    // empty text.
    const Case cases[] = {
        {"2", 120},
        {"+2", 120},
        {"-3.5", -210},
        {"5,75", 345},
        {"+05:30", 330},
        {"-0:30", -30},
        {"0", 0},
        {" +14 ", 840},
        {"-14:00", -840},
        {"14.5", std::nullopt},
        {"+14:01", std::nullopt},
        {"1.01", std::nullopt},  // not a whole minute
        {"2:5", std::nullopt},
        {"2:60", std::nullopt},
        {"UTC+2", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"2h", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseUtcOffset(c.text), c.minutes) << c.text;
    // The text form carries the UTC prefix and the field form does not. A field written for -345
    // parses back to -345.
    EXPECT_EQ(UtcOffsetText(-210), "UTC-03:30");
    EXPECT_EQ(UtcOffsetField(120), "+02:00");
    EXPECT_EQ(ParseUtcOffset(UtcOffsetField(-345)), -345);
}

TEST(ExportChoices, Positions) {
    EXPECT_EQ(ParseLatitude("60.39"), 60.39);
    // A decimal comma and a hemisphere letter are read, and S makes the value negative. A letter
    // of the wrong axis, or a value past ±90, is refused.
    EXPECT_EQ(ParseLatitude("33,9 S"), -33.9);
    EXPECT_EQ(ParseLatitude("-90"), -90.0);
    EXPECT_FALSE(ParseLatitude("90.5"));
    EXPECT_FALSE(ParseLatitude("-33.9 S"));  // the sign and the letter say it twice
    EXPECT_FALSE(ParseLatitude("5 E"));
    // The hemisphere letter is read in lower case too, and longitudes stop at ±180.
    EXPECT_EQ(ParseLongitude("70.2w"), -70.2);
    EXPECT_FALSE(ParseLongitude("181"));
    const std::optional<GivenPosition> p = ParsePositionPair("60.39,-5.32");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Lat, 60.39);
    EXPECT_EQ(p->Lon, -5.32);
    // A pair needs both numbers around the comma.
    EXPECT_FALSE(ParsePositionPair("60.39"));
    EXPECT_FALSE(ParsePositionPair("60.39,"));
}

TEST(ExportChoices, TheDialogNamesTheFieldThatDoesNotRead) {
    struct Case {
        OpenDataForm form;
        OpenDataField field;
        const char* message;
    };
    // All-empty or all-good forms pass. A latitude without a longitude, or the reverse, names the
    // empty field. Otherwise the first field that does not read is named. Choices exist only when
    // no field is named.
    const Case cases[] = {
        {{"+2", "60", "5"}, OpenDataField::None, ""},
        {{"", "", ""}, OpenDataField::None, ""},
        {{"+25", "", ""}, OpenDataField::UtcOffset, kInvalidUtcOffset},
        {{"", "60", ""}, OpenDataField::Lon, kPositionHalf},
        {{"", "", "5"}, OpenDataField::Lat, kPositionHalf},
        {{"", "north", "5"}, OpenDataField::Lat, kInvalidPositionLat},
        {{"", "60", "200"}, OpenDataField::Lon, kInvalidPositionLon},
    };
    for (const Case& c : cases) {
        const OpenDataCheck r = CheckOpenDataForm(c.form);
        EXPECT_EQ(r.Field, c.field) << c.form.UtcOffset << "|" << c.form.Lat << "|" << c.form.Lon;
        EXPECT_EQ(r.Message, c.message);
        EXPECT_EQ(r.Choices.has_value(), c.field == OpenDataField::None);
    }
    const OpenDataCheck good = CheckOpenDataForm({"-03:30", "33.9 S", "18.4"});
    ASSERT_TRUE(good.Choices);
    EXPECT_EQ(good.Choices->UtcOffsetMinutes, -210);
    ASSERT_TRUE(good.Choices->Position);
    EXPECT_EQ(good.Choices->Position->Lat, -33.9);
    EXPECT_EQ(good.Choices->Position->Lon, 18.4);
    // An empty offset field leaves the offset unset rather than zero.
    EXPECT_FALSE(CheckOpenDataForm({"", "", ""}).Choices->UtcOffsetMinutes);
}

}  // namespace
}  // namespace vx
