/*
 * Tests the form for editing cast boundaries. The fixture writes two generated casts to a file set
 * and opens it into a Session: the second cast is shallower, has no loop and is numbered after the
 * first. The form lists the series, shows the detected proposal and the typed fields for the
 * chosen series, and summarises the resulting parts. Text is set per field and for the rate; Valid
 * judges it, and Ok writes it to the cast file. Ok writes nothing when the input cannot be used.
 */
#include <string>

#include <gtest/gtest.h>

#include "data/FileNames.h"
#include "processing/CastPartsForm.h"
#include "support/CastGenerator.h"
#include "support/TempDir.h"

namespace vx {
namespace {

class CastPartsFormTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    Session s;
    test::GeneratedCast first, second;

    void SetUp() override {
        first = test::GenerateCast(test::CastRecipe{});
        test::CastRecipe r;
        r.LoopAt = 0;
        r.Bottom = 30;
        // The second series continues numbering one past the first's last measurement.
        second = test::GenerateCast(r, first.Number(first.Samples.size() - 1) + 1);
        ASSERT_TRUE(test::WriteCasts(dir / "cast", {first, second}));
        // FileBase must be set before OpenFileSet, which opens the set under that base.
        s.Store.FileBase = dir / "cast";
        ASSERT_TRUE(OpenFileSet(s));
    }
};

TEST_F(CastPartsFormTest, ShowsTheProposalAndTheParts) {
    CastPartsForm form(s);
    EXPECT_EQ(form.Series(), (std::vector<int>{1, 2}));
    EXPECT_EQ(form.Chosen(), 1);
    // The generated truth (detection finds it to the sample on this cast).
    const std::array<std::string, 4> proposed = form.Proposed();
    EXPECT_EQ(proposed[0], std::to_string(first.Soak.First));
    EXPECT_EQ(proposed[1], std::to_string(first.Down.First));
    EXPECT_EQ(proposed[2], std::to_string(first.Up.First));
    EXPECT_EQ(proposed[3], std::to_string(first.AirAfter.First));
    // With no cast file every typed field starts empty.
    EXPECT_EQ(form.Fields(), (std::array<std::string, 4>{}));
    EXPECT_EQ(form.DefaultMinDescentText(), "0.25");
    // rfind with position 0 is a starts-with test; the loop list that follows is not pinned.
    EXPECT_EQ(form.Summary().rfind("Soak 11-70, down-cast 71-175, up-cast 176-224, loops ", 0), 0u)
        << form.Summary();
    // Choosing series 2 changes the proposal to that cast's detection.
    form.Choose(2);
    EXPECT_EQ(form.Proposed()[1], std::to_string(second.Down.First));
}

TEST_F(CastPartsFormTest, TypedBoundariesAreKeptInTheCastFile) {
    CastPartsForm form(s);
    // Surrounding spaces are accepted, and the summary changes at once: the soak now ends at 74.
    form.SetField(1, " 75 ");
    EXPECT_EQ(form.Summary().rfind("Soak 11-74, down-cast 75-175,", 0), 0u) << form.Summary();
    // Typed fields are kept per series, so series 1's value survives the switch and is saved along
    // with series 2's.
    form.Choose(2);
    form.SetField(2, "350");
    form.SetMinDescentText("0.3");
    ASSERT_TRUE(form.Valid());
    ASSERT_TRUE(form.Ok());
    CastFile expected;
    expected.MinDescentRate = 0.3;
    expected.Series[1].DownFirst = 75;
    expected.Series[2].UpFirst = 350;
    EXPECT_EQ(ReadCastFile(s.Store.FileBase), expected);

    // Opened again, the form shows what is kept; emptied, the file goes.
    CastPartsForm again(s);
    // The stored value comes back without the spaces it was typed with.
    EXPECT_EQ(again.Fields()[1], "75");
    EXPECT_EQ(again.MinDescentText(), "0.3");
    // Clearing every field and the rate, for both series, leaves nothing to keep, so Ok removes
    // the cast file.
    again.SetField(1, "");
    again.Choose(2);
    again.SetField(2, "");
    again.SetMinDescentText("");
    ASSERT_TRUE(again.Ok());
    EXPECT_FALSE(FileExists(dir / "cast.CST"));
}

TEST_F(CastPartsFormTest, WhatCannotBeUsedIsSaidAndNotKept) {
    struct Case {
        const char* legend;
        int field;
        const char* text;
        const char* rate;
        const char* says;
    };
    // Series 1 runs from 1 to 229, the measurement range named in the second message.
    const Case cases[] = {
        {"no number", 1, "7x", "", "Down-cast from: \"7x\" is no measurement number."},
        {"outside the series", 1, "999", "",
         "The first of the down-cast (999) is not a measurement of series 1 (1 to 229)."},
        {"a bad rate", 1, "", "fast", "The minimum descent rate is a number of dbar/s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        CastPartsForm form(s);
        form.SetField(c.field, c.text);
        form.SetMinDescentText(c.rate);
        EXPECT_FALSE(form.Valid());
        // Each refusal puts its message at the start of the summary, and no cast file is written.
        EXPECT_EQ(form.Summary().rfind(c.says, 0), 0u) << form.Summary();
        EXPECT_FALSE(form.Ok());
        EXPECT_FALSE(FileExists(dir / "cast.CST"));
    }
}

}  // namespace
}  // namespace vx
