// The board kinds by name, in the order the suite lists them.
#pragma once

#include "TQX09USB30/TQXSettingInfo.h"

#include <array>
#include <string_view>

namespace tqx::timing {

inline constexpr std::array kBoardKinds = {eBoardType_TQX03MIPI, eBoardType_TQX03,   eBoardType_TQX06,
                                           eBoardType_TQX06DSI,  eBoardType_TQX09,   eBoardType_RWP01,
                                           eBoardType_LZK01,     eBoardType_LZK01DSI};

// "TQX-03-MIPI", "TQX-03", ..., or "Unknown" for any other code.
constexpr std::string_view boardTypeName(int kind) {
    switch (kind) {
    case eBoardType_TQX03MIPI:
        return "TQX-03-MIPI";
    case eBoardType_TQX03:
        return "TQX-03";
    case eBoardType_TQX06:
        return "TQX-06";
    case eBoardType_TQX06DSI:
        return "TQX-06 DSI";
    case eBoardType_TQX09:
        return "TQX-09";
    case eBoardType_RWP01:
        return "RWP-01";
    case eBoardType_LZK01:
        return "LZK-01";
    case eBoardType_LZK01DSI:
        return "LZK-01 DSI";
    default:
        return "Unknown";
    }
}

} // namespace tqx::timing
