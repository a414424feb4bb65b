// Opens a measurement file set made of arbitrary bytes. The input is split
// at the marker "\xF0\x0D\xBE\xEF" into the contents of .VX8, .OX2, .OP2,
// .GP2, .RF2 and .INI (missing parts mean missing files).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "data/FileSet.h"
#include "data/StoreOps.h"

namespace {

constexpr std::string_view kMarker("\xF0\x0D\xBE\xEF", 4);
constexpr const char* kExtensions[] = {".VX8", ".OX2", ".OP2", ".GP2", ".RF2", ".INI"};

const std::filesystem::path& WorkDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vx800fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& dir = WorkDir();
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::remove(entry.path());
    const std::string base = (dir / "F").string();

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* ext : kExtensions) {
        const std::size_t cut = rest.find(kMarker);
        const std::string_view part = rest.substr(0, cut);
        std::ofstream(base + ext, std::ios::binary)
            .write(part.data(), static_cast<std::streamsize>(part.size()));
        if (cut == std::string_view::npos)
            break;
        rest.remove_prefix(cut + kMarker.size());
    }

    vx::Session s;  // silent: no questions, no boxes
    s.Store.FileBase = base;
    const vx::FileResult opened = vx::OpenFileSet(s);
    if (opened && s.Store.Loaded) {
        // Whatever was loaded must be consistent enough to walk and save.
        for (int i = 0; i < s.Store.Count(); ++i) {
            (void)s.Store.DateTimeOf(i);
            (void)s.Store.SeriesOfRecord(i);
            (void)s.Store.Oxygen(i);
            (void)s.Store.PositionAt(i);
        }
        (void)s.Store.IndexOfMeasNo(s.Store.RecordAt(s.Store.Count() - 1).MeasNo);
        vx::StampRecordTimes(s);
        vx::RetimeRecords(s);
        (void)vx::SaveFileSet(s, false, true);
    }
    return 0;
}
