// A font of fixed pitch for layout tests: every character is as many
// pixels wide as the font has points, a row twice that.
#pragma once

#include <string_view>

#include "print/TextMeasure.h"

namespace vx::test {

class FixedPitch : public TextMeasure {
  public:
    explicit FixedPitch(int points = 10) : points_(points) {}
    void SetPointSize(int points) override { points_ = points; }
    int PointSize() const override { return points_; }
    int Width(std::string_view text) const override {
        int chars = 0;
        for (char c : text)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                ++chars;
        return chars * points_;
    }
    int RowHeight() const override { return 2 * points_; }

  private:
    int points_;
};

}  // namespace vx::test
