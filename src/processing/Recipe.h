// A recipe: how `vx800 process` turns file sets into outputs, read from a
// TOML file. It names steps (tables) with their options (keys); every step
// and option has a default, so an empty recipe is a whole one. The steps
// are described once, in a table (RecipeSteps), which the reader, the
// commented example and the provenance record all walk: a new step is a
// new struct member and a new row there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "processing/BinnedCast.h"
#include "processing/CastParts.h"
#include "processing/QcConfig.h"

namespace vx {

// The computation choices the desktop program keeps in its settings.
struct RecipeSettings {
    int Density = 0;    // 0 in-situ density, 1 sigma-t
    int Depth = 0;      // 0 pressure, 1 UNESCO, 2 fixed position, 3 profiling
    int Oxygen = 0;     // 0 mg/l, 1 ml/l, 2 µmol/kg, 3 µmol/l (the session's codes)
    int Turbidity = 0;  // 0 FTU, 1 NTU
};

// Subtracting the pressure the instrument read in air.
struct RecipeTare {
    int Mode = 0;       // 0 none, 1 the mean of the samples in air before each cast, 2 fixed
    double Offset = 0;  // dbar, for the fixed mode
};

struct RecipeBin {
    bool Enabled = true;
    BinOptions Bin;
    std::vector<double> Levels;  // empty: the bins themselves
    int Interp = 0;              // 0 linear, 1 pchip
};

struct RecipeOutputs {
    bool List = true;
    bool Tables = false;
    int TableKind = 0;  // 0 standard depths, 1 standard temperatures, 2 sectioned
    bool Netcdf = true;
    bool Odv = false;
    bool Svp = false;
    int SvpFormat = 1;  // the profile format index of vx800 svp
};

// The quality tests, run on every sample before binning.
struct RecipeQc {
    bool Enabled = false;
    int Thresholds = 0;  // 0 the recipe's, 1 those kept in NAME.QCF (the recipe's where none)
    int Drop = 1;        // values made missing: 0 none, 1 flagged fail, 2 suspect or fail
    bool Flags = true;   // the list, NetCDF and ODV carry the flags
    QcConfig Config;     // the thresholds (the per-channel limits stay the defaults)
};

struct Recipe {
    RecipeSettings Settings;
    CastOptions Casts;
    RecipeTare Tare;
    RecipeQc Qc;
    RecipeBin Bin;
    bool Teos10 = false;
    RecipeOutputs Outputs;
};

// One option of a step, as the table describes it.
enum class OptionKind { Flag, Number, Choice, Numbers };
struct RecipeOption {
    const char* Key = "";
    OptionKind Kind = OptionKind::Flag;
    const char* Comment = "";
    std::vector<std::string_view> Choices;         // Choice: the words, by index
    double Min = 0;                                // Number: the least value allowed
    bool MinExcluded = false;                      // ... and whether it must be above it
    double Max = 1e9;                              // Number: the greatest value allowed
    bool Whole = false;                            // Number: a whole number
    bool (*Flag)(Recipe&, const bool*) = nullptr;  // reads (nullptr) or sets the value
    double (*Number)(Recipe&, const double*) = nullptr;
    int (*Choice)(Recipe&, const int*) = nullptr;
    std::vector<double> (*Numbers)(Recipe&, const std::vector<double>*) = nullptr;
};

struct RecipeStep {
    const char* Name;
    const char* Comment;  // lines, each without "# "
    std::vector<RecipeOption> Options;
};

const std::vector<RecipeStep>& RecipeSteps();

struct RecipeResult {
    std::optional<Recipe> Value;
    std::string Error;  // "SOURCE:LINE: ..." when Value is empty
};

// Reads recipe text; `source` names it in the error (the file's name).
RecipeResult ParseRecipe(std::string_view text, const std::string& source);

// A complete recipe with every step, every option at its default and a
// comment for each, which ParseRecipe reads back as the default recipe.
std::string ExampleRecipe();

// Every option of the recipe as "step.key = value" (TOML values), one a line
// in the order of the table: the step options a provenance record holds.
struct RecipeValue {
    std::string Step, Key, Value;
};
std::vector<RecipeValue> RecipeValues(const Recipe& r);

}  // namespace vx
