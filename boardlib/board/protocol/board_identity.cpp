// Decoding the board identification characters.
#include "board/protocol/board_identity.h"

namespace tqx::board {

// Each whole register value is compared with the character code, so a register with any bit set
// above the low byte never matches. Checks run in order and the first match wins: for example
// {'S','O',…} gives 9 here, while the control decoding gives 2. A first character 'I' or 'H'
// decides alone, and 'H' gives the same 0 as an unknown board.
int decodeStatusBoardKind(const IdentificationWords& words) {
    auto is = [&](std::size_t i, char ch) {
        return words[i] == static_cast<uint32_t>(static_cast<unsigned char>(ch));
    };
    if (is(0, 'T') && is(1, 'Q') && is(2, 'X'))
        return 3;
    if (is(0, 'S') && is(1, 'O'))
        return 9;
    if (is(0, 'I'))
        return 7;
    if (is(0, 'H'))
        return 0;
    if (is(0, 'O') && is(1, 'O'))
        return 3;
    if (is(0, 'P') && is(1, 'O') && is(2, 'K') && is(3, '2'))
        return 3;
    if (is(0, 'U') && is(1, 'O'))
        return 4;
    if (is(0, 'U') && is(1, 'P'))
        return 5;
    if (is(0, 'E') && is(1, 'O'))
        return 33;
    if (is(0, 'E') && is(1, 'P'))
        return 34;
    if (is(0, 'D') && is(1, 'O'))
        return 17;
    return 0;
}

// Only the low byte of the first two registers is used, so higher bits are ignored. 'P' alone
// gives 9 whatever follows, and 'o' is accepted like 'O' before 'O'. For example {'D','O'} gives
// 17, and {'X','O'} gives -1.
int decodeControlBoardKind(const IdentificationWords& words) {
    const char c0 = static_cast<char>(words[0] & 0xFF);
    const char c1 = static_cast<char>(words[1] & 0xFF);
    if (c0 == 'P')
        return 9;
    if ((c0 == 'O' || c0 == 'o') && c1 == 'O')
        return 3;
    if (c0 == 'D' && c1 == 'O')
        return 17;
    if (c0 == 'U' && c1 == 'O')
        return 4;
    if (c0 == 'U' && c1 == 'P')
        return 5;
    if (c0 == 'E' && c1 == 'O')
        return 33;
    if (c0 == 'E' && c1 == 'P')
        return 34;
    if (c0 == 'S' && c1 == 'O')
        return 2;
    return -1;
}

// Kinds 0 and 7, which only the status decoding produces, fall to "Unknown".
const char* boardKindName(int kind) {
    switch (kind) {
    case 2:
        return "TQX-03-MIPI";
    case 3:
        return "TQX-03";
    case 4:
        return "TQX-06";
    case 5:
        return "TQX-06 DSI";
    case 9:
        return "TQX-09";
    case 17:
        return "RWP-01";
    case 33:
        return "LZK-01";
    case 34:
        return "LZK-01 DSI";
    default:
        return "Unknown";
    }
}

// Kind 0, from an unknown or an 'H' board, is rejected, and so is 2, which only the control
// decoding yields.
bool isSupportedStatusKind(int kind) {
    switch (kind) {
    case 3:
    case 4:
    case 5:
    case 7:
    case 9:
    case 17:
    case 33:
    case 34:
        return true;
    default:
        return false;
    }
}

// Kinds 3 and 9 are not MIPI kinds.
bool isMipiKind(int kind) {
    return kind == 2 || kind == 4 || kind == 5 || kind == 33 || kind == 34;
}

} // namespace tqx::board
