#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Once a test has run the message loop, destroying the last loaded window
// posts the quit request, as it does in the program. A quit request left in
// the queue would end the next test's modal loops (a colour dialog, a
// message box) at once, so every test starts with none.
class DropQuitRequests : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new DropQuitRequests);
    return RUN_ALL_TESTS();
}
