// EngineRunner: the one thread that drives a playback engine, so that Play's retries, Stop's waits and
// the tear-down's joins never hold up the user-interface thread.
#pragma once

#include <QObject>
#include <QThread>

#include <functional>

namespace tqx::shell {

// Thread contract: post(), runAndWait(), pending() and the destructor belong to the owner's
// (user-interface) thread. Work runs on the runner's thread in the order it was posted; `done` runs
// afterwards on the owner's thread, unless the owner is gone by then.
class EngineRunner : public QObject {
    Q_OBJECT
public:
    explicit EngineRunner(QObject* owner);
    // Ends the thread after the work that is running (work still queued is dropped).
    ~EngineRunner() override;

    void post(std::function<void()> work, std::function<void()> done = {});
    // Runs work after everything posted before it and returns when it is done.
    void runAndWait(const std::function<void()>& work);
    // Posted work whose `done` has not run yet.
    int pending() const { return pending_; }

private:
    QThread thread_;
    QObject* worker_ = nullptr; // lives on thread_
    QObject* owner_;
    int pending_ = 0;
};

} // namespace tqx::shell
