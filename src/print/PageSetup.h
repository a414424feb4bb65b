// The page setup's values and rules, without its dialog: the four margins
// in centimetres on the portrait sheet and the two graph options, the spin
// steps, the field labels by orientation, and how they are stored.
#pragma once

#include <array>
#include <string>

#include "data/AppSettings.h"
#include "data/SettingsStore.h"

namespace vx {

struct PageSetupValues {
    // Centimetres, in the order left, right, top, bottom of the portrait sheet.
    std::array<double, 4> Margins{1, 1, 1, 1};
    bool GraphPortrait = false;
    bool GraphSingle = false;
};

PageSetupValues PageSetupOf(const AppSettings& settings);
void ApplyPageSetup(const PageSetupValues& v, AppSettings& settings);

// A spin button: 0.5 cm up (`direction` 1) or down (-1), rounded to the
// nearest 0.5 and never below the printer's strip on that side.
double StepMargin(double cm, int direction, double stripCm);

// The labels of the left, right, top and bottom fields: in landscape the
// margins keep their sheet sides, so they sit on other edges of the page.
std::array<const char*, 4> MarginLabels(bool landscape);

// "1.5": centimetres with one decimal.
std::string MarginText(double cm);
// The fields that read as a number of centimetres (not negative) replace
// their margins; the others keep theirs.
std::array<double, 4> MarginsFromFields(const std::array<std::string, 4>& fields,
                                        const std::array<double, 4>& current);

// Margins/Left, Right, Top, Bottom as text with one decimal and
// Settings/GraphPortrait, GraphSingle.
void StorePageSetup(const PageSetupValues& v, SettingsStore& store);

}  // namespace vx
