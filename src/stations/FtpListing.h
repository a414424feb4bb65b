// FTP directory listings as text to entries, and the local places of the
// files a station mirror fetches. Pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DateTime.h"
#include "stations/StationTable.h"

namespace vx {

struct FtpEntry {
    std::string Name;
    bool IsDirectory = false;
    std::optional<TDateTime> Time;  // the modification time, when the listing gives it
    friend bool operator==(const FtpEntry&, const FtpEntry&) = default;
};

// A listing as some servers give "LIST /*": one section per directory,
// opened by a line "name:". Lines before the first section stay; inside a
// section only the line whose last character (blanks trimmed) is a lone "."
// stays, with the "." replaced by the section's name; all else is dropped.
std::vector<std::string> NormaliseListing(std::string_view listing);

// One line of a listing with details, in the Unix form
// ("drwxr-xr-x 2 user group 4096 Jan 05 12:30 name", or with a year in
// place of the time) or the DOS form ("01-05-25  12:30PM  <DIR>  name").
// `now` decides the year of a Unix time without one (the latest year that
// does not put it more than a day ahead). Nothing for lines that are no
// entry ("total 12") and for "." and "..".
std::optional<FtpEntry> ParseListingLine(std::string_view line, TDateTime now);

// A listing normalised and parsed.
std::vector<FtpEntry> ParseListing(std::string_view listing, TDateTime now);

// A remote name that may become one component of a local path: not empty,
// not "." or "..", without "/", "\" and control characters.
bool SafeNameComponent(std::string_view name);

// Where the mirror puts a remote file, below `root` (the station folder and
// prefix, ending without "/"); nothing when the remote names would lead
// anywhere else.
//   QMS2: root/20<first 4 of name>/name
//   T55 with a file time: root/<dir>/yyyymm/yyyymmddhhnn_<last 6 of name>
//   T55 without:          root/<dir>/20<first 4 of name>/name
// `remoteDir` is the name of the remote directory (its last component;
// empty at the top).
std::optional<std::string> MirrorLocalPath(const std::string& root, StationType type,
                                           std::string_view remoteDir, const FtpEntry& file);

// A file met on a walk: its absolute path on the server, the name of its
// directory (last component, empty at the top) and its listing entry.
struct MirrorFile {
    std::string RemotePath;
    std::string RemoteDir;
    FtpEntry Entry;
};

// The local places of all files of one walk, MirrorLocalPath for each. Where
// several remote files would get the same place (a T55 file keeps only the
// minute and the last 6 characters of its name), each of them gets a part
// that tells it apart: "_" + 8 hex digits of its remote path's hash before
// the extension of the local name. So none is left out, and each keeps its
// name from one walk to the next.
std::vector<std::optional<std::string>> MirrorLocalPaths(const std::string& root, StationType type,
                                                         const std::vector<MirrorFile>& files);

// The "yymmdd" cut-off of a mirror with `syncDays` > 0 (today − n days);
// empty for all files.
std::string MirrorCutOff(int syncDays, TDateTime today);

// "/" + a + "/" + b with every "//" reduced to "/".
std::string JoinRemote(std::string_view a, std::string_view b);

}  // namespace vx
