// The sound-velocity profile formats of the output chooser: eight fixed
// file formats of echo sounders, sonars and positioning systems, then the
// ten sonar sentence formats, one sentence per point (a single datagram
// for "Kongsberg.S01").
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "export/ProfileBuild.h"
#include "text/SonarSentences.h"

namespace vx {

inline constexpr int kFixedProfileFormats = 8;
inline constexpr int kProfileFormatCount = kFixedProfileFormats + kSonarFormatCount;
namespace profile {
inline constexpr int Dct = 0, Asvp = 1, AsvpSis = 2, Ssp = 3, Usr = 4, Tide = 5, Pro = 6, Cdt = 7;
inline constexpr int FirstSentence = 8;
inline constexpr int S01Block = FirstSentence + sonar::KongsbergS01;
}  // namespace profile

// The chooser's list text, and the save dialog's filter, title and the
// extension a name without one gets.
struct ProfileFormatInfo {
    std::string ListText;
    std::string Filter;
    std::string Title;
    std::string Extension;
};
// Index 0..17; an index outside gives the first.
ProfileFormatInfo ProfileFormatOf(int index);
bool IsAsvpFormat(int index);

// Whether a format holds one cast for a receiver that takes one profile per
// file or datagram: every fixed format but the tide file, and the
// Kongsberg.S01 datagram. These write the down-cast (the up-cast when that
// is selected) whatever content is chosen, depths strictly increasing as
// written: a point whose depth reads the same as the one before is left out.
bool WritesOneCast(int format);

// The points of the selection that `format` writes with the content chosen.
std::vector<ProfilePoint> ProfilePointsOf(Session& s, int format, ProfileContent content);

// The header line of the two ASVP formats (the "Enter header info" dialog).
struct AsvpHeader {
    double Lat = 0, Lon = 0;  // decimal degrees, south and west negative
    int Radius = 0;           // metres
    bool ValidEnabled = false;
    TDateTime ValidFrom = 0, ValidTo = 0;
};

struct ProfileOptions {
    int Format = 0;
    AsvpHeader Asvp;
    bool VxHeading = true;  // the ".DCT" writes its own header, else the fixed one
    bool Averages = true;   // the averages display: the ".pro" names mean T and S
    SonarContext Sentence;  // the sentence formats: clock and ids
    // The position the Kongsberg datagrams carry when the series has none
    // (a GPS fix, or one the user gave).
    std::optional<GeoPosition> Position;
    // The instrument clock's offset from UTC in minutes (east positive):
    // the times written are taken back to UTC, unless the series was
    // recorded in UTC (AppliedUtcOffset). 0: written as recorded.
    int UtcOffsetMinutes = 0;
};

// The output in the pieces it is sent in over the auxiliary link, each one
// transmission (lines with their CR LF; a datagram whole). A file holds
// their concatenation. The profile belongs to the current series and its
// selection; a format of one cast leaves out every point that is not
// deeper, as written, than the one before.
std::vector<std::string> ProfileOutput(Session& s, const ChannelCatalogue& cat,
                                       const ProfileOptions& o,
                                       const std::vector<ProfilePoint>& points);
// The rows `format` writes of `points`: for a format of one cast, the
// points whose depth, as written, is deeper than the row before.
std::vector<ProfilePoint> RowsAsWritten(const ChannelCatalogue& cat, int format,
                                        const std::vector<ProfilePoint>& points);
std::string Concatenated(const std::vector<std::string>& pieces);

// The name of the set's main file without directory, as the headers name it.
std::string SetFileName(const Session& s);

}  // namespace vx
