// Writes a seed corpus for the file-set fuzzer: small sets of every file
// version and channel combination, in the fuzzer's input format.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/OldVersions.h"
#include "support/TempDir.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: fuzz_make_seeds FOLDER\n", stderr);
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    const std::string marker("\xF0\x0D\xBE\xEF", 4);
    struct Seed {
        int type;
        int32_t channels;
    } seeds[] = {{1, 1},     {2, 18},    {3, 5},     {4, 13},
                 {5, 20},    {6, 9},     {7, 0xAF},  {8, 0x1E},
                 {9, 0x10C}, {10, 0x2D}, {11, 0x1D}, {12, 0xF | 0x4000 | 0x10000 | 0x2000}};
    int n = 0;
    for (const Seed& seed : seeds) {
        vx::test::TempDir dir;
        vx::sim::SampleSpec spec;
        spec.casts = 2;
        spec.recordsPerCast = 6;
        const auto data = vx::sim::SynthesizeCasts(spec);
        const std::string base = dir / "s";
        vx::test::WriteVersionedFileSet(base, seed.type, data, seed.channels, true);
        std::string input;
        for (const char* ext : {".VX8", ".OX2", ".OP2", ".GP2", ".RF2"}) {
            if (!input.empty() || std::string(ext) != ".VX8")
                input += marker;
            input += vx::test::ReadBytes(base + ext);
        }
        input += marker + "[Optional]\r\nIsOx=0\r\n";
        std::ofstream(
            std::string(argv[1]) + "/v" + std::to_string(seed.type) + "_" + std::to_string(n++),
            std::ios::binary)
            << input;
    }
    return 0;
}
