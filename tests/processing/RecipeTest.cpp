/*
 * Tests reading a processing recipe, a TOML text of steps from [settings] to [outputs]. Empty text
 * gives the defaults, and the generated example names every step and comments every option. Each
 * kind of value maps to its setting, and each error names the file, line and key. RecipeValues,
 * which lists every option as text, is used both to compare recipes and to check how values are
 * written.
 */
#include "processing/Recipe.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vx {
namespace {

// EXPECT lets a failed parse be reported while the test goes on with the default recipe.
Recipe Parsed(const std::string& text) {
    const RecipeResult r = ParseRecipe(text, "r.toml");
    EXPECT_TRUE(r.Value) << r.Error;
    return r.Value.value_or(Recipe{});
}

TEST(Recipe, EmptyTextIsTheDefaultRecipe) {
    const Recipe r = Parsed("");
    // Density code 0 is the default, written as "in-situ" by RecipeValues.
    EXPECT_EQ(r.Settings.Density, 0);
    EXPECT_TRUE(r.Bin.Enabled);
    EXPECT_DOUBLE_EQ(r.Bin.Bin.Size, 1.0);
    EXPECT_EQ(r.Tare.Mode, 0);
    EXPECT_TRUE(r.Outputs.List);
    EXPECT_TRUE(r.Outputs.Netcdf);
    EXPECT_FALSE(r.Outputs.Odv);
}

TEST(Recipe, ExampleHasEveryStepAndReadsBackAsTheDefaults) {
    const std::string example = ExampleRecipe();
    // Each header must sit on a line of its own after another line, so none of them may open the
    // text.
    for (const char* step : {"[settings]", "[casts]", "[tare]", "[qc]", "[bin]", "[teos10]",
                             "[outputs]"})
        EXPECT_NE(example.find(std::string("\n") + step + "\n"), std::string::npos) << step;
    // Every option line carries its comment.
    std::size_t optionLines = 0;
    // Walks the example line by line; an option line holds " = " and does not start with '#', and
    // the find comes first, so an empty line is never indexed.
    for (std::size_t at = 0; at < example.size();) {
        const std::size_t end = example.find('\n', at);
        const std::string line = example.substr(at, end - at);
        if (line.find(" = ") != std::string::npos && line[0] != '#') {
            ++optionLines;
            EXPECT_NE(line.find(" # "), std::string::npos) << line;
        }
        at = end + 1;
    }
    std::size_t options = 0;
    for (const RecipeStep& s : RecipeSteps())
        options += s.Options.size();
    // There are as many option lines as options across all steps, so no option is left out of the
    // example.
    EXPECT_EQ(optionLines, options);

    // Read back, it is the default recipe option for option.
    const RecipeResult back = ParseRecipe(example, "example.toml");
    ASSERT_TRUE(back.Value) << back.Error;
    // RecipeValues lists options in the same order for both recipes, so they are compared pair by
    // pair.
    const std::vector<RecipeValue> a = RecipeValues(*back.Value), b = RecipeValues(Recipe{});
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].Value, b[i].Value) << a[i].Step << "." << a[i].Key;
}

TEST(Recipe, ReadsEachKindOfOption) {
    const Recipe r = Parsed(
        "[settings]\ndensity = \"sigma-t\"\ndepth = \"unesco\"\noxygen = \"umol/kg\"\n"
        "[casts]\nmin_descent_rate = 0.1\nair_salinity_below = 2\n"
        "[tare]\nmode = \"fixed\"\noffset_dbar = -0.5\n"
        "[bin]\nsize = 2\nby = \"depth\"\ncast = \"up\"\nlevels = [0, 10.5, 20]\n"
        "interp = \"pchip\"\n"
        "[teos10]\nenabled = true\n"
        "[outputs]\nlist = false\nodv = true\nsvp = true\nsvp_format = 3\n");
    // Enum names become codes: sigma-t and unesco are 1, tare mode fixed is 2, and pchip
    // interpolation is 1.
    EXPECT_EQ(r.Settings.Density, 1);
    EXPECT_EQ(r.Settings.Depth, 1);
    EXPECT_EQ(r.Settings.Oxygen, 2);  // the session's code of µmol/kg
    EXPECT_DOUBLE_EQ(r.Casts.MinDescentRate, 0.1);
    EXPECT_DOUBLE_EQ(r.Casts.AirSalinityBelow, 2.0);
    EXPECT_EQ(r.Tare.Mode, 2);
    EXPECT_DOUBLE_EQ(r.Tare.Offset, -0.5);
    EXPECT_DOUBLE_EQ(r.Bin.Bin.Size, 2.0);
    EXPECT_EQ(r.Bin.Bin.By, BinAxis::Depth);
    EXPECT_EQ(r.Bin.Bin.Cast, CastPick::Up);
    EXPECT_EQ(r.Bin.Levels, (std::vector<double>{0, 10.5, 20}));
    EXPECT_EQ(r.Bin.Interp, 1);
    EXPECT_TRUE(r.Teos10);
    EXPECT_FALSE(r.Outputs.List);
    EXPECT_TRUE(r.Outputs.Odv);
    EXPECT_TRUE(r.Outputs.Svp);
    EXPECT_EQ(r.Outputs.SvpFormat, 3);
}

