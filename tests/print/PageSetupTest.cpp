/*
 * Checks the page setup helpers: spin steps of a margin in centimetres, margin labels for each
 * orientation, margins read from text fields and shown back as text, and margins stored to a
 * settings store and read back through ReadAppSettings.
 */
#include "print/PageSetup.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(PageSetup, SpinSteps) {
    struct Case {
        double cm;
        int direction;
        double strip;
        double expected;
    };
    // The cases fit a step of half a centimetre that lands on the nearest half: 1.2 + 0.5 = 1.7
    // gives 1.5, and 1.3 + 0.5 = 1.8 gives 2.0. Going down, the value stops at the strip (0.42) or
    // at zero.
    const Case cases[] = {
        {1.0, 1, 0, 1.5},  {1.0, -1, 0, 0.5}, {1.2, 1, 0, 1.5},
        {1.3, 1, 0, 2.0},  {1.3, -1, 0, 1.0}, {0.5, -1, 0.42, 0.42},
        {0.4, -1, 0, 0.0}, {0.0, -1, 0, 0.0}, {2.2, -1, 0.42, 1.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(StepMargin(c.cm, c.direction, c.strip), c.expected)
            << c.cm << " by " << c.direction << " over a strip of " << c.strip;
}

TEST(PageSetup, LabelsFollowTheOrientation) {
    const std::array<const char*, 4> portrait = MarginLabels(false);
    const std::array<const char*, 4> landscape = MarginLabels(true);
    const char* const p[] = {"Left:", "Right:", "Top:", "Bottom:"};
    // In landscape the four fields are labelled by the side of the turned sheet they fall on.
    const char* const l[] = {"Bottom:", "Top:", "Left:", "Right:"};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_STREQ(portrait[k], p[k]);
        EXPECT_STREQ(landscape[k], l[k]);
    }
}

TEST(PageSetup, FieldsThatReadAsNumbers) {
    // A field that does not read as a number keeps its fallback; this covers empty fields,
    // letters, negative values and a unit suffix. Spaces around a number and a comma for the
    // decimal point are accepted, and so is zero.
    EXPECT_EQ(MarginsFromFields({"1.5", "abc", "", "2,5"}, {1, 1, 1, 1}),
              (std::array<double, 4>{1.5, 1, 1, 2.5}));
    EXPECT_EQ(MarginsFromFields({" 3 ", "-1", "1.5cm", "0"}, {2, 2, 2, 2}),
              (std::array<double, 4>{3, 2, 2, 0}));
    EXPECT_EQ(MarginText(1.25), "1.2");
    EXPECT_EQ(MarginText(2), "2.0");
}

TEST(PageSetup, StoredAndReadBack) {
    MemorySettingsStore store;
    // Margins are stored as text with one decimal under the "Margins" group, so 3 is stored as
    // "3.0".
    StorePageSetup({{1.5, 2, 0.5, 3}, true, true}, store);
    EXPECT_EQ(store.ReadString("Margins", "Left", ""), "1.5");
    EXPECT_EQ(store.ReadString("Margins", "Bottom", ""), "3.0");
    const AppSettings read = ReadAppSettings(store);
    EXPECT_DOUBLE_EQ(read.MarginLeft, 1.5);
    EXPECT_DOUBLE_EQ(read.MarginRight, 2);
    EXPECT_DOUBLE_EQ(read.MarginTop, 0.5);
    EXPECT_DOUBLE_EQ(read.MarginBottom, 3);
    EXPECT_TRUE(read.GraphPortrait);
    EXPECT_TRUE(read.GraphSingle);
}

}  // namespace
}  // namespace vx
