// The ASVP header dialog ("Enter header info") without its widgets: what it
// shows for the current series, and what its OK makes of the typed text.
#pragma once

#include <optional>
#include <string>

#include "data/Session.h"
#include "export/ProfileFormats.h"

namespace vx {

inline constexpr const char* kAsvpCaption = "Enter header info";
inline constexpr const char* kInvalidLatitude = "Invalid data in latitude.";
inline constexpr const char* kInvalidLongitude = "Invalid data in longitude.";
inline constexpr const char* kInvalidRadius = "Invalid data in radii.";
inline constexpr const char* kValidToBeforeFrom = "Valid-to is before Valid-from.";

struct AsvpForm {
    std::string Lat, LatLetter = "N";  // |latitude| with 6 decimals, or empty
    std::string Lon, LonLetter = "E";  // |longitude| with 6 decimals, or empty
    std::string Radius = "0";
    bool ValidEnabled = false;
    TDateTime ValidFrom = 0, ValidTo = 0;  // preset to now and now + 12 hours
};

// The preset: the start position of the current series (letters N/S and
// E/W by sign), else `fix` (a GPS position) when given, else empty fields.
AsvpForm AsvpFormFor(const Session& s, TDateTime now,
                     const std::optional<GeoPosition>& fix = std::nullopt);

// Whether the form was left without a position: both fields empty would
// write 0 and 0, a place in the Gulf of Guinea, without anyone saying so.
bool AsvpFormLacksPosition(const AsvpForm& form);
inline constexpr const char* kAsvpNoPosition =
    "No position for the profile: enter its latitude and longitude.";

enum class AsvpField { None, Lat, Lon, Radius, ValidTo };
struct AsvpCheck {
    std::optional<AsvpHeader> Header;   // set when the form is good
    AsvpField Field = AsvpField::None;  // the field to go back to
    std::string Message;                // the error box's text
};
// OK: in latitude, longitude and radius the first "," reads as "."; an
// empty field is 0; a latitude with the letter S and a longitude with the
// letter W are negative; the radius is taken as a whole number.
AsvpCheck CheckAsvpForm(const AsvpForm& form);

}  // namespace vx
