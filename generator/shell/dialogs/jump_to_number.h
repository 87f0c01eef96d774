// The Jump To dialog's frame number without widgets.
#pragma once

#include <string_view>

namespace tqx::shell {

struct JumpNumber {
    int frame = 1;        // frame number to go to, counted from 1
    bool rewrite = false; // the edit must show `frame` instead of what was typed
};

// The frame number typed into the edit, limited to 1 .. total (a total below 1 counts as 1).
JumpNumber jumpNumber(std::string_view text, int total);

} // namespace tqx::shell
