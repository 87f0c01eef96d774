// Keeps the messages the program shows, so a remote client can read them, and passes them on.
#pragma once

#include "message_sink.h"

#include <deque>
#include <mutex>
#include <string>

namespace tqx::shell::remote {

// Thread contract: show() and take() may be called from any thread.
class MessageLog final : public generator::MessageSink {
public:
    // Messages kept until a client reads them; older ones are dropped first.
    static constexpr std::size_t kKeptMessages = 64;

    // next: where the messages go as well (message boxes, or stderr for a hidden program).
    explicit MessageLog(generator::MessageSink& next) : next_(next) {}

    void show(const generator::Message& message) override;
    // The messages shown since the last take(), oldest first, each "caption: text", and forgets them.
    std::deque<std::string> take();

private:
    generator::MessageSink& next_;
    std::mutex mutex_;
    std::deque<std::string> kept_;
};

} // namespace tqx::shell::remote
