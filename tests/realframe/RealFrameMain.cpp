// The test program of the real frame: the X server, the window manager and a
// connection to them (for screenshots) come up once, before the first test,
// and go down after the last; listing the tests needs none of them.

#include "RealFrame.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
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
    // The desktop of this run (see Desktop): --window-manager=NAME,
    // --screen=WIDTHxHEIGHT, --scale=FACTOR, as the environment would give it.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        for (const auto& [option, variable] :
             {std::pair{"--window-manager=", "KAVEN_REALFRAME_WM"},
              std::pair{"--screen=", "KAVEN_REALFRAME_SCREEN"}, std::pair{"--scale=", "KAVEN_REALFRAME_SCALE"}}) {
            if (argument.rfind(option, 0) == 0) {
                qputenv(variable, QByteArray::fromStdString(argument.substr(std::strlen(option))));
            }
        }
    }
    // Texts the program writes to its standard error in one known locale.
    if (qEnvironmentVariableIsEmpty("LC_ALL")) {
        qputenv("LC_ALL", "C.UTF-8");
    }
    testing::AddGlobalTestEnvironment(new RealFrameEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}
