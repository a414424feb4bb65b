// The cast-parts dialog without its widgets: for each series the four
// boundaries detection proposes, the measurement numbers the user types in
// their place (an empty field keeps the proposal), the minimum descent
// rate, and what the parts then are. OK keeps the typed boundaries in
// NAME.CST.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "data/FileSet.h"
#include "processing/CastFile.h"

namespace vx {

inline constexpr const char* kCastPartsCaption = "Cast parts";
// The four boundaries in the order of CastBoundaries.
inline constexpr std::array<const char*, 4> kBoundaryCaptions = {
    "In water from", "Down-cast from", "Up-cast from", "In air again from"};

class CastPartsForm {
  public:
    // The open set's series and its NAME.CST.
    explicit CastPartsForm(const Session& s);

    const std::vector<int>& Series() const { return series_; }
    int Chosen() const { return chosen_; }
    void Choose(int series);

    // The proposed boundaries of the chosen series, as text ("" for none).
    std::array<std::string, 4> Proposed() const;
    // The typed boundaries of the chosen series ("": the proposal).
    const std::array<std::string, 4>& Fields() const;
    void SetField(int k, std::string text);
    const std::string& MinDescentText() const { return minDescent_; }
    void SetMinDescentText(std::string text) { minDescent_ = std::move(text); }
    std::string DefaultMinDescentText() const;

    // The parts of the chosen series with the fields as they stand, in
    // words; or what is wrong with them.
    std::string Summary() const;
    // Every series' fields can be used.
    bool Valid() const;
    // Writes NAME.CST (removed when nothing is set).
    FileResult Ok();

  private:
    std::optional<CastOptions> Options(std::string& error) const;
    std::optional<CastBoundaries> Boundaries(int series, std::string& error) const;

    const Session& s_;
    std::vector<int> series_;
    int chosen_ = 0;
    std::map<int, std::array<std::string, 4>> fields_;
    std::string minDescent_;
};

}  // namespace vx
