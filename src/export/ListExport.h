// The plain-text list of measurements: series lines, optional position
// lines, a heading line and one line per measurement ("Standard" layout), or
// fixed columns without series lines ("MSDOS" layout). Windows-1252, CR LF.
#pragma once

#include <string>
#include <vector>

#include "data/ChannelCatalogue.h"
#include "data/FileSet.h"
#include "processing/SeriesQc.h"
#include "text/ExportFormat.h"

namespace vx {

struct ListOptions {
    bool Msdos = false;
    // Record indices when Series < 1, measurement numbers when Series >= 1.
    int First = 0, Last = -1;
    bool WithUD = false;  // the down/up-cast column (only with Series >= 0)
    int Series = -1;      // -1: all series
    char Separator = ';';
    bool IncludeGps = false;  // the "Include GPS position" choice
    // The TEOS-10 columns (SA, CT, sigma0, N2) after the others, in the
    // standard layout only; a line says when SA = SR for want of a position.
    bool Teos10 = false;
    // Quality flags after the others, in the standard layout only: a column
    // "QF:salinity" and so on per channel the file has, then "QF:worst"
    // (1 pass, 2 not evaluated, 3 suspect, 4 fail, 9 missing), found with
    // the thresholds and the flags set by hand kept beside the set.
    bool QcFlags = false;
    // Leaves out the measurements "Hide flagged samples" hides: those whose
    // worst flag is suspect or fail (in either layout).
    bool HideFlagged = false;
    // The flags to write and hide by when the caller has them (the rows of
    // a binned set take theirs from the samples they were made from);
    // without them the tests run as for QcFlags.
    const std::vector<SeriesQc>* Qc = nullptr;
};

// The list as the bytes of the file.
std::string ListText(Session& s, const ChannelCatalogue& cat, const ListOptions& o,
                     const ExportFormat& f);
// Writes the list; on failure nothing is left at `file` (an older file
// there stays as it was) and the error names the file.
FileResult WriteList(Session& s, const ChannelCatalogue& cat, const std::string& file,
                     const ListOptions& o, const ExportFormat& f);

// Degree-minute text of a latitude ("NS") or longitude ("EW"), e.g.
// "59° 12.3456' N" (UTF-8 here; the list writes it as Windows-1252).
std::string DegreeMinuteText(double x, const char* letters, char decimalSeparator);

}  // namespace vx
