// Writes a seed corpus for the file-set fuzzer: small sets of every file
// version and channel combination, in the fuzzer's input format, and a few
// forms of the current version that the others do not show: optional
// oxygen channels taken as RINKO sensors, a main file without companions,
// and a set without measurements.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/ChannelFlags.h"
#include "data/Records.h"
#include "support/OldVersions.h"
#include "support/TempDir.h"

namespace {

const std::string kMarker("\xF0\x0D\xBE\xEF", 4);

// The fuzzer's input for a set of `fileType` and `channels`: its files from
// .VX8 to .RF2 (only the first `files` of them), then `ini` as the .INI.
std::string SeedInput(int fileType, int32_t channels, int recordsPerCast, int files,
                      const char* ini) {
    vx::test::TempDir dir;
    vx::sim::SampleSpec spec;
    spec.casts = 2;
    spec.recordsPerCast = recordsPerCast;
    const auto data = vx::sim::SynthesizeCasts(spec);
    const std::string base = dir / "s";
    vx::test::WriteVersionedFileSet(base, fileType, data, channels, true);
    std::string input;
    const char* const extensions[] = {".VX8", ".OX2", ".OP2", ".GP2", ".RF2"};
    for (int k = 0; k < files; ++k) {
        if (k > 0)
            input += kMarker;
        input += vx::test::ReadBytes(base + extensions[k]);
    }
    if (ini)
        input += kMarker + ini;
    return input;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fuzz_make_seeds FOLDER\n", stderr);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    const auto write = [&](const std::string& name, const std::string& input) {
        std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary) << input;
    };
    struct Seed {
        int type;
        int32_t channels;
    } seeds[] = {{1, 1},     {2, 18},    {3, 5},     {4, 13},
                 {5, 20},    {6, 9},     {7, 0xAF},  {8, 0x1E},
                 {9, 0x10C}, {10, 0x2D}, {11, 0x1D}, {12, 0xF | 0x4000 | 0x10000 | 0x2000}};
    int n = 0;
    for (const Seed& seed : seeds) {
        write("v" + std::to_string(seed.type) + "_" + std::to_string(n++),
              SeedInput(seed.type, seed.channels, 6, 5, "[Optional]\r\nIsOx=0\r\n"));
    }
    constexpr int kCurrent = vx::kCurrentFileType;
    write("rinko", SeedInput(kCurrent, 0xF | vx::ch::Opt1OS | vx::ch::Opt2OS, 6, 5,
                             "[Optional]\r\nIsOx=1\r\n[Optional2]\r\nIsOx=1\r\n"));
    write("main-only", SeedInput(kCurrent, 0xF, 6, 1, nullptr));
    write("no-measurements", SeedInput(kCurrent, 0xF, 0, 5, nullptr));
    return 0;
}
