/*
 * Tests for the store of optional-channel values that a Session keeps per measurement. The fixture
 * builds two records, at pressure 1000 and 0, with header flags that make channel 1
 * pressure-corrected and leave channel 2 as it is. Raw pairs go in through SetRawPair, SetOpt1 or
 * SetOpt2. Opt1 reads a cached corrected copy built from the raw value, the record pressure and
 * the series air pressure. Add* offsets change the displayed value and write the matching raw
 * value back. The file round trip writes and reads only the raw pairs.
 */
#include <gtest/gtest.h>

#include "data/Session.h"
#include "support/TempDir.h"

namespace vx {
namespace {

class TMeasObjTest : public ::testing::Test {
  protected:
    Session s;
    void SetUp() override {
        s.Store.Header.FileType = 12;
        s.Store.Header.ChannelFlags = 0xF | ch::Opt1OS | ch::Opt1Rinko | ch::Opt2Turbidity;
        // The derived flags are recomputed after ChannelFlags is set, so the channel roles the
        // store reads follow the header written just above.
        s.DeriveFlags();
        for (double p : {1000.0, 0.0}) {
            MeasRecord r;
            // Record 0 gets MeasNo 1 at pressure 1000 and record 1 gets MeasNo 2 at pressure 0;
            // the expected values below rest on these pressures.
            r.MeasNo = s.Store.Count() + 1;
            r.Pressure = p;
            s.Store.Append(r);
        }
    }
};

TEST_F(TMeasObjTest, RinkoValuesArePressureCorrected) {
    s.Optional.SetRawPair(0, {100.0f, 3.0f});
    s.Optional.SetRawPair(1, {100.0f, 3.0f});
    // No series lines: 760 mm Hg. 100 x (1 + 0.0042 x (10 + 0.101325)).
    EXPECT_NEAR(s.Optional.Opt1(0), 104.2426, 1e-4);
    // At pressure 0 only the air pressure term is left: 760 / 7500.616 = 0.101325, which gives 100
    // × 1.00042557.
    EXPECT_NEAR(s.Optional.Opt1(1), 100.0 * (1 + 0.0042 * 760 / 7500.616), 1e-4);
    EXPECT_EQ(s.Optional.Opt2(0), 3.0f) << "turbidity is not corrected";

    // A series with another air pressure.
    s.Store.RefCount = 1;
    s.Store.Ref(1).AirPressure = 700;
    // The air pressure was changed directly on the series line, which does not mark the cached
    // corrected copy stale, so it is marked stale here by hand.
    s.Optional.CorrectedValid = false;
    EXPECT_NEAR(s.Optional.Opt1(1), 100.0 * (1 + 0.0042 * 700 / 7500.616), 1e-4);

    s.Optional.SetOpt1(0, 50.0f);  // a new raw value invalidates the copy
    // Record 0 now uses the series air pressure: 50 × (1 + 0.0042 × (10 + 0.093326)).
    EXPECT_NEAR(s.Optional.Opt1(0), 50.0 * (1 + 0.0042 * (10 + 700 / 7500.616)), 1e-4);
}

TEST_F(TMeasObjTest, OffsetsApplyToTheValueTheUserSees) {
    s.Optional.SetRawPair(0, {100.0f, 3.0f});
    // The offset is added to the corrected value (104.2426 → 105.2426), and the raw value becomes
    // that sum divided by the factor 1.042426.
    s.Optional.AddOpt1(0, 1.0f);
    EXPECT_NEAR(s.Optional.Opt1(0), 105.2426, 1e-4);
    EXPECT_NEAR(s.Optional.Raw1(0), 105.2426 / 1.042426, 1e-3);
    s.Optional.AddOpt2(0, 0.5f);
    EXPECT_EQ(s.Optional.Raw2(0), 3.5f);
    s.Optional.SetRawPair(1, {0.0f, 0.0f});  // raw 0: the factor counts as 1
    s.Optional.AddOpt1(1, 2.0f);
    // With a factor of 1, the offset lands unchanged on both the displayed and the raw value.
    EXPECT_EQ(s.Optional.Opt1(1), 2.0f);
    EXPECT_EQ(s.Optional.Raw1(1), 2.0f);
}

TEST_F(TMeasObjTest, OutOfRangeIndicesReadMissingAndWriteNothing) {
    // -999 marks a missing value; out-of-range writes below must simply do nothing and must not
    // crash.
    EXPECT_EQ(s.Optional.Opt1(-1), -999.0f);
    EXPECT_EQ(s.Optional.RawPair(100000)[1], -999.0f);
    s.Optional.SetRawPair(100000, {1, 2});
    s.Optional.AddOpt1(-5, 1);
}

TEST_F(TMeasObjTest, ResetForgetsEveryValueUpToTheLastMeasurement) {
    s.Optional.SetRawPair(0, {1.0f, 2.0f});
    s.Optional.SetOpt2(OptionalChannelStore::kCapacity - 1, 5.0f);
    // Raw 1 at record 0 times the factor 1.042426 from the pressure of 1000.
    EXPECT_NEAR(s.Optional.Opt1(0), 1.042426, 1e-5);
    EXPECT_EQ(s.Optional.Raw1(OptionalChannelStore::kCapacity - 1), -999.0f) << "only the value set";
    s.Optional.ResetValues();
    for (int i : {0, 1, OptionalChannelStore::kCapacity - 1}) {
        EXPECT_EQ(s.Optional.RawPair(i), (OptionalChannelStore::Pair{-999.0f, -999.0f})) << i;
        EXPECT_EQ(s.Optional.Opt2(i), -999.0f) << i;
    }
    // The pressure-corrected copy follows the values set after the reset.
    s.Optional.SetRawPair(0, {2.0f, 0.0f});
    // The new raw 2 times the same factor: 2 × 1.042426 = 2.084852.
    EXPECT_NEAR(s.Optional.Opt1(0), 2.084852, 1e-5);
}

TEST_F(TMeasObjTest, SavesAndLoadsTheOptionalFile) {
    test::TempDir dir;
    s.Optional.SetRawPair(0, {1.5f, -2.5f});
    s.Optional.SetRawPair(1, {7.0f, 8.0f});
    ASSERT_TRUE(s.Optional.SaveOptional(dir / "x.OP2", 2));
    // Two records of two 4-byte values each make 16 bytes.
    EXPECT_EQ(test::ReadBytes(dir / "x.OP2").size(), 16u);
    OptionalChannelStore other;
    EXPECT_EQ(other.LoadOptional(dir / "x.OP2"), 2);
    EXPECT_EQ(other.RawPair(1), (OptionalChannelStore::Pair{7.0f, 8.0f}));
    EXPECT_EQ(other.LoadOptional(dir / "missing.OP2"), 0);
    EXPECT_EQ(other.RawPair(0)[0], 1.5f) << "a failed load keeps what was there";
    // Only the pair of record 1 is written, and it loads back at index 0.
    ASSERT_TRUE(s.Optional.SaveOptionalRange(dir / "y.OP2", 1, 1));
    EXPECT_EQ(other.LoadOptional(dir / "y.OP2"), 1);
    EXPECT_EQ(other.RawPair(0), (OptionalChannelStore::Pair{7.0f, 8.0f}));
}

}  // namespace
}  // namespace vx
