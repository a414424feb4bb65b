// main() of the widget tests: one QApplication on the offscreen platform for
// the whole test program, then GoogleTest. The machine-wide settings folders
// ($XDG_CONFIG_DIRS) are an empty folder of the run's own, so that nothing
// the machine or an earlier run left in /etc/xdg is read.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    // No display is needed; a caller may still choose another platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string machineDirs =
        (std::filesystem::temp_directory_path() / "vx800machineXXXXXX").string();
    if (mkdtemp(machineDirs.data()))
        setenv("XDG_CONFIG_DIRS", machineDirs.c_str(), 1);
    int status = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationDisplayName(QStringLiteral("Pelagon 800"));
        ::testing::InitGoogleTest(&argc, argv);
        status = RUN_ALL_TESTS();
    }
    std::error_code ec;
    std::filesystem::remove_all(machineDirs, ec);
    return status;
}
