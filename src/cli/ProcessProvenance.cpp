/*
 * Builds and checks the provenance of batch outputs with nlohmann's ordered_json, which keeps keys
 * in insertion order, so the same inputs give the same compact text. ProcessRun embeds that text
 * in outputs and writes it, together with each output's digest, into a sidecar. UpToDate later
 * reads the sidecar back and compares both.
 */
#include "cli/ProcessProvenance.h"

#include <nlohmann/json.hpp>

#include "cli/Sha256.h"

#include <cmath>

#include "data/FileIo.h"
#include "data/FileNames.h"
#include "opendata/NetcdfExport.h"
#include "processing/QcFile.h"

namespace vx::cli {
namespace {

using Json = nlohmann::ordered_json;

}  // namespace

const char* ProgramVersion() {
    return VX800_VERSION;
}

std::vector<std::string> SetFiles(const std::string& base) {
    std::vector<std::string> out;
    // The extensions are tried in a fixed order, main file first. Missing files are left out, so
    // the list names only files that exist.
    for (const char* ext :
         {".VX8", ".OX2", ".OP2", ".GP2", ".RF2", ".INI", kCastFileExt, kQcFileExt})
        if (const std::string path = SetFilePath(base, ext); FileExists(path))
            out.push_back(path);
    return out;
}

std::string ProvenanceJson(const std::string& recipeSha256, const std::vector<InputFile>& inputs,
                           const Recipe& recipe, const std::optional<TDateTime>& now) {
    Json j;
    j["program"] = "vx800";
    j["version"] = ProgramVersion();
    j["recipe_sha256"] = recipeSha256;
    Json files = Json::array();
    for (const InputFile& f : inputs)
        files.push_back(Json{{"file", f.Name}, {"sha256", f.Sha256}});
    j["inputs"] = files;
    Json steps = Json::object();
    // The option values are TOML literals: booleans, numbers, strings and
    // lists of numbers read the same as JSON.
    for (const RecipeValue& v : RecipeValues(recipe))
        steps[v.Step][v.Key] = Json::parse(v.Value);
    j["steps"] = steps;
    // Without --now no time enters the text, so reruns stay byte-identical.
    if (now)
        j["now"] = IsoTime(*now);
    return j.dump();
}

std::string SidecarText(const std::string& provenanceJson, const std::string& outputName,
                        const std::string& outputSha256) {
    Json j;
    j["output"] = Json{{"file", outputName}, {"sha256", outputSha256}};
    j["provenance"] = Json::parse(provenanceJson);
    return j.dump(2) + "\n";
}

bool UpToDate(const std::string& outputPath, const std::string& provenanceJson) {
    const std::optional<std::string> sidecar = ReadFileBytes(outputPath + ".prov.json");
    if (!sidecar)
        return false;
    // Parsed without exceptions. An unreadable or malformed sidecar comes back as discarded and
    // simply makes the output count as stale.
    const Json j = Json::parse(*sidecar, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("provenance") || !j.contains("output"))
        return false;
    // The provenance is compared as parsed JSON, not as text. The output is then hashed again, so
    // an edited output is redone.
    if (j["provenance"] != Json::parse(provenanceJson))
        return false;
    const std::optional<std::string> sha = FileSha256Hex(outputPath);
    const Json& out = j["output"];
    return sha && out.is_object() && out.contains("sha256") && out["sha256"] == *sha;
}

std::string OdvProvenanceLine(const std::string& provenanceJson) {
    return "//Provenance: " + provenanceJson + "\n";
}

std::string IsoTime(TDateTime t) {
    // Turns the day count into whole seconds for IsoUtc: days times 86400, rounded to the nearest
    // second.
    return IsoUtc(std::round((t - 25569.0) * 86400.0));
}

}  // namespace vx::cli
