// The slow-computer switch as the "Options" page edits it: the user's own
// value, the machine default, and the restart notice.
#include "data/FastPcChoice.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace vx {
namespace {

// Each test gets a fresh temporary folder and an empty in-memory user store. The machine path
// starts with folders that do not yet exist, so every test begins with no machine value and no
// user value.
class FastPc : public ::testing::Test {
  protected:
    // False both when the machine file cannot be opened and when it holds no FastPC key.
    bool MachineFast() {
        const auto m = OpenMachineSettings(machinePath);
        return m && m->ReadBool(kCompanySection, "FastPC", false);
    }
    // Reopens the machine file on every call so that a load made after a write sees the new
    // machine value and its writability.
    FastPcChoice Load() {
        const auto m = OpenMachineSettings(machinePath);
        return LoadFastPcChoice(user, m.get(), CanWriteMachineSettings(machinePath));
    }
    test::TempDir dir;
    std::string machinePath = dir / "etc/QXP/VxInstr.conf";
    MemorySettingsStore user;
};

// With nothing stored, the page adapts and follows the machine default. A machine FastPC of true
// turns Adapt off, which shows that Adapt is the inverse of FastPC. A user value then overrides
// the machine and unlocks the choice.
TEST_F(FastPc, ThePageShowsTheStoredChoice) {
    FastPcChoice c = Load();
    EXPECT_TRUE(c.Adapt);
    EXPECT_TRUE(c.Locked);
    EXPECT_TRUE(c.MachineWritable) << "the folders can be made";
    EXPECT_FALSE(c.ForMachine);

    ASSERT_TRUE(WriteMachineSwitch(machinePath, "FastPC", true));
    c = Load();
    EXPECT_FALSE(c.Adapt);
    EXPECT_TRUE(c.MachineFast);
    user.WriteBool(kCompanySection, "FastPC", false);
    c = Load();
    EXPECT_TRUE(c.Adapt) << "the user's own value wins";
    EXPECT_FALSE(c.Locked);
}

// The last argument is whether the program is already running fast. A notice is returned only when
// the committed choice differs from how the program runs now.
TEST_F(FastPc, TheUsersValueIsWrittenOnlyWhereItDiffersOrIsNotLocked) {
    FastPcChoice c = Load();
    c.Adapt = true;  // the machine default (FastPC false), locked: no value of one's own
    EXPECT_EQ(CommitFastPcChoice(c, user, machinePath, false), RestartNotice::None);
    EXPECT_FALSE(user.HasValue(kCompanySection, "FastPC"));

    c.Adapt = false;
    // Leaving the default stores FastPC true for this user; running slow, that asks for the
    // Unadapt notice.
    EXPECT_EQ(CommitFastPcChoice(c, user, machinePath, false), RestartNotice::Unadapt);
    EXPECT_TRUE(user.ReadBool(kCompanySection, "FastPC", false));

    c = Load();
    EXPECT_FALSE(c.Locked);
    c.Adapt = true;
    c.Locked = true;  // back to the machine default: the own value goes
    // Running fast, a return to adapting asks for the Adapt notice, and Locked removes the stored
    // user value.
    EXPECT_EQ(CommitFastPcChoice(c, user, machinePath, true), RestartNotice::Adapt);
    EXPECT_FALSE(user.HasValue(kCompanySection, "FastPC"));

    c = Load();
    c.Locked = false;  // the same as the machine, but one's own
    EXPECT_EQ(CommitFastPcChoice(c, user, machinePath, false), RestartNotice::None);
    EXPECT_TRUE(user.HasValue(kCompanySection, "FastPC"));
    EXPECT_FALSE(MachineFast());
}

// Committing for the machine writes the machine file and drops the user's own value, so the new
// machine default takes effect for this user as well.
TEST_F(FastPc, TheComputersDefaultReplacesTheUsersValue) {
    user.WriteBool(kCompanySection, "FastPC", false);
    FastPcChoice c = Load();
    c.Adapt = false;
    c.ForMachine = true;
    EXPECT_EQ(CommitFastPcChoice(c, user, machinePath, false), RestartNotice::Unadapt);
    EXPECT_TRUE(MachineFast());
    EXPECT_FALSE(user.HasValue(kCompanySection, "FastPC"));
    struct stat st {};
    ASSERT_EQ(::stat(machinePath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "everyone reads the machine default";
}

// Adapt false means running fast, which the program already does, so no restart is asked for.
TEST_F(FastPc, NoNoticeWhenTheProgramAlreadyRunsThatWay) {
    FastPcChoice c = Load();
    c.Adapt = false;
    EXPECT_EQ(CommitFastPcChoice(c, user, machinePath, /*runningFast=*/true), RestartNotice::None);
}

// When the machine file cannot be written, the commit still returns its notice and reports an
// error naming the blocking path. The choice is stored as the user's own value instead.
TEST_F(FastPc, AMachineFileThatCannotBeWrittenIsToldAndTheUserKeepsTheChoice) {
    test::WriteBytes(dir / "plain", "");
    const std::string blocked = dir / "plain/VxInstr.conf";  // under a file: never writable
    EXPECT_FALSE(CanWriteMachineSettings(blocked));
    FastPcChoice c = Load();
    c.MachineWritable = true;  // it was when the page showed
    c.ForMachine = true;
    c.Adapt = false;
    std::string error;
    EXPECT_EQ(CommitFastPcChoice(c, user, blocked, false, &error), RestartNotice::Unadapt);
    EXPECT_NE(error.find(dir / "plain"), std::string::npos) << error;
    EXPECT_TRUE(user.ReadBool(kCompanySection, "FastPC", false));
}

}  // namespace
}  // namespace vx
