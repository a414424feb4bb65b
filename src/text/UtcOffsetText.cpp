#include "text/UtcOffsetText.h"

#include <cstdio>

namespace vx {

std::string UtcOffsetField(int minutes) {
    char text[16];
    const int a = minutes < 0 ? -minutes : minutes;
    std::snprintf(text, sizeof text, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60, a % 60);
    return text;
}

std::string UtcOffsetText(int minutes) {
    return "UTC" + UtcOffsetField(minutes);
}

}  // namespace vx
