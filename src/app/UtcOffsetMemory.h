// The clock's offset from UTC the profile and open-data exports remember
// between runs: one offset for every export of the instrument's times.
#pragma once

#include <optional>
#include <string>

namespace vx {

class AppContext;

// The remembered offset as the dialogs show it ("+02:00"), or empty when
// none is remembered or the stored text is not an offset.
std::string RememberedUtcOffset(const AppContext& app);

// Remembers `minutes` (nothing: not known) in the settings; the caller
// flushes them.
void RememberUtcOffset(AppContext& app, std::optional<int> minutes);

}  // namespace vx
