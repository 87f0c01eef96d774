// 32-bit integer arithmetic of the timing derivations: products wrap as on the board's 32-bit words,
// reals truncate toward zero, and nothing is undefined behaviour.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tqx::editors {

constexpr int32_t add32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t sub32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t mul32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// Quotient truncated toward zero; a zero divisor (and INT32_MIN / -1) gives 0 instead of a trap.
constexpr int32_t div32(int32_t a, int32_t b) {
    if (b == 0 || (b == -1 && a == std::numeric_limits<int32_t>::min())) {
        return 0;
    }
    return a / b;
}
// A real truncated toward zero; NaN and values outside the 32-bit range give INT32_MIN, the value the
// processor's own conversion yields, so a nonsense input shows up as a nonsense number, not a crash.
inline int32_t trunc32(double x) {
    if (!(x > -2147483649.0 && x < 2147483648.0)) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(x);
}

} // namespace tqx::editors
