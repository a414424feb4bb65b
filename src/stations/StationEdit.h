// The checks an added or edited station entry passes before it is taken,
// and the values a new entry starts with.
#pragma once

#include <string>

#include "stations/StationTable.h"

namespace vx {

namespace stationmsg {
inline constexpr const char* kNameEmpty = "Skriv inn stasjonsnavn.";
inline constexpr const char* kNameTaken =
    "Stasjonsnavnet finnes fra f\u00F8r. Skriv inn nytt stasjonsnavn.";
inline constexpr const char* kTwoReferences =
    "Det kan bare defineres en Referansestasjon.\r\nSl\u00E5 av referansemerket p\u00E5 den "
    "andre stasjonen f\u00F8r du setter denne til referanse.";
inline constexpr const char* kNoReference =
    "Det er ikke definert noen referansestasjon.\r\nHusk \u00E5 merke en stasjon som referanse.";
inline constexpr const char* kNameControl =
    "The station name must not hold control characters (such as a line break).";
}  // namespace stationmsg

struct EditVerdict {
    bool Accepted = false;
    std::string Error;  // shown as an error box; with Accepted the entry is taken all the same
};

// `index`: the entry being edited, or -1 for a new one. A name with a
// control character is refused (it would break the list and the graph's
// labels). The entry's relation is checked against all others.
EditVerdict CheckStationEntry(const StationTable& table, int index, const StationStoredRecord& entry);

// A new entry as it is appended: version 2, never read, next read now
// (never for a slave); the folder ends with "/".
StationStoredRecord NewStationEntry(StationStoredRecord fromEditor, TDateTime now);

// An edited entry: `before` is the stored part it replaces. A change of
// "Active" makes it due now; a slave is never due by time.
StationStoredRecord EditedStationEntry(const StationStoredRecord& before, StationStoredRecord fromEditor, TDateTime now);

}  // namespace vx
