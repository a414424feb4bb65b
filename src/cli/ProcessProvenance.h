// How a batch output was made, as JSON: the program and its version, the
// recipe's SHA-256, the SHA-256 of every file of the input set and every
// step option. The same run of the same input gives the same text (keys in
// a fixed order, file names without folders, no time unless one was given).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/DateTime.h"
#include "processing/Recipe.h"

namespace vx::cli {

const char* ProgramVersion();

struct InputFile {
    std::string Name;  // without folder
    std::string Sha256;
};

// The files of the set `base` that exist, main file first.
std::vector<std::string> SetFiles(const std::string& base);

// Compact JSON.
std::string ProvenanceJson(const std::string& recipeSha256, const std::vector<InputFile>& inputs,
                           const Recipe& recipe, const std::optional<TDateTime>& now);

// The sidecar OUT.prov.json of output `outputName`: the output's name and
// SHA-256 and the provenance, indented, ending in a newline.
std::string SidecarText(const std::string& provenanceJson, const std::string& outputName,
                        const std::string& outputSha256);

// The output at `outputPath` was made as `provenanceJson` says and is
// unchanged since: its sidecar holds that provenance and the output's digest.
bool UpToDate(const std::string& outputPath, const std::string& provenanceJson);

// The "//" line the ODV file carries.
std::string OdvProvenanceLine(const std::string& provenanceJson);

// "yyyy-mm-ddThh:mm:ssZ"
std::string IsoTime(TDateTime t);

}  // namespace vx::cli
