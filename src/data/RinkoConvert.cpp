#include "data/RinkoConvert.h"

#include <optional>

#include "data/ChannelFlags.h"
#include "data/FileIo.h"
#include "data/FileNames.h"
#include "data/IniFile.h"

namespace vx {

FileResult ConvertToRinko(Session& s) {
    MeasStore& st = s.Store;
    if (!st.Loaded || !st.Flags().Opt2IsOptOx)
        return FileResult::Fail(kNoOpticalOxygen2);
    // The options file says how an "OS" sensor is read when the set is
    // opened: it must say oxygen, or the next open undoes the change.
    const std::string iniPath = SetFileOf(s, ".INI");
    std::optional<IniFile> ini = IniFile::Load(iniPath);
    if (!ini && FileExists(iniPath))
        return FileResult::Fail(ErrnoText(iniPath));  // rewriting it would lose its headings
    IniFile options = ini.value_or(IniFile{});
    options.WriteBool("Optional2", "IsOx", true);

    const int32_t old = st.Header.ChannelFlags;
    constexpr int32_t kOpt2Kind = ch::Opt2OpticalOx | ch::Opt2OS | ch::Opt2Rinko;
    st.Header.ChannelFlags = (old & ~kOpt2Kind) | ch::Opt2OS | ch::Opt2Rinko;
    s.Optional.CorrectedValid = false;
    s.DeriveFlags();
    SaveAlso also;
    also.Files.push_back({".INI", options.Text(), true});
    FileResult saved = SaveFileSet(s, false, false, also);
    if (!saved) {
        st.Header.ChannelFlags = old;
        s.Optional.CorrectedValid = false;
        s.DeriveFlags();
    }
    return saved;
}

}  // namespace vx
