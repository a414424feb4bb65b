// Functions of GSW-C, the C library of TEOS-10, taken from
// the copy that Debian's python3-gsw carries inside its extension module, so
// that a benchmark can time them on its own inputs in its own run.
#pragma once

namespace vx::bench {

using GswFunction = double (*)(double, double, double);

using GswFunction4 = double (*)(double, double, double, double);
using GswFunction2 = double (*)(double, double);

struct GswC {
    GswFunction cFromSp = nullptr;  // gsw_c_from_sp(SP, t, p)
    GswFunction spFromC = nullptr;  // gsw_sp_from_c(C, t, p)
    // TEOS-10 proper.
    GswFunction4 saFromSp = nullptr;  // gsw_sa_from_sp(SP, p, lon, lat)
    GswFunction ctFromT = nullptr;    // gsw_ct_from_t(SA, t, p)
    GswFunction2 sigma0 = nullptr;    // gsw_sigma0(SA, CT)
    const char* problem = nullptr;    // why they are missing, when they are
};

// Loads the functions once; `problem` says why when python3-gsw is not there.
const GswC& LoadGswC();

}  // namespace vx::bench
