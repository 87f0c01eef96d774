// Printing of the tqx commands' JSON documents.
#include "json_output.h"

#include <cstdio>

namespace tqx::tool {

void printJson(const Json& document) {
    const std::string text = document.dump(2, ' ', false, Json::error_handler_t::replace);
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
}

} // namespace tqx::tool
