// A hand-made file of two series of three measurements each, with oxygen
// and positions, small enough to state every cell of the list.
#pragma once

#include "data/ChannelCatalogue.h"
#include "data/Session.h"

namespace vx::test {

struct SmallFile {
    Session s;
    ChannelCatalogue cat;
    SmallFile();
};

}  // namespace vx::test
