// Numbers typed into the dialogs: "." or "," as decimal separator.
#pragma once

#include <QString>
#include <optional>

namespace vx {

std::optional<double> NumberOfText(const QString& text);
// A whole number (digits only, surrounding blanks allowed).
std::optional<int> IntegerOfText(const QString& text);

}  // namespace vx
