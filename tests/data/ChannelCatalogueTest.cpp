/*
 * Checks the channel catalogue: its fixed entries, the entries chosen per file through an
 * EntryChoice (depth type, model, oxygen and turbidity units, optional-channel flags), the column
 * list built from a catalogue and a session, the text codes written and parsed for channel flags,
 * and the optional-channel headings read from and written to a file set's .INI file. Choice tests
 * call SelectEntries and then read the catalogue's selected fields (Depth, Optional1,
 * OxConcentration and so on), so each case must select before it reads. File tests go through
 * CatalogueFileTest, which writes a simulated file set, opens it into the session and loads the
 * headings, in that order, before any column or dialog call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "data/ChannelCatalogue.h"
#include "data/FileSet.h"
#include "data/IniFile.h"
#include "data/Windows1252.h"
#include "sim/SampleSet.h"
#include "support/Recording.h"
#include "support/TempDir.h"

namespace vx {
namespace {

using E = ChannelEntry;

// Reduces columns to their short headings, keeping their order, so a whole column list compares as
// one vector of strings.
std::vector<std::string> ShortHeadings(const std::vector<Column>& cols) {
    std::vector<std::string> out;
    for (const Column& c : cols)
        out.push_back(c.Info.ShortHeading);
    return out;
}

TEST(ChannelCatalogueTest, FixedEntriesCarryTheirWidthsAndDecimals) {
    const ChannelCatalogue cat;
    struct Case {
        E entry;
        const char* heading;
        const char* shortHeading;
        const char* unit;
        int width, decimals;
    };
    // Each fixed entry is checked field by field. Entry by enum and Entry by integer index must
    // return the same object. Index 31 lies past the table, so it throws out_of_range.
    const Case cases[] = {
        {E::Series, "Series", "Ser", "", 3, 0},
        {E::Temperature, "Temperature", "Temp", "°C", 6, 3},
        {E::OxUmolPerL, "Ox (µmol/l)", "µmol/l", "µmol/l", 5, 2},
        {E::SigmaT, "Sigma T", "Sig T", "", 6, 3},
        {E::TurbidityNtu, "Turbidity", "T (NTU)", "NTU", 5, 2},
        {E::Gravity, "Gravity", "Gravity", "m/s²", 8, 5},
        {E::Longitude, "Longitude", "Long", "°'\"", 13, 4},
    };
    for (const Case& c : cases) {
        const ChannelInfo& e = cat.Entry(c.entry);
        EXPECT_EQ(e, (ChannelInfo{c.heading, c.shortHeading, c.unit, static_cast<uint8_t>(c.width),
                                  static_cast<uint8_t>(c.decimals)}))
            << c.heading;
        // Compares addresses, so both overloads must hand back a reference into one table rather
        // than a copy.
        EXPECT_EQ(&cat.Entry(static_cast<int>(c.entry)), &e);
    }
    EXPECT_THROW(cat.Entry(31), std::out_of_range);
}

TEST(ChannelCatalogueTest, DepthEntryFollowsDepthTypeAndModel) {
    struct Case {
        bool airPressure;
        int depthType;
        uint8_t model;
        const char* heading;
        const char* unit;
        int decimals;
    };
    // Depth types -1 and 0 both give pressure in db, and types 1 to 4 give the depth variants in
    // m. In these cases the model sets the decimals: 4 for models 1, 5 and 2, and 2 for model 0.
    // Air pressure overrides the depth type: type 1 with IsAirPressure still gives Pressure in mb.
    const Case cases[] = {
        {false, -1, 0, "Press", "db", 2},   {false, 0, 1, "Press", "db", 4},
        {false, 1, 0, "Depth(u)", "m", 2},  {false, 2, 5, "Depth(d)", "m", 4},
        {false, 3, 0, "Depth(dp)", "m", 2}, {false, 4, 0, "Depth", "m", 2},
        {true, 1, 2, "Pressure", "mb", 4},  {true, 0, 0, "Pressure", "mb", 2},
    };
    ChannelCatalogue cat;
    for (const Case& c : cases) {
        EntryChoice choice;
        choice.IsAirPressure = c.airPressure;
        // Air-pressure cases set only the air-pressure flag. The others set the base channel bits
        // 0xF.
        choice.Flags = c.airPressure ? ch::AirPressure : 0xF;
        choice.DepthType = c.depthType;
        choice.ModelIndex = c.model;
        cat.SelectEntries(choice);
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(cat.Depth.Heading, c.heading);
        // Air pressure keeps the short heading Press and width 7. Every depth variant uses its own
        // heading as its short heading, with width 8.
        EXPECT_EQ(cat.Depth.ShortHeading, c.airPressure ? "Press" : c.heading);
        EXPECT_EQ(cat.Depth.Unit, c.unit);
        EXPECT_EQ(cat.Depth.Decimals, c.decimals);
        EXPECT_EQ(cat.Depth.Width, c.airPressure ? 7 : 8);
    }
    // The fixed depth entry itself is left alone.
    EXPECT_EQ(cat.Entry(E::Depth).Heading, "Depth");
    EXPECT_EQ(cat.Entry(E::Depth).Decimals, 2);
    // Depth types 0 and -1 title the axis in decibars and type 3 in meters, matching the pressure
    // and depth split of the entries above.
    EXPECT_EQ(DepthAxisTitle(0), "Decibars");
    EXPECT_EQ(DepthAxisTitle(-1), "Decibars");
    EXPECT_EQ(DepthAxisTitle(3), "Meters");
}

TEST(ChannelCatalogueTest, OptionalEntriesFollowTheFlagPriority) {
    struct Case {
        int32_t flags;
        const char* opt1;
        const char* opt2;
    };
    // Per channel, the first kind set wins: turbidity, then fluorescence, then optical oxygen,
    // then the OS sensor. An OS sensor reads as oxygen saturation only with its own channel's
    // RINKO bit, and as PAR without it. A RINKO bit with no OS sensor leaves the plain Optional
    // heading. Channel 2's OS sensor ignores channel 1's RINKO bit, and the two channels are
    // chosen independently.
    const Case cases[] = {
        {ch::Optional1, "Optional", "Optional2"},
        {ch::Opt1Turbidity | ch::Opt1Fluorescence | ch::Opt1OpticalOx, "Turbidity", "Optional2"},
        {ch::Opt1Fluorescence | ch::Opt1OpticalOx, "Fluorescence", "Optional2"},
        {ch::Opt1OpticalOx | ch::Opt1OS | ch::Opt1Rinko, "Opt. Ox Sat.", "Optional2"},
        {ch::Opt1OS | ch::Opt1Rinko, "Opt. OSOx Sat.", "Optional2"},
        {ch::Opt1OS, "Opt. PAR.", "Optional2"},
        {ch::Opt1Rinko, "Optional", "Optional2"},  // RINKO bit without an "OS" sensor
        {ch::Opt2Turbidity | ch::Opt2Fluorescence, "Optional", "Turbidity"},
        {ch::Opt2Fluorescence | ch::Opt2OpticalOx, "Optional", "Fluorescence"},
        {ch::Opt2OpticalOx | ch::Opt2OS, "Optional", "Opt. Ox Sat."},
        {ch::Opt2OS | ch::Opt2Rinko, "Optional", "Opt. OSOx Sat."},
        {ch::Opt2OS | ch::Opt1Rinko, "Optional", "Opt. PAR."},
        {ch::Opt1Turbidity | ch::Opt2Turbidity, "Turbidity", "Turbidity"},
    };
    ChannelCatalogue cat;
    for (const Case& c : cases) {
        EntryChoice choice;
        // 0xF keeps the base channels present, so only the optional bits vary between cases.
        choice.Flags = 0xF | c.flags;
        cat.SelectEntries(choice);
        EXPECT_EQ(cat.Optional1.Heading, c.opt1) << std::hex << c.flags;
        EXPECT_EQ(cat.Optional2.Heading, c.opt2) << std::hex << c.flags;
    }
}

TEST(ChannelCatalogueTest, TurbidityEntryFollowsTheUnit) {
    ChannelCatalogue cat;
    EntryChoice choice;
    choice.Flags = ch::Opt1Turbidity;
    // TurbUnit 1 binds the Turbidity entry to the NTU entry and Optional1 copies it. TurbUnit 0
    // below gives FTU instead.
    choice.TurbUnit = 1;
    cat.SelectEntries(choice);
    // Entry(E::Turbidity) compares equal to whichever unit entry is selected, so it follows
    // TurbUnit on each SelectEntries call.
    EXPECT_EQ(cat.Entry(E::Turbidity), cat.Entry(E::TurbidityNtu));
    EXPECT_EQ(cat.Optional1.ShortHeading, "T (NTU)");
    EXPECT_EQ(cat.Optional1.Unit, "NTU");
    choice.TurbUnit = 0;
    cat.SelectEntries(choice);
    EXPECT_EQ(cat.Entry(E::Turbidity), cat.Entry(E::TurbidityFtu));
    EXPECT_EQ(cat.Optional1.ShortHeading, "T (FTU)");
}

TEST(ChannelCatalogueTest, OxygenEntriesFollowTheUnit) {
    struct Case {
        int oxUnit;
        const char* heading;
        const char* unit;
        const char* opticalShort;
        const char* rinkoShort;
    };
    // OxUnit 0 to 3 pick mg/l, ml/l, µmol/kg and µmol/l, and 9, outside that range, falls back to
    // mg/l. The optical and OS concentration entries prefix the unit with Op and OS in their short
    // headings. They share unit, width and decimals with the main concentration.
    const Case cases[] = {
        {0, "Oxygen (mg/l)", "mg/l", "Opmg/l", "OSmg/l"},
        {1, "Oxygen (ml/l)", "ml/l", "Opml/l", "OSml/l"},
        {2, "Ox (µmol/kg)", "µmol/kg", "Opµmol/kg", "OSµmol/kg"},
        {3, "Ox (µmol/l)", "µmol/l", "Opµmol/l", "OSµmol/l"},
        {9, "Oxygen (mg/l)", "mg/l", "Opmg/l", "OSmg/l"},
    };
    ChannelCatalogue cat;
    for (const Case& c : cases) {
        EntryChoice choice;
        choice.Flags = 0xF | ch::Opt1OpticalOx | ch::Opt2OS | ch::Opt2Rinko;
        choice.OxUnit = c.oxUnit;
        cat.SelectEntries(choice);
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(cat.OxConcentration.Heading, c.heading);
        EXPECT_EQ(cat.OxConcentration.Unit, c.unit);
        EXPECT_EQ(cat.Opt1OxConcentration.Heading, "Opt. Ox");
        EXPECT_EQ(cat.Opt1OxConcentration.ShortHeading, c.opticalShort);
        EXPECT_EQ(cat.Opt2OxConcentration.Heading, "Opt. OSOx");
        EXPECT_EQ(cat.Opt2OxConcentration.ShortHeading, c.rinkoShort);
        for (const ChannelInfo* e : {&cat.Opt1OxConcentration, &cat.Opt2OxConcentration}) {
            EXPECT_EQ(e->Unit, c.unit);
            EXPECT_EQ(e->Width, cat.OxConcentration.Width);
            EXPECT_EQ(e->Decimals, cat.OxConcentration.Decimals);
        }
    }
}

TEST(ChannelCatalogueTest, SalinityDecimalsFollowTheModel) {
    ChannelCatalogue cat;
    EntryChoice choice;
    // Model 5 raises the salinity and conductivity decimals to 3, while models 0 and 4 keep 2. The
    // same choice is reused and model 0 follows model 5, so SelectEntries must set the decimals
    // back down, not only raise them.
    for (auto [model, decimals] : {std::pair{5, 3}, std::pair{0, 2}, std::pair{4, 2}}) {
        choice.ModelIndex = static_cast<uint8_t>(model);
        cat.SelectEntries(choice);
        EXPECT_EQ(cat.Entry(E::Salinity).Decimals, decimals) << model;
        EXPECT_EQ(cat.Entry(E::Conductivity).Decimals, decimals) << model;
    }
}

TEST(ChannelCatalogueTest, EntriesOfAnOldFileComeFromItsConfigurationCode) {
    Session s;
    s.Store.Header.FileType = 6;
    // With file type 6, only the low byte of ChannelFlags is read, as a configuration code passed
    // through FlagsFromConfigCode: 0x7F05 gives code 5. File type 12 takes ChannelFlags as they
    // stand, so the same header gives 0x7F05.
    s.Store.Header.ChannelFlags = 0x7F00 | 5;  // only the low byte counts
    const EntryChoice c = EntryChoice::Of(s);
    EXPECT_EQ(c.Flags, FlagsFromConfigCode(5));
    s.Store.Header.FileType = 12;
    EXPECT_EQ(EntryChoice::Of(s).Flags, 0x7F05);
}

class ColumnSetTest : public ::testing::Test {
  protected:
    Session s;
    ChannelCatalogue cat;

    // Sets the header flags and the position and GPS settings, then derives flags, selects entries
    // and builds the columns, in that order. ColumnSet reads the catalogue, so SelectEntries must
    // run after DeriveFlags and before ColumnSet. File type 12 makes the header flags count as
    // given.
    std::vector<std::string> Columns(int32_t flags, bool positions, bool gps) {
        s.Store.Header.FileType = 12;
        s.Store.Header.ChannelFlags = flags;
        s.Store.MutableFlags().HasPositions = positions;
        s.Settings.GpsDisplay = gps;
        s.DeriveFlags();
        cat.SelectEntries(s);
        return ShortHeadings(ColumnSet(cat, s));
    }
    using V = std::vector<std::string>;
};

TEST_F(ColumnSetTest, ColumnsFollowTheChannelsOfTheFile) {
    EXPECT_EQ(Columns(0xF, false, true),
              (V{"Ser", "Meas", "Sal.", "Cond.", "Temp", "Density", "Press", "Date", "Time"}));

    // Settings persist across Columns calls, so this unit and depth type still apply to the later
    // calls in this test.
    s.Settings.OxUnit = 2;
    s.Settings.DepthType = 1;
    // Column order: series, measurement, salinity, conductivity, temperature, oxygen saturation
    // and concentration, each optional channel followed by its concentration, then density, sound
    // velocity, depth, date and time.
    EXPECT_EQ(Columns(0x3F | ch::Opt1OpticalOx | ch::Opt2Turbidity, false, false),
              (V{"Ser", "Meas", "Sal.", "Cond.", "Temp", "Ox %", "µmol/kg", "OpOx %", "Opµmol/kg",
                 "T (FTU)", "Density", "S. vel.", "Depth(u)", "Date", "Time"}));

    // Only channel 2, a RINKO sensor: its concentration follows it.
    s.Settings.OxUnit = 0;
    // There is no salinity or conductivity and ShowCalcdensity is unset, so no density column
    // appears. Depth(u) comes from the DepthType 1 set above.
    EXPECT_EQ(Columns(0x4 | 0x8 | ch::Opt2OS | ch::Opt2Rinko, false, false),
              (V{"Ser", "Meas", "Temp", "OSOx %", "OSmg/l", "Depth(u)", "Date", "Time"}));
    // The same sensor as PAR has no concentration.
    EXPECT_EQ(Columns(0x4 | 0x8 | ch::Opt2OS, false, false),
              (V{"Ser", "Meas", "Temp", "PAR", "Depth(u)", "Date", "Time"}));
}

TEST_F(ColumnSetTest, PositionsNeedBothTheFileAndTheGpsDisplay) {
    const V withGps{"Ser", "Meas", "Press", "Date", "Time", "Lat", "Long"};
    const V withoutGps{"Ser", "Meas", "Press", "Date", "Time"};
    // Latitude and longitude need both HasPositions on the file and GpsDisplay in the settings. If
    // either is missing, both columns are dropped.
    EXPECT_EQ(Columns(0x8, true, true), withGps);
    EXPECT_EQ(Columns(0x8, true, false), withoutGps);
    EXPECT_EQ(Columns(0x8, false, true), withoutGps);

    // Density for files without salinity and conductivity only when asked.
    s.Settings.ShowCalcdensity = true;
    // The star marks density computed from the reference salinity.
    EXPECT_EQ(Columns(0x8, false, false), (V{"Ser", "Meas", "Density *", "Press", "Date", "Time"}));
}

// The density column is named by the density choice, and marked when its
// salinity is the series' reference salinity (a file without salinity and
// conductivity).
TEST_F(ColumnSetTest, TheDensityColumnSaysWhatItHolds) {
    struct Case {
        const char* legend;
        bool inSitu;
        int32_t flags;
        const char* heading;
        const char* shortHeading;
    };
    // Flags 0xE and 0xD keep one of salinity or conductivity, which is enough for unmarked
    // density. 0xC has neither, so both headings gain a star.
    const Case cases[] = {
        {"in-situ density", true, 0xF, "Density", "Density"},
        {"sigma-t", false, 0xF, "Sigma T", "Sig T"},
        {"in-situ, conductivity only", true, 0xE, "Density", "Density"},
        {"sigma-t, salinity only", false, 0xD, "Sigma T", "Sig T"},
        {"in-situ, reference salinity", true, 0xC, "Density *", "Density *"},
        {"sigma-t, reference salinity", false, 0xC, "Sigma T *", "Sig T *"},
    };
    // Makes the density column appear even for files without salinity and conductivity.
    s.Settings.ShowCalcdensity = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        s.Settings.DensityInSitu = c.inSitu;
        // Called only to set up the fixture's session and catalogue; the returned headings are not
        // needed.
        Columns(c.flags, false, false);
        std::optional<Column> density;
        for (const Column& col : ColumnSet(cat, s))
            if (col.Id == ColumnId::Density)
                density = col;
        ASSERT_TRUE(density);
        EXPECT_EQ(density->Info.Heading, c.heading);
        EXPECT_EQ(density->Info.ShortHeading, c.shortHeading);
        EXPECT_EQ(density->Info.Decimals, 3);
        // The column carries the catalogue's Density entry, while DensityFor(false) still gives
        // the unmarked entry of the same density choice.
        EXPECT_EQ(cat.Density, density->Info);
        EXPECT_EQ(cat.DensityFor(false).ShortHeading, c.inSitu ? "Density" : "Sig T");
    }
}

TEST_F(ColumnSetTest, ColumnsNameWhatTheyHold) {
    // The RINKO OS sensor on channel 1 gets a concentration column after it. The fluorescence
    // sensor on channel 2 gets none.
    Columns(0x20 | 0x8 | ch::Opt1OS | ch::Opt1Rinko | ch::Opt2Fluorescence, true, true);
    std::vector<ColumnId> ids;
    for (const Column& c : ColumnSet(cat, s))
        ids.push_back(c.Id);
    EXPECT_EQ(ids, (std::vector<ColumnId>{
                       ColumnId::Series, ColumnId::Measurement, ColumnId::OxSaturation,
                       ColumnId::OxConcentration, ColumnId::Optional1, ColumnId::Opt1Concentration,
                       ColumnId::Optional2, ColumnId::Depth, ColumnId::Date, ColumnId::Time,
                       ColumnId::Latitude, ColumnId::Longitude}));
    const std::vector<Column> cols = ColumnSet(cat, s);
    // Columns hold the catalogue's selected entries: index 4 is Optional1 and index 7 is the depth
    // entry.
    EXPECT_EQ(cols[4].Info, cat.Optional1);
    EXPECT_EQ(cols[7].Info, cat.Depth);
}

TEST(ConfigTextTest, CodesInBitOrderWithSoundVelocityLast) {
    struct Case {
        int32_t flags;
        int model;
        bool suffix;
        const char* text;
    };
    // Codes appear in flag bit order, with the sound velocity code c moved to the end. When the
    // suffix is asked for, each OS code gets -RINKO or -PAR by its channel's RINKO bit, then a
    // space and the model code follow. Model 0 gives 810, models 1 to 4 give 411 to 414 and model
    // 5 gives 820, while models 6 and -1 add nothing. With no channel codes, only the model suffix
    // is left.
    const Case cases[] = {
        {0x1F | 0x20, 0, true, "SCTDOXc 810"},
        {0x1F | 0x20, 0, false, "SCTDOXc"},
        {0xF | 0x80 | 0x200, 1, true, "SCTDOTOT 411"},
        {0x8 | 0x800, 6, true, "DAP"},
        {0x8 | 0x800, -1, true, "DAP"},
        {0x7 | 0x8 | 0x4000 | 0x10000, 5, true, "SCTDOS-RINKO 820"},
        {0x7 | 0x8 | 0x4000 | 0x10000, 5, false, "SCTDOS"},
        {0x4000 | 0x8000 | 0x10000, 0, true, "OSOS-RINKO-PAR 810"},
        {0x8000 | 0x20000, 4, true, "OS-RINKO 414"},
        {0x8000, 4, true, "OS-PAR 414"},
        {0x20000, 4, true, " 414"},  // a RINKO bit alone names no sensor
        {0x40 | 0x100 | 0x400 | 0x1000 | 0x2000, 2, true, "OPOFOFOpOp 412"},
        {0, 3, true, " 413"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigText(c.flags, c.model, c.suffix), c.text) << c.text;
}

TEST(ParseChannelCodeTest, LettersGiveFlags) {
    struct Case {
        const char* text;
        const char* depth;
        int32_t flags;
    };
    // Letters are read left to right, and a two-letter code starting with O is taken as one code.
    // An O followed by an unknown letter is dropped and the next letter is read alone, so OC gives
    // the conductivity bit. A parsed OS sets its channel's OS and RINKO bits together. A third OT
    // adds no bit. With depth letter P a D is ignored, and with an empty depth letter nothing
    // counts as depth.
    const Case cases[] = {
        {"SCTDOTOT", "D", 0x28F},
        {"OS", "D", 0x14000},
        {"OSOS", "D", 0x14000 | 0x28000},
        {"SCTPOX", "P", 0x2F},
        {"SCTD", "P", 0x7},  // D is no depth letter in imported text
        {"OP", "P", 0x40},   // "OP" is one code
        {"APT", "D", 0x804},
        {"OpOF", "D", 0x1000 | 0x400},
        {"OPOT", "D", 0x40 | 0x80},  // a plain optional channel is no kind
        {"OSOp", "D", 0x14000 | 0x2000},
        {"OTOTOT", "D", 0x280},
        {"SCT D-xyz c", "D", 0x1F},
        {"OC", "D", 0x2},   // an unknown second letter is read on its own
        {"ODX", "D", 0x8},  // likewise
        {"O", "D", 0},
        {"", "D", 0},
        {"SCTD", "", 0x7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseChannelCode(c.text, c.depth), c.flags) << c.text;
}

TEST(ParseChannelCodeTest, ReadsBackWhatConfigTextWrites) {
    // Round trip with the suffix off and D as the depth letter; each flag set must parse back
    // unchanged.
    for (int32_t flags : {0x3F, 0xF | 0x80 | 0x200, 0x8 | 0x800, 0x7 | 0x4000 | 0x10000,
                          0x4 | 0x100 | 0x2000, 0x40 | 0x1000 | 0x8000 | 0x20000})
        EXPECT_EQ(ParseChannelCode(ConfigText(flags, 0, false), "D"), flags) << std::hex << flags;
}

TEST(ChannelCatalogueTest, ModelFromIdTakesTheFirstKnownCode) {
    struct Case {
        const char* text;
        bool hasSalOrCond;
        int model;
    };
    // The first whole digit run that is a known code picks the model: 810 gives 0, 411 to 414 give
    // 1 to 4, and 820 gives 5, so 99 is skipped in "99 413". With no known code, the result is 0
    // when the file has salinity or conductivity and 4 otherwise. "8100" is one run and matches
    // nothing.
    const Case cases[] = {
        {"VX810 Ser", true, 0},   {"RM 412", false, 2}, {"Type 5 820", true, 5},
        {"414 and 411", true, 4}, {"x411y", false, 1},  {"99 413", true, 3},
        {"8100", false, 4},  // digit runs are compared whole
        {"8100", true, 0},        {"", false, 4},       {"", true, 0},
        {"RM 9", true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModelFromId(c.text, c.hasSalOrCond), c.model) << c.text << " " << c.hasSalOrCond;
}

TEST(ChannelCatalogueTest, ModelTableNamesAndCodes) {
    // Models 0 to 5 are named by a two-character prefix followed by their code. Models 6 and 7
    // have names but empty codes, and -1 is named STD.
    for (int m = 0; m <= 7; ++m) {
        EXPECT_EQ(ModelName(m), ModelNameOf(static_cast<uint8_t>(m))) << m;
        if (m <= 5)
            EXPECT_EQ(ModelName(m).substr(2), ModelCode(m));
        else
            EXPECT_TRUE(ModelCode(m).empty());
    }
    EXPECT_EQ(ModelName(-1), "STD");
}

class CatalogueFileTest : public ::testing::Test {
  protected:
    test::TempDir dir;
    std::string base = dir / "cast";
    test::RecordingPrompter prompter;
    test::RecordingTrace trace;
    test::FixedClock clock{46000.5};
    // Built over the recording prompter, trace and fixed clock, so any message the session shows
    // lands in prompter.said.
    Session s{prompter, trace, clock};
    ChannelCatalogue cat;

    // Writes a simulated set of one cast with four records under base, and adds the .INI only when
    // text is given. It then opens the set into the session and loads the optional headings into
    // cat. A later call overwrites the same base, but an .INI left by an earlier call stays unless
    // removed.
    void Open(int32_t flags, const std::string& ini = {}, uint8_t model = 0) {
        sim::SampleSpec sample;
        sample.casts = 1;
        sample.recordsPerCast = 4;
        sample.channelFlags = flags;
        sample.modelIndex = model;
        ASSERT_TRUE(sim::WriteSampleFileSet(base, sample));
        if (!ini.empty())
            test::WriteBytes(base + ".INI", ini);
        s.Store.FileBase = base;
        ASSERT_TRUE(OpenFileSet(s));
        LoadOptionalHeadings(cat, s, base);
    }
    // Reads bytes 6 to 9 of the .VX8 file as a little-endian int. Bytes 05 7F 00 00 build 0x00,
    // 0x00, 0x7F and then 0x7F05. at() throws if the file is shorter than ten bytes.
    int32_t FlagsOnDisk() {
        const std::string bytes = test::ReadBytes(base + ".VX8");
        int32_t v = 0;
        for (int k = 3; k >= 0; --k)
            v = (v << 8) | static_cast<uint8_t>(bytes.at(6 + k));
        return v;
    }
};

TEST_F(CatalogueFileTest, OSSensorIsOxygenOrParByTheOptionsFile) {
    s.Settings.OxUnit = 3;
    for (bool isOx : {true, false}) {
        SCOPED_TRACE(isOx);
        // IsOx in [Optional] decides whether channel 1's OS sensor reads as oxygen. With OxUnit 3,
        // its concentration is in µmol/l.
        Open(0xF | ch::Opt1OS, std::string("[Optional]\r\nIsOx=") + (isOx ? "1" : "0") + "\r\n");
        const std::vector<Column> cols = ColumnSet(cat, s);
        const std::vector<std::string> shorts = ShortHeadings(cols);
        // An oxygen OS sensor adds a concentration column after it. The list grows from 10 to 11,
        // and density moves from index 6 to 7.
        ASSERT_EQ(cols.size(), isOx ? 11u : 10u);
        EXPECT_EQ(cols[5].Info.Heading, isOx ? "Opt. OSOx Sat." : "Opt. PAR.");
        if (isOx) {
            EXPECT_EQ(cols[6].Info.Heading, "Opt. OSOx");
            EXPECT_EQ(cols[6].Info.ShortHeading, "OSµmol/l");
            EXPECT_EQ(cols[6].Info.Unit, "µmol/l");
        } else {
            EXPECT_EQ(cols[6].Id, ColumnId::Density);
        }
    }
}

TEST_F(CatalogueFileTest, UserHeadingsComeFromTheOptionsFile) {
    struct Case {
        const char* name;
        std::string ini;
        ChannelInfo user1, user2;
    };
    // These defaults apply when the .INI gives nothing usable for a channel. Width 7 and two
    // decimals hold in every case here.
    const ChannelInfo defaults1{"Optional", "Opt", "", 7, 2};
    const ChannelInfo defaults2{"Optional2", "Opt.2", "", 7, 2};
    // A heading alone also becomes the short heading. Writing out the default heading with an
    // empty short heading gives back the whole default entry. Headings are cut to 20 characters
    // and units to 12, and bytes in the file come back as the characters of the expected entries.
    const Case cases[] = {
        {"no options file", "", defaults1, defaults2},
        {"other sections only", "[Other]\r\nHeading=x\r\n", defaults1, defaults2},
        {"heading only",
         "[Optional]\r\nHeading=Chlorophyll\r\n",
         {"Chlorophyll", "Chlorophyll", "", 7, 2},
         defaults2},
        {"default heading written out", "[Optional]\r\nHeading=Optional\r\nShortHeading=\r\n",
         defaults1, defaults2},
        {"all three, cut to length",
         "[Optional]\r\nHeading=Chlorophyll a concentration\r\nShortHeading=Chl a\r\n"
         "Unit=\xB5\xB5\xB5\xB5\xB5\xB5\xB5\xB5\xB5\xB5\xB5\xB5\xB5\xB5\r\n",
         {"Chlorophyll a concen", "Chl a", "µµµµµµµµµµµµ", 7, 2},
         defaults2},
        {"second channel",
         "[Optional2]\r\nHeading=Light \xB5"
         "E\r\nUnit=\xB5g/l\r\n",
         defaults1,
         {"Light µE", "Light µE", "µg/l", 7, 2}},
        {"second channel keeps its own default", "[Optional2]\r\nHeading=Optional2\r\n", defaults1,
         defaults2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Open writes an .INI only for non-empty text, so the previous case's file is removed
        // first; otherwise the no-options-file case would read it.
        std::remove((base + ".INI").c_str());
        Open(0xF | ch::Optional1, c.ini);
        EXPECT_EQ(cat.UserOptional1, c.user1);
        EXPECT_EQ(cat.UserOptional2, c.user2);
        EXPECT_EQ(cat.Optional1, c.user1) << "the column shows the user heading";
    }
}

TEST_F(CatalogueFileTest, LoadingHeadingsSetsTheModelDecimals) {
    // Loading headings applies the model too. Model 5 gives salinity three decimals and the depth
    // entry four, as SelectEntries does.
    Open(0xF, {}, 5);
    EXPECT_EQ(cat.Entry(E::Salinity).Decimals, 3);
    EXPECT_EQ(cat.Depth.Decimals, 4);
}

TEST_F(CatalogueFileTest, DialogNeedsAnOpenFile) {
    // With no set opened, preparing the dialog shows kNoFileOpened as info and returns nothing.
    // Applying returns the same text as its error.
    EXPECT_FALSE(PrepareOptionalChannelDialog(cat, s));
    EXPECT_EQ(prompter.said, std::vector<std::string>{std::string("info:") + kNoFileOpened});
    const FileResult r = ApplyOptionalChannelParameters(cat, s, OptionalChannelDialog{});
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, kNoFileOpened);
}

TEST_F(CatalogueFileTest, DialogShowsWhatEachChannelAllows) {
    // Plain optional and OS channels are editable. Channel 1's heading and unit come from the
    // .INI, and IsOx=1 in [Optional2] marks channel 2's OS sensor as oxygen.
    Open(0xF | ch::Optional1 | ch::Opt2OS,
         "[Optional]\r\nHeading=Chl\r\nUnit=\xB5g/l\r\n"
         "[Optional2]\r\nIsOx=1\r\n");
    auto d = PrepareOptionalChannelDialog(cat, s);
    ASSERT_TRUE(d);
    const OptionalChannelForm& c1 = d->Channels[0];
    const OptionalChannelForm& c2 = d->Channels[1];
    EXPECT_TRUE(c1.Present && c1.Editable && !c1.OxygenSensor);
    EXPECT_EQ(c1.Heading, "Chl");
    EXPECT_EQ(c1.Unit, "µg/l");
    EXPECT_TRUE(c2.Present && c2.Editable && c2.OxygenSensor);
    EXPECT_EQ(c2.Heading, "Optional2") << "an \"OS\" channel shows its user heading";

    // Fixed-kind sensors are present but not editable and show their catalogue headings. Optical
    // oxygen counts as an oxygen sensor; turbidity does not.
    Open(0xF | ch::Opt1Turbidity | ch::Opt2OpticalOx);
    d = PrepareOptionalChannelDialog(cat, s);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->Channels[0].Present && !d->Channels[0].Editable);
    EXPECT_FALSE(d->Channels[0].OxygenSensor);
    EXPECT_EQ(d->Channels[0].ShortHeading, "T (FTU)");
    EXPECT_TRUE(d->Channels[1].Present && !d->Channels[1].Editable);
    EXPECT_TRUE(d->Channels[1].OxygenSensor);
    EXPECT_EQ(d->Channels[1].Heading, "Opt. Ox Sat.");

    // With no channel-2 bit set, channel 2 is not present.
    Open(0xF | ch::Opt1Fluorescence);
    d = PrepareOptionalChannelDialog(cat, s);
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->Channels[1].Present);
}

TEST_F(CatalogueFileTest, OkStoresHeadingsAndTheSensorKind) {
    // The .INI starts with an unrelated section and an unknown key in [Optional], and both must
    // survive the rewrite. The header starts with channel 2's RINKO bit set.
    Open(0xF | ch::Optional1 | ch::Opt2OS | ch::Opt2Rinko,
         "[Other]\r\nKeep=me\r\n[Optional]\r\nExtra=1\r\n");
    ASSERT_NE(FlagsOnDisk() & ch::Opt2Rinko, 0);
    auto d = PrepareOptionalChannelDialog(cat, s);
    ASSERT_TRUE(d);
    // The edits cover the limits: a heading over 20 characters with an empty short heading, and a
    // unit over 12 characters. Channel 2 gets a character outside the file's single-byte code page
    // and a short heading holding a line break and an IsOx key. Clearing OxygenSensor turns the
    // RINKO OS sensor into PAR.
    d->Channels[0].Heading = "Chlorophyll fluorescence";
    d->Channels[0].ShortHeading = "";
    d->Channels[0].Unit = "µg/l per cubic m";
    d->Channels[1].Heading = "ΩLight";
    d->Channels[1].ShortHeading = "PAR\r\nIsOx=1";
    d->Channels[1].OxygenSensor = false;
    ASSERT_TRUE(ApplyOptionalChannelParameters(cat, s, *d));

    // Characters the file cannot keep show as the file keeps them.
    const ChannelInfo user2{"?Light", "PAR  IsOx=1", "", 7, 2};
    const ChannelInfo expected1{"Chlorophyll fluoresc", "Chlorophyll fluoresc", "µg/l per cub", 7,
                                2};
    EXPECT_EQ(cat.UserOptional1, expected1);
    EXPECT_EQ(cat.UserOptional2, user2);
    EXPECT_EQ(cat.Optional1, expected1);
    EXPECT_EQ(cat.Optional2.Heading, "Opt. PAR.") << "the sensor is now PAR";
    // Clearing the oxygen kind clears Opt2IsRinko in the session and the RINKO bit in the .VX8
    // header.
    EXPECT_FALSE(s.Store.Flags().Opt2IsRinko);
    EXPECT_EQ(FlagsOnDisk() & ch::Opt2Rinko, 0) << "the header was rewritten";

    const auto ini = IniFile::Load(base + ".INI");
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->ReadString("Other", "Keep", ""), "me");
    EXPECT_EQ(ini->ReadString("Optional", "Extra", ""), "1");
    // The unit is stored in single-byte form, cut to 12 characters. ShortHeading is written as an
    // empty key rather than left out, since the default x is not returned.
    EXPECT_EQ(ini->ReadString("Optional", "Unit", ""), "\xB5g/l per cub");
    EXPECT_EQ(ini->ReadString("Optional", "ShortHeading", "x"), "");
    EXPECT_EQ(ini->ReadString("Optional", "IsOx", ""), "0");
    EXPECT_EQ(ini->ReadString("Optional2", "Heading", ""), "?Light");
    EXPECT_EQ(ini->ReadString("Optional2", "IsOx", ""), "0");

    // Opening the set again gives the same entries.
    Session again;
    // A fresh session and catalogue over the same base rebuild the entries from the .INI and
    // header alone.
    ChannelCatalogue cat2;
    again.Store.FileBase = base;
    ASSERT_TRUE(OpenFileSet(again));
    LoadOptionalHeadings(cat2, again, base);
    EXPECT_EQ(cat2.UserOptional1, expected1);
    EXPECT_EQ(cat2.UserOptional2, user2);
    EXPECT_EQ(cat2.Optional2.Heading, "Opt. PAR.");
}

TEST_F(CatalogueFileTest, OkKeepsTheHeadingsOfFixedChannels) {
    Open(0xF | ch::Opt1Turbidity | ch::Opt2OpticalOx);
    auto d = PrepareOptionalChannelDialog(cat, s);
    ASSERT_TRUE(d);
    // Channel 1 holds turbidity, a fixed kind, so its edited heading is not written. No Heading
    // key appears, the catalogue keeps Turbidity and the user entry keeps its default. IsOx is
    // still written for both channels, 1 for the optical oxygen sensor.
    d->Channels[0].Heading = "Changed";
    ASSERT_TRUE(ApplyOptionalChannelParameters(cat, s, *d));
    const auto ini = IniFile::Load(base + ".INI");
    ASSERT_TRUE(ini);
    EXPECT_FALSE(ini->Read("Optional", "Heading"));
    EXPECT_EQ(ini->ReadString("Optional", "IsOx", ""), "0");
    EXPECT_EQ(ini->ReadString("Optional2", "IsOx", ""), "1");
    EXPECT_EQ(cat.Optional1.Heading, "Turbidity");
    EXPECT_EQ(cat.UserOptional1.Heading, "Optional");
}

}  // namespace
}  // namespace vx
