// One input of vx800 process: a file set through the steps of a recipe into
// the outputs named after it, each with its provenance beside it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/DateTime.h"
#include "processing/Recipe.h"

namespace vx::cli {

struct ProcessContext {
    Recipe Steps;
    std::string RecipeSha256;
    std::string OutDir;
    bool Force = false;             // redo outputs that are up to date
    std::optional<TDateTime> Now;   // the time written where one must be
    std::function<bool()> Stopped;  // asked between outputs: stop now
};

enum class InputState { Done, Skipped, Failed };

struct InputOutcome {
    std::string Name;  // the input's base name
    InputState State = InputState::Failed;
    std::string Reason;              // why it failed
    std::vector<std::string> Notes;  // series left out, tares not made
};

// The outputs a recipe writes for the input NAME, in a fixed order.
enum class OutputKind { List, Tables, Netcdf, Odv, Svp };
struct PlannedOutput {
    OutputKind Kind;
    std::string Name;
};
std::vector<PlannedOutput> PlannedOutputs(const Recipe& r, const std::string& name);

// Processes the set whose main file is `input` (NAME.VX8 in any case).
InputOutcome ProcessInput(const ProcessContext& c, const std::string& input);

}  // namespace vx::cli
