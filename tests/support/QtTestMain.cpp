// main() of the widget tests: one QApplication on the offscreen platform for
// the whole test program, then GoogleTest.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    // No display is needed; a caller may still choose another platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Pelagon 800"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
