// The decimal conversion the dialogs apply to their edits.
#pragma once

#include <string_view>

namespace tqx::shell {

// Like the C library's decimal conversion: leading blanks, an optional sign, then digits up to the first
// other character. Text that does not start with a number gives 0; values beyond the int range are
// limited to it.
int decimalValue(std::string_view text);

} // namespace tqx::shell
