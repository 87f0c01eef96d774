// An auto-reset event: set() wakes exactly one waiter, or the next one if none waits.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tqx::platform {

// Thread-safe: every member may be called from any thread.
class AutoResetEvent {
public:
    explicit AutoResetEvent(bool initiallySet = false) : signalled_(initiallySet) {}

    void set() {
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        cv_.notify_one();
    }

    void reset() {
        std::lock_guard lock(mutex_);
        signalled_ = false;
    }

    void wait() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return signalled_; });
        signalled_ = false;
    }

    // True if the event was set within the time-out (and is now consumed).
    template <class Rep, class Period> bool waitFor(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lock(mutex_);
        if (!cv_.wait_for(lock, timeout, [this] { return signalled_; }))
            return false;
        signalled_ = false;
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_; // guarded by mutex_
};

} // namespace tqx::platform
