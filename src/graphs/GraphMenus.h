// The graph commands as the menus, the toolbar and the window caption show
// them for the open file.
#pragma once

#include <string>
#include <string_view>

#include "data/Session.h"
#include "graphs/GraphState.h"

namespace vx {

struct GraphMenuItem {
    std::string Caption;
    std::string Hint;  // empty: none
    bool Visible = true;
    bool Enabled = true;
};

// One graph item of the "&Time" or "&Depth" submenu (the popup menu lists
// the same items with the mode kept). Salinity and conductivity items need
// salinity or conductivity, the T-S diagram also temperature; depth graphs
// are disabled for instruments whose pressure channel records air pressure,
// whose kind-0 items then read "&Temperature / Air pressure".
// The TEOS-10 items show only while the TEOS-10 option (`teos10`) is on.
GraphMenuItem GraphMenuItemFor(GraphMode mode, GraphKind kind, const Session& s,
                               bool teos10 = false);
// The kind-0 item of the popup menu (its hint names no mode).
GraphMenuItem PopupSalinityItem(const Session& s);

// The toolbar's depth-graph button: the T-S diagram falls back to kind 0
// when the file lacks salinity or temperature.
GraphKind KindForDepthButton(GraphKind kind, const Session& s);

// What the graph page says when the file has none of the channels of a
// graph kind ("This file has no optional sensor 2 channel.").
std::string NoChannelNote(GraphKind kind);

// "program - instrument text - NAME.VX8" with a file open, else the program name.
std::string WindowCaption(std::string_view program, const Session& s);

}  // namespace vx
