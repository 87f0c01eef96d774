// JSON output of the tqx commands: each --json document is built as a value and printed once.
#pragma once

#include <nlohmann/json.hpp>

namespace tqx::tool {

// Keys keep the order in which a command adds them.
using Json = nlohmann::ordered_json;

// Prints the document with two-space indentation and a final line break on stdout. Text that is not
// UTF-8 (a file name may hold any bytes) is printed with U+FFFD in place of the bytes it cannot carry.
void printJson(const Json& document);

} // namespace tqx::tool
