/*
 * Reads and writes the remembered UTC offset, passing the stored text through ParseUtcOffset so
 * text that does not parse reads as no offset. An unknown offset is written as an empty field.
 */
#include "app/UtcOffsetMemory.h"

#include "app/AppContext.h"
#include "text/UtcOffsetText.h"

namespace vx {

std::string RememberedUtcOffset(const AppContext& app) {
    const std::optional<int> offset = ParseUtcOffset(app.Values.OpenDataUtcOffset);
    return offset ? UtcOffsetField(*offset) : std::string();
}

void RememberUtcOffset(AppContext& app, std::optional<int> minutes) {
    app.Values.OpenDataUtcOffset = minutes ? UtcOffsetField(*minutes) : std::string();
    app.Settings->WriteString("Settings", "OpenDataUtcOffset", app.Values.OpenDataUtcOffset);
}

}  // namespace vx
