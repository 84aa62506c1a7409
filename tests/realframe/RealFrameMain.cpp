// The test program of the real frame: the X server, the window manager and a
// connection to them (for screenshots) come up once, before the first test,
// and go down after the last; listing the tests needs none of them.

#include "RealFrame.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

class RealFrameEnvironment final : public testing::Environment {
public:
    RealFrameEnvironment(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    void SetUp() override {
        QString why;
        if (!kaven::realframe::Desktop::Start(&why)) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            std::fflush(stderr);
            std::_Exit(1);
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
        application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }

    void TearDown() override {
        application_.reset();
        kaven::realframe::Desktop::Stop();
    }

private:
    int& argc_;
    char** argv_;
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new RealFrameEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}
