// The build mark compiled both ways in every build, so that the special
// build's side of the switch is built and tested even where the option is off.
#include <gtest/gtest.h>

#include "app/BuildInfo.h"

TEST(BuildInfo, TheBuildMarkFollowsTheSwitchItIsCompiledWith) {
    EXPECT_EQ(vx::IsSpecialBuild(), SPECIAL_EXPECTED != 0);
}
