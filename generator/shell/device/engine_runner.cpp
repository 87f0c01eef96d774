// EngineRunner: the thread that drives a playback engine.
#include "engine_runner.h"

#include <utility>

namespace tqx::shell {

EngineRunner::EngineRunner(QObject* owner) : QObject(owner), owner_(owner) {
    thread_.setObjectName(QStringLiteral("tqx-control"));
    // worker_ has no parent, which moveToThread requires; the destructor deletes it once the
    // thread has ended.
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    thread_.start();
}

EngineRunner::~EngineRunner() {
    // quit() ends the event loop after the running item, so queued work is dropped, and wait()
    // joins before worker_ is deleted.
    thread_.quit();
    thread_.wait();
    delete worker_; // its thread has ended: nothing else can reach it
}

void EngineRunner::post(std::function<void()> work, std::function<void()> done) {
    // pending_ is raised here and lowered in the owner-thread callback, so only the owner's thread
    // ever touches it.
    ++pending_;
    QMetaObject::invokeMethod(
        worker_,
        [this, work = std::move(work), done = std::move(done)]() mutable {
            work();
            // Queued to owner_: if the owner is destroyed first, Qt discards the call and `done`
            // never runs.
            QMetaObject::invokeMethod(
                owner_,
                [this, done = std::move(done)] {
                    --pending_;
                    if (done)
                        done();
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void EngineRunner::runAndWait(const std::function<void()>& work) {
    // The caller blocks until the worker has run `work`, which is why capturing it by reference
    // holds; calling this from the runner's own thread would deadlock.
    QMetaObject::invokeMethod(
        worker_, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

} // namespace tqx::shell