TEST(Recipe, ErrorsNameTheKeyAndItsLine) {
    struct Case {
        const char* text;
        const char* error;  // the whole message
    } cases[] = {
        {"[bin]\nsize = 1\nsise = 2\n", "r.toml:3: unknown key \"sise\" in [bin]"},
        {"# comment\n\n[flags]\nenabled = true\n",
         "r.toml:3: unknown key \"flags\" (the steps are [settings], [casts], [tare], [qc], "
         "[bin], [teos10] and [outputs])"},
        {"[qc]\ndrop = \"all\"\n", "r.toml:2: qc.drop is \"none\", \"fail\" or \"suspect\""},
        {"[qc]\nflat_line_fail = 12.5\n",
         "r.toml:2: qc.flat_line_fail is a whole number from 2 to 1000000"},
        {"[outputs]\nnetcdf = true\n  odv = \"yes\"\n", "r.toml:3: outputs.odv is true or false"},
        {"[bin]\nsize = 0\n", "r.toml:2: bin.size is a number above 0"},
        {"[bin]\nsize = \"1\"\n", "r.toml:2: bin.size is a number above 0"},
        {"[bin]\nby = \"time\"\n", "r.toml:2: bin.by is \"pressure\" or \"depth\""},
        {"[bin]\nlevels = [0, \"x\"]\n",
         "r.toml:2: bin.levels is a list of numbers, such as "
         "[0, 10, 20]"},
        {"[outputs]\nsvp_format = 18\n",
         "r.toml:2: outputs.svp_format is a whole number from 0 "
         "to 17"},
        {"[outputs]\nsvp_format = 1.5\n",
         "r.toml:2: outputs.svp_format is a whole number from 0 "
         "to 17"},
        {"[casts]\nmin_descent_rate = -1\n",
         "r.toml:2: casts.min_descent_rate is a number from 0.0"},
        {"bin = 3\n", "r.toml:1: \"bin\" is a table: [bin]"},
    };
    for (const Case& c : cases) {
        const RecipeResult r = ParseRecipe(c.text, "r.toml");
        EXPECT_FALSE(r.Value) << c.text;
        EXPECT_EQ(r.Error, c.error) << c.text;
    }
}

TEST(Recipe, BrokenTomlSaysWhereItBroke) {
    const RecipeResult r = ParseRecipe("[bin]\nsize = 1\nby = \"pressure\n", "r.toml");
    ASSERT_FALSE(r.Value);
    // Only the prefix is checked, the file and the line of the unclosed string; rfind from
    // position 0 is a starts-with test.
    EXPECT_EQ(r.Error.rfind("r.toml:3: ", 0), 0u) << r.Error;
}

TEST(Recipe, ValuesListEveryOptionOnce) {
    Recipe r;
    // Values that differ from the defaults show that the recipe's own values are listed.
    r.Bin.Bin.Size = 0.5;
    r.Bin.Levels = {5, 10};
    const std::vector<RecipeValue> v = RecipeValues(r);
    // Gives the value text for a step and key, or "(none)" when the option is not listed.
    const auto find = [&v](const char* step, const char* key) {
        const auto it = std::find_if(v.begin(), v.end(), [&](const RecipeValue& x) {
            return x.Step == step && x.Key == key;
        });
        return it == v.end() ? std::string("(none)") : it->Value;
    };
    EXPECT_EQ(find("bin", "size"), "0.5");
    // Numbers in a list are written with a decimal point, so 5 becomes 5.0, while size keeps 0.5
    // as given; string values are quoted.
    EXPECT_EQ(find("bin", "levels"), "[5.0, 10.0]");
    EXPECT_EQ(find("settings", "density"), "\"in-situ\"");
    EXPECT_EQ(find("outputs", "svp_format"), "1");
}

}  // namespace
}  // namespace vx
