// How wide a text is in the printer font at a given size. The page layout
// asks this of the printer's font metrics; its tests of a font of fixed
// pitch.
#pragma once

#include <string_view>

namespace vx {

class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    virtual void SetPointSize(int points) = 0;
    virtual int PointSize() const = 0;
    // Printer pixels of a UTF-8 text.
    virtual int Width(std::string_view text) const = 0;
    // The row height: the text height of "Hy".
    virtual int RowHeight() const = 0;
};

}  // namespace vx
