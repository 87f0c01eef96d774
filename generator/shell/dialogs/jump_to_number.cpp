// The Jump To dialog's clamping of the typed frame number.
#include "jump_to_number.h"

#include "decimal_text.h"

#include <algorithm>

namespace tqx::shell {

JumpNumber jumpNumber(std::string_view text, int total) {
    const int last = std::max(total, 1);
    const int typed = decimalValue(text);
    if (typed <= 0)
        return {1, true};
    if (typed > last)
        return {last, true};
    return {typed, false};
}

} // namespace tqx::shell
