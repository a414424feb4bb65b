/*
 * Finds the GSW-C functions inside the python3-gsw extension module at run time and hands them out
 * as function pointers. Load globs for the module, loads the matching Python runtime library
 * globally so that the module's references to it resolve, then opens the module and looks up five
 * symbols. Any failure stops there and leaves a message in problem, which callers check before
 * using a pointer. LoadGswC runs Load once and keeps the result in a function-local static, so
 * every caller sees the same pointers and the same problem.
 */
#include "GswC.h"

#include <dlfcn.h>
#include <glob.h>

#include <string>

namespace vx::bench {
namespace {

constexpr const char* kModulePattern =
    "/usr/lib/python3/dist-packages/gsw/_gsw_ufuncs.cpython-3*-linux-gnu.so";

// The module refers to data symbols of the Python runtime (exception types),
// so that runtime has to be loaded first, although the functions timed here
// never call into it. "..._ufuncs.cpython-311-..." -> "libpython3.11.so.1.0".
std::string PythonLibraryFor(const std::string& module) {
    const auto tag = module.find("cpython-3");
    if (tag == std::string::npos) {
        return {};
    }
    // 9 is the length of "cpython-3", so the minor version starts right after it and runs to the
    // next '-', or to the end of the name if there is none.
    const auto minorStart = tag + 9;
    const auto minorEnd = module.find('-', minorStart);
    return "libpython3." + module.substr(minorStart, minorEnd - minorStart) + ".so.1.0";
}

GswC Load() {
    GswC gsw;
    glob_t found{};
    // Any nonzero result, a failed match included, counts as not installed; globfree runs on this
    // path too. With several matching modules, the first path glob returns is taken.
    if (glob(kModulePattern, 0, nullptr, &found) != 0 || found.gl_pathc == 0) {
        globfree(&found);
        gsw.problem = "python3-gsw is not installed (apt-get install python3-gsw)";
        return gsw;
    }
    const std::string module = found.gl_pathv[0];
    globfree(&found);
    // RTLD_GLOBAL makes the runtime's symbols visible to libraries loaded later, which the
    // module's data references need; neither handle is closed, so the looked-up pointers stay
    // valid for the whole process.
    if (dlopen(PythonLibraryFor(module).c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr) {
        gsw.problem = "the Python runtime library of python3-gsw could not be loaded";
        return gsw;
    }
    // RTLD_LAZY binds the module's function references on first call, so code paths that are never
    // run never need their symbols.
    void* handle = dlopen(module.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) {
        gsw.problem = "the python3-gsw extension module could not be loaded";
        return gsw;
    }
    gsw.cFromSp = reinterpret_cast<GswFunction>(dlsym(handle, "gsw_c_from_sp"));
    gsw.spFromC = reinterpret_cast<GswFunction>(dlsym(handle, "gsw_sp_from_c"));
    gsw.saFromSp = reinterpret_cast<GswFunction4>(dlsym(handle, "gsw_sa_from_sp"));
    gsw.ctFromT = reinterpret_cast<GswFunction>(dlsym(handle, "gsw_ct_from_t"));
    gsw.sigma0 = reinterpret_cast<GswFunction2>(dlsym(handle, "gsw_sigma0"));
    // All five must resolve; if any is missing, problem is set while the pointers that did resolve
    // are kept.
    if (gsw.cFromSp == nullptr || gsw.spFromC == nullptr || gsw.saFromSp == nullptr ||
        gsw.ctFromT == nullptr || gsw.sigma0 == nullptr) {
        gsw.problem = "the python3-gsw extension module does not export the GSW-C functions";
    }
    return gsw;
}

}  // namespace

// The static is initialised once, on the first call, so dlopen and the glob run at most once per
// process.
const GswC& LoadGswC() {
    static const GswC gsw = Load();
    return gsw;
}

}  // namespace vx::bench
