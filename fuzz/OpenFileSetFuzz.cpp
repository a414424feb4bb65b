// Opens a measurement file set made of arbitrary bytes. The input is split
// at the marker "\xF0\x0D\xBE\xEF" into the contents of .VX8, .OX2, .OP2,
// .GP2, .RF2 and .INI (missing parts mean missing files).
//
// The files go into a folder in memory (/dev/shm) when the machine has one,
// made once per process and removed at its end: every input is written,
// opened, saved with backups and deleted again.
#include <unistd.h>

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

// A folder of the process's own under `parent`; empty when it cannot be made.
std::filesystem::path MakeFolderIn(const std::filesystem::path& parent) {
    std::error_code ec;
    if (parent.empty() || !std::filesystem::is_directory(parent, ec) ||
        ::access(parent.c_str(), W_OK) != 0)
        return {};
    std::string pattern = (parent / "vx800fuzz-XXXXXX").string();
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

class WorkFolder {
  public:
    WorkFolder() {
        path_ = MakeFolderIn("/dev/shm");
        if (path_.empty()) {
            std::error_code ec;
            path_ = MakeFolderIn(std::filesystem::temp_directory_path(ec));
        }
        if (path_.empty())
            std::abort();
    }
    ~WorkFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

const std::filesystem::path& WorkDir() {
    static const WorkFolder folder;
    return folder.Path();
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
