// The widget tests' main: one QApplication for every test, made only when
// tests run (listing them needs no display).
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

namespace {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    QtApplicationEnvironment(int& argc, char** argv) : argc_(argc), argv_(argv) {}

    void SetUp() override {
        app_ = std::make_unique<QApplication>(argc_, argv_);
        // Tests close many windows; none of them may end the application.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { app_.reset(); }

private:
    int& argc_;
    char** argv_;
    std::unique_ptr<QApplication> app_;
};

}  // namespace

int main(int argc, char** argv) {
    // Never open windows on the developer's desktop unless asked to.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    static int appArgc = argc;
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment(appArgc, argv));
    return RUN_ALL_TESTS();
}
