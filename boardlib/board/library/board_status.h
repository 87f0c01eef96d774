// Reading the board status record (configuration, versions, identification, status bit).
#pragma once

#include "TQX09USB30/TQXBoardTypes.h"
#include "board/protocol/board_identity.h"

#include <cstdint>

namespace tqx::board {

// Reads the four identification registers (each a 4-byte register read).
uint32_t readIdentification(IdentificationWords& words);

} // namespace tqx::board
