// Conversion of measurement file sets of versions 1..11 to the current one.
#pragma once

#include "FileSet.h"

namespace vx {

// Rewrites the main file in the current layout, keeping the old one under its
// backup name. For versions 1 and 2 the records stay in the store
// (`inMemory` true) and the whole set has been saved; for the others only the
// main, series-line and optional-channel files were rewritten and the caller
// reads the set anew. On failure nothing on disk has changed.
FileResult ConvertOldFileSet(Session& s, bool& inMemory);

}  // namespace vx
