// The one main() of every test binary. Widget tests need a QApplication, and test
// discovery runs the binaries without a display, so the offscreen platform is the
// default unless the caller set QT_QPA_PLATFORM.
#include <gtest/gtest.h>
#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
