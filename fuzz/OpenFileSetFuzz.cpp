// Opens a measurement file set made of arbitrary bytes. The input is split
// at the marker "\xF0\x0D\xBE\xEF" into the contents of .VX8, .OX2, .OP2,
// .GP2, .RF2 and .INI (missing parts mean missing files).
//
// The files live in a file system in memory, so an input costs no system
// calls: every input is put there, opened, walked, saved with backups (old
// versions are converted on the way) and cleared again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/FileSet.h"
#include "data/FileSystem.h"
#include "data/StoreOps.h"

namespace {

constexpr std::string_view kMarker("\xF0\x0D\xBE\xEF", 4);
constexpr const char* kExtensions[] = {".VX8", ".OX2", ".OP2", ".GP2", ".RF2", ".INI"};

vx::MemoryFileSystem& Memory() {
    static vx::MemoryFileSystem* fs = [] {
        auto* m = new vx::MemoryFileSystem;
        vx::UseFileSystem(m);
        return m;
    }();
    return *fs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vx::MemoryFileSystem& fs = Memory();
    fs.Clear();
    const std::string base = "/fuzz/F";

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* ext : kExtensions) {
        const std::size_t cut = rest.find(kMarker);
        fs.Put(base + ext, std::string(rest.substr(0, cut)));
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut + kMarker.size());
    }

    // One session for every input, as a bulk export opens one set after
    // another: an open must not depend on what the last one left behind.
    static vx::Session s;  // silent: no questions, no boxes
    s.Store.FileBase = base;
    const vx::FileResult opened = vx::OpenFileSet(s);
    if (opened && s.Store.Loaded) {
        // Whatever was loaded must be consistent enough to walk and save.
        for (int i = 0; i < s.Store.Count(); ++i) {
            (void)s.Store.DateTimeOf(i);
            (void)s.Store.SeriesOfRecord(i);
            (void)s.Store.Oxygen(i);
            (void)s.Store.PositionAt(i);
            (void)s.Optional.Opt1(i);  // pressure-corrected for a RINKO sensor
            (void)s.Optional.Opt2(i);
        }
        (void)s.Store.IndexOfMeasNo(s.Store.RecordAt(s.Store.Count() - 1).MeasNo);
        vx::StampRecordTimes(s);
        vx::RetimeRecords(s);
        (void)vx::SaveFileSet(s, false, true);
    }
    return 0;
}
