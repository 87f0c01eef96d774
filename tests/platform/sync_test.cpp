// The auto-reset event and the cross-process file lock.
#include "temp_dir.h"
#include "tqx/platform/auto_reset_event.h"
#include "tqx/platform/file_lock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace tqx::platform {
namespace {

using namespace std::chrono_literals;

// set is a flag, not a counter: two sets release one wait, and a successful wait consumes the
// flag, so the next waitFor times out.
TEST(AutoResetEvent, OneSetReleasesOneWait) {
    AutoResetEvent event;
    EXPECT_FALSE(event.waitFor(1ms));
    event.set();
    event.set(); // not counted: still one release
    // A zero timeout still reports a flag that is already set.
    EXPECT_TRUE(event.waitFor(0ms));
    EXPECT_FALSE(event.waitFor(1ms));

    // The true argument starts the event set; reset clears it without any wait.
    AutoResetEvent initiallySet(true);
    initiallySet.reset();
    EXPECT_FALSE(initiallySet.waitFor(0ms));
}

// set may come before the thread reaches wait. The event keeps its flag until a wait consumes it,
// so wait returns in either order and the join cannot hang.
TEST(AutoResetEvent, WakesAWaitingThread) {
    AutoResetEvent event;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        event.wait();
        woke = true;
    });
    event.set();
    waiter.join();
    EXPECT_TRUE(woke);
}

// runtimeDirectory follows XDG_RUNTIME_DIR, and a FileLock creates its file there under the given
// name.
TEST(FileLock, SecondHolderWaitsUntilTheFirstUnlocks) {
    test::TempDir dir;
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    EXPECT_EQ(runtimeDirectory(), dir.path());

    FileLock first("TQX09UBS30_RES");
    FileLock second("TQX09UBS30_RES"); // its own open file: excluded like another process
    ASSERT_TRUE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    EXPECT_TRUE(std::filesystem::exists(dir / "TQX09UBS30_RES"));
    // first holds the lock from here until it unlocks below.
    ASSERT_FALSE(first.lock());

    std::atomic<bool> acquired{false};
    std::thread other([&] {
        EXPECT_FALSE(second.lock());
        acquired = true;
        EXPECT_FALSE(second.unlock());
    });
    // 50 ms give the other thread time to reach lock; acquired still false shows it is blocked
    // there.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(acquired);
    // Only this unlock lets the other thread's lock return, so the join after it can finish.
    EXPECT_FALSE(first.unlock());
    other.join();
    EXPECT_TRUE(acquired);
    ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace tqx::platform
