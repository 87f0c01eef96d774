// Handles one remote-control message or copy-data block: the common checks, then the operation.
#pragma once

#include "remote_target.h"

#include <cstdint>
#include <span>

namespace tqx::shell::remote {

// A numbered message. Unknown numbers do nothing and answer 0.
int64_t handleMessage(RemoteTarget& target, uint32_t message, uint32_t wParam, int32_t lParam);

// A copy-data block: code and its bytes. Unknown codes, and blocks that are malformed for their code
// (a path without its terminating zero, a file format of other than 28 bytes), do nothing and answer 0.
int64_t handleCopyData(RemoteTarget& target, uint32_t code, std::span<const uint8_t> data);

} // namespace tqx::shell::remote
