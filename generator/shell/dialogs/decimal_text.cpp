// The dialogs' decimal conversion.
#include "decimal_text.h"

#include <cstdint>
#include <limits>

namespace tqx::shell {

int decimalValue(std::string_view text) {
    std::size_t i = 0;
    // Skips the same blanks as the C library's isspace in the "C" locale.
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // kLimit is 2147483648, the magnitude of INT_MIN; clamping while accumulating keeps long digit
    // strings from overflowing int64.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int>::max()} + 1;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit)
            value = kLimit;
    }
    // "-2147483648" and any larger magnitude give INT_MIN.
    if (negative)
        return static_cast<int>(-value);
    // Positive values clamp one lower: "2147483648" gives 2147483647.
    return static_cast<int>(value >= kLimit ? kLimit - 1 : value);
}

} // namespace tqx::shell
