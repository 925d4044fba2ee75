#include "windows/Timer.h"

#include <gtest/gtest.h>

namespace tarnix {
namespace {

// A window only for receiving timer messages.
class MessageWindow {
public:
    MessageWindow()
        : handle_(CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr)) {}
    ~MessageWindow() { DestroyWindow(handle_); }
    HWND Handle() const { return handle_; }

private:
    HWND handle_;
};

constexpr std::uint32_t LongestInterval = 4294967000u;  // 4294967 seconds

TEST(Timer, RestartsItsCountOnlyWhenTheIntervalChanges) {
    MessageWindow window;
    Timer timer(7, LongestInterval);
    timer.SetOwner(window.Handle());
    timer.SetEnabled(true);
    EXPECT_EQ(timer.Armed(), 2147483647u);
    // The first part of the long wait has passed.
    EXPECT_FALSE(timer.Elapsed());
    EXPECT_EQ(timer.Armed(), 2147483353u);

    timer.SetInterval(LongestInterval);  // the same: the count runs on
    EXPECT_EQ(timer.Armed(), 2147483353u);
    EXPECT_TRUE(timer.Elapsed());

    EXPECT_FALSE(timer.Elapsed());
    timer.SetInterval(LongestInterval - 1000);  // changed: counted afresh
    EXPECT_EQ(timer.Armed(), 2147483647u);
}

TEST(Timer, IgnoresTimerMessagesWhileDisabled) {
    MessageWindow window;
    Timer timer(7, 1000);
    timer.SetOwner(window.Handle());
    EXPECT_FALSE(timer.Elapsed());
    timer.SetEnabled(true);
    EXPECT_TRUE(timer.Elapsed());
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Elapsed());  // queued before the timer stopped
}

TEST(Timer, FiresThroughTheWindowsMessages) {
    MessageWindow window;
    Timer timer(7, 50);
    timer.SetOwner(window.Handle());
    timer.SetEnabled(true);
    MSG msg;
    ASSERT_NE(GetMessageA(&msg, window.Handle(), WM_TIMER, WM_TIMER), -1);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_TRUE(timer.Elapsed());
}

}  // namespace
}  // namespace tarnix
