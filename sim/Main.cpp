// vx800sim: stands in for the instruments. For now it writes sample file sets.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/FileNames.h"
#include "sim/SampleSet.h"

namespace {

constexpr const char* kUsage =
    "usage: vx800sim make-sample BASE [--casts N] [--records N] [--seed N]\n"
    "  writes a measurement file set BASE.VX8 (with .OX2, .OP2, .GP2, .RF2)\n"
    "  holding N synthetic CTD casts (down and up) with oxygen, turbidity and positions\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::string(argv[1]) != "make-sample") {
        std::fputs(kUsage, argc > 1 && std::string(argv[1]) == "--help" ? stdout : stderr);
        return argc > 1 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    vx::sim::SampleSpec spec;
    const std::string base = vx::BaseOfFileName(argv[2]);
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (opt == "--casts" && value > 0)
            spec.casts = value;
        else if (opt == "--records" && value > 0)
            spec.recordsPerCast = value;
        else if (opt == "--seed")
            spec.seed = static_cast<unsigned>(value);
        else {
            std::fprintf(stderr, "vx800sim: bad option %s %s\n%s", argv[i], argv[i + 1], kUsage);
            return 2;
        }
    }
    if (const vx::FileResult r = vx::sim::WriteSampleFileSet(base, spec); !r) {
        std::fprintf(stderr, "vx800sim: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("wrote %s.VX8\n", base.c_str());
    return 0;
}
