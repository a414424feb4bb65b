// A table of the table page as plain text, as vx800 tables prints it and
// vx800 process writes it.
#pragma once

#include <string>

#include "views/TableRows.h"

namespace vx {

// The heading line and every row of the table, each column right-aligned
// to the widest of its width, heading and cells, columns two blanks apart.
std::string TableText(TableRows& rows);

}  // namespace vx
