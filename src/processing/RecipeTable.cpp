// The steps of a recipe and their options. A step is one row of kSteps; its
// options point at the fields of Recipe they read and set.
#include "processing/RecipeTable.h"
#include "processing/Recipe.h"

namespace vx {
namespace {

// A getter and setter of a recipe field: reads it with nullptr, else sets it.
#define VX_FIELD(T, path)       \
    [](Recipe& r, const T* v) { \
        if (v)                  \
            r.path = *v;        \
        return r.path;          \
    }

// Fills the fields every kind shares. Min 0, Max 1e9, MinExcluded and Whole keep the RecipeOption
// defaults unless a builder below changes them. Every accessor pointer except the one the kind
// uses stays nullptr.
RecipeOption Option(const char* key, OptionKind kind, const char* comment) {
    RecipeOption o;
    o.Key = key;
    o.Kind = kind;
    o.Comment = comment;
    return o;
}

// ReadOption and ValueText call only the accessor that matches Kind. Setting the bool accessor
// here is what makes a Flag option readable and writable.
RecipeOption Flag(const char* key, const char* comment, bool (*f)(Recipe&, const bool*)) {
    RecipeOption o = Option(key, OptionKind::Flag, comment);
    o.Flag = f;
    return o;
}

// Number options get only a minimum here. The maximum stays 1e9 and Whole stays false unless
// changed afterwards, as is done for the flat-line and svp_format options.
RecipeOption Number(const char* key, const char* comment, double min, bool minExcluded,
                    double (*f)(Recipe&, const double*)) {
    RecipeOption o = Option(key, OptionKind::Number, comment);
    o.Min = min;
    o.MinExcluded = minExcluded;
    o.Number = f;
    return o;
}

// The words are stored by index: word k is read and written as the int k. Their order must
// therefore follow the codes of the Recipe field the accessor reaches.
RecipeOption Choice(const char* key, const char* comment, std::vector<std::string_view> words,
                    int (*f)(Recipe&, const int*)) {
    RecipeOption o = Option(key, OptionKind::Choice, comment);
    o.Choices = std::move(words);
    o.Choice = f;
    return o;
}

// The only Numbers option. Its accessor replaces Bin.Levels with the whole list at once, and an
// empty list is allowed.
RecipeOption Levels() {
    RecipeOption o = Option("levels", OptionKind::Numbers,
                            "standard levels the bins are interpolated to ([]: none)");
    o.Numbers = VX_FIELD(std::vector<double>, Bin.Levels);
    return o;
}

// The order of push_back is the order in which ParseRecipe searches, ExampleRecipe writes,
// RecipeValues lists and StepNames names the steps. Step names must be distinct, and so must the
// option keys within a step, because the lookups keep the last match.
std::vector<RecipeStep> MakeSteps() {
    std::vector<RecipeStep> steps;
    // The choice words follow the codes of RecipeSettings: "sigma-t" is Density 1, "unesco" is
    // Depth 1, "umol/kg" is Oxygen 2 and "NTU" is Turbidity 1.
    steps.push_back(
        {"settings",
         "The computation choices of the desktop program's settings. The user's own\n"
         "settings file is not read: the recipe alone decides.",
         {Choice("density", "density", {"in-situ", "sigma-t"}, VX_FIELD(int, Settings.Density)),
          Choice("depth", "the depth column", {"pressure", "unesco", "fixed", "profiling"},
                 VX_FIELD(int, Settings.Depth)),
          Choice("oxygen", "the oxygen unit", {"mg/l", "ml/l", "umol/kg", "umol/l"},
                 VX_FIELD(int, Settings.Oxygen)),
          Choice("turbidity", "the turbidity unit", {"FTU", "NTU"},
                 VX_FIELD(int, Settings.Turbidity))}});
    // rate_window_seconds must be above 0 because its minimum is excluded; the other three cast
    // options accept 0.
    steps.push_back(
        {"casts",
         "Cast detection and loop edit: the air, soak, down-cast and up-cast of each\n"
         "series; the loops of a cast (samples shallower than the deepest already\n"
         "reached, or descending too slowly) are left out of the bins. Boundaries the\n"
         "user moved (NAME.CST beside the set) are kept.",
         {Number("air_salinity_below", "a sample with a lower salinity is in air", 0, false,
                 VX_FIELD(double, Casts.AirSalinityBelow)),
          Number("min_descent_rate", "dbar/s; slower down-cast samples are loops", 0, false,
                 VX_FIELD(double, Casts.MinDescentRate)),
          Number("rate_window_seconds", "the descent rate is smoothed over this time", 0, true,
                 VX_FIELD(double, Casts.RateWindowSeconds)),
          Number("surface_band", "dbar below the shallowest pressure that count as surface", 0,
                 false, VX_FIELD(double, Casts.SurfaceBand))}});
    // offset_dbar has a minimum of -1e9, so a negative offset is accepted. The modes none, air and
    // fixed are stored as 0, 1 and 2, as RecipeTare::Mode lists.
    steps.push_back(
        {"tare",
         "Pressure tare, subtracted from every pressure of a series: none; air, the mean\n"
         "pressure of its samples in air before the cast; fixed, offset_dbar.",
         {Choice("mode", "the tare", {"none", "air", "fixed"}, VX_FIELD(int, Tare.Mode)),
          Number("offset_dbar", "the pressure subtracted in the fixed mode", -1e9, false,
                 VX_FIELD(double, Tare.Offset))}});
    // The flat-line counts are int fields, so these accessors convert by hand instead of using
    // VX_FIELD. The static_cast truncates, which loses nothing because both options are marked
    // Whole below.
    RecipeOption flatSuspect =
        Number("flat_line_suspect", "samples of a stuck value flagged suspect", 2, false,
               [](Recipe& r, const double* v) {
                   if (v)
                       r.Qc.Config.FlatLineSuspect = static_cast<int>(*v);
                   return static_cast<double>(r.Qc.Config.FlatLineSuspect);
               });
    RecipeOption flatFail = Number("flat_line_fail", "samples of a stuck value flagged fail", 2,
                                   false, [](Recipe& r, const double* v) {
                                       if (v)
                                           r.Qc.Config.FlatLineFail = static_cast<int>(*v);
                                       return static_cast<double>(r.Qc.Config.FlatLineFail);
                                   });
    // Both options become whole numbers from 2 to 1e6, so a range error reads "a whole number from
    // 2 to 1000000".
    for (RecipeOption* o : {&flatSuspect, &flatFail}) {
        o->Whole = true;
        o->Max = 1e6;
    }
    // rate_of_change_sd and the two density-inversion limits must be above 0. The drop words none,
    // fail and suspect are stored as 0, 1 and 2, matching RecipeQc::Drop. flatSuspect and flatFail
    // are copied into the list with the bounds set above.
    steps.push_back(
        {"qc",
         "Quality tests on every sample before binning (gross range, spike, rate of\n"
         "change, flat line, density inversion, pressure in the down-cast). Flags set\n"
         "by hand in NAME.QCF beside the set lie over the tests' flags. A bin's flag\n"
         "is the worst of the samples whose values went into it.",
         {Flag("enabled", "true: the tests run", VX_FIELD(bool, Qc.Enabled)),
          Choice("thresholds", "these thresholds, or those kept in NAME.QCF (these where none)",
                 {"recipe", "kept"}, VX_FIELD(int, Qc.Thresholds)),
          Choice("drop", "values made missing before binning and the outputs",
                 {"none", "fail", "suspect"}, VX_FIELD(int, Qc.Drop)),
          Flag("flags", "a flag beside every value in the list, NetCDF and ODV",
               VX_FIELD(bool, Qc.Flags)),
          Number("rate_of_change_sd", "a step above this many standard deviations: suspect", 0,
                 true, VX_FIELD(double, Qc.Config.RateOfChangeSd)),
          flatSuspect, flatFail,
          Number("density_inversion_suspect", "kg/m3 of potential density lost with depth: suspect",
                 0, true, VX_FIELD(double, Qc.Config.DensityInversionSuspect)),
          Number("density_inversion_fail", "kg/m3 of potential density lost with depth: fail", 0,
                 true, VX_FIELD(double, Qc.Config.DensityInversionFail))}});
    // The bin size must be above 0. "levels" and "interp" act on the values after binning.
    steps.push_back(
        {"bin",
         "Binning: the down-cast (or up-cast) of each series without its loops,\n"
         "averaged into bins; the outputs then hold one row per bin.",
         {Flag("enabled", "false: the outputs hold every measurement", VX_FIELD(bool, Bin.Enabled)),
          Number("size", "the bin size, dbar or m", 0, true, VX_FIELD(double, Bin.Bin.Size)),
          Choice("by", "the bin axis (depth bins in metres)", {"pressure", "depth"},
                 [](Recipe& r, const int* v) {
                     // BinOptions holds enums rather than ints, so this accessor maps word 0 to
                     // BinAxis::Pressure and any other index to BinAxis::Depth, and reads them
                     // back as 0 or 1.
                     if (v)
                         r.Bin.Bin.By = *v == 0 ? BinAxis::Pressure : BinAxis::Depth;
                     return r.Bin.Bin.By == BinAxis::Pressure ? 0 : 1;
                 }),
          Choice("cast", "the part binned", {"down", "up"},
                 [](Recipe& r, const int* v) {
                     // The same mapping for the part binned: 0 is CastPick::Down, and any other
                     // index is CastPick::Up.
                     if (v)
                         r.Bin.Bin.Cast = *v == 0 ? CastPick::Down : CastPick::Up;
                     return r.Bin.Bin.Cast == CastPick::Down ? 0 : 1;
                 }),
          Levels(),
          Choice("interp", "the interpolation to the levels", {"linear", "pchip"},
                 VX_FIELD(int, Bin.Interp))}});
    steps.push_back(
        {"teos10",
         "TEOS-10 columns (SA, CT, sigma0) in the list, tables, NetCDF and ODV.",
         {Flag("enabled", "true: the TEOS-10 columns are added", VX_FIELD(bool, Teos10))}});
    // svp_format is an int field read through a double accessor. The next two lines bound it to
    // whole numbers from 0 to 17.
    RecipeOption svpFormat = Number("svp_format", "the profile format, as vx800 svp --format", 0,
                                    false, [](Recipe& r, const double* v) {
                                        if (v)
                                            r.Outputs.SvpFormat = static_cast<int>(*v);
                                        return static_cast<double>(r.Outputs.SvpFormat);
                                    });
    svpFormat.Max = 17;
    svpFormat.Whole = true;
    // The table_kind words depth, temp and sect are stored as 0, 1 and 2, the codes
    // RecipeOutputs::TableKind lists.
    steps.push_back(
        {"outputs",
         "What is written for each input NAME; beside each output OUT goes OUT.prov.json.",
         {Flag("list", "NAME.txt, the text list", VX_FIELD(bool, Outputs.List)),
          Flag("tables", "NAME_tables.txt, a table of each series", VX_FIELD(bool, Outputs.Tables)),
          Choice("table_kind", "the table (standard depths, temperatures, sectioned depths)",
                 {"depth", "temp", "sect"}, VX_FIELD(int, Outputs.TableKind)),
          Flag("netcdf", "NAME.nc, NetCDF after the CF conventions",
               VX_FIELD(bool, Outputs.Netcdf)),
          Flag("odv", "NAME_odv.txt, the ODV spreadsheet", VX_FIELD(bool, Outputs.Odv)),
          Flag("svp", "NAME_svp and the format's extension: the first series' sound velocity",
               VX_FIELD(bool, Outputs.Svp)),
          svpFormat}});
    // Returned by value into the static in RecipeSteps. The accessors are capture-less lambdas
    // converted to plain function pointers, so nothing else has to stay alive.
    return steps;
}

#undef VX_FIELD

}  // namespace

// Built on the first call and kept for the life of the program. C++ initialises a function-local
// static once even when first calls run concurrently. The vector is never changed afterwards, so
// pointers to its steps and options, such as those ParseRecipe keeps, stay valid.
const std::vector<RecipeStep>& RecipeSteps() {
    static const std::vector<RecipeStep> steps = MakeSteps();
    return steps;
}

// Joins the step names in table order for the unknown-step error. Three steps give "[a], [b] and
// [c]": the separator before the last name is " and ", and the others are ", ".
std::string StepNames() {
    std::string out;
    const std::vector<RecipeStep>& steps = RecipeSteps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            out += i + 1 == steps.size() ? " and " : ", ";
        out += "[" + std::string(steps[i].Name) + "]";
    }
    return out;
}

}  // namespace vx
