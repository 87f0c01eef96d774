// The board identification characters and the two ways the library turns them into a board kind.
#pragma once

#include <array>
#include <cstdint>

namespace tqx::board {

// The four identification registers 0x080000D0..0x080000DC as read (one character per register).
using IdentificationWords = std::array<uint32_t, 4>;

// The decoding used by the board status record, the enumeration filter and SetParam3: each whole
// register value is compared with the character code. Unknown: 0.
int decodeStatusBoardKind(const IdentificationWords& words);

// The decoding of the board control object (low bytes only). Unknown: -1.
int decodeControlBoardKind(const IdentificationWords& words);

// Board name of a control-object kind; "Unknown" for any other value.
const char* boardKindName(int kind);

// Kinds the enumeration accepts.
bool isSupportedStatusKind(int kind);

// Kinds with a MIPI CSI-2 or DSI link (2, 4, 5, 33, 34).
bool isMipiKind(int kind);

} // namespace tqx::board
