// The message log of the remote-control socket.
#include "message_log.h"

#include <utility>

namespace tqx::shell::remote {

void MessageLog::show(const generator::Message& message) {
    {
        // The lock covers only the deque; next_ runs after the scope closes, so a slow sink never
        // holds up take().
        const std::lock_guard lock(mutex_);
        // A full log drops its oldest entry first.
        if (kept_.size() == kKeptMessages)
            kept_.pop_front();
        kept_.push_back(message.caption + ": " + message.text);
    }
    next_.show(message);
}

std::deque<std::string> MessageLog::take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(kept_, {});
}

} // namespace tqx::shell::remote
