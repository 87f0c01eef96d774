// Finds and parses the JSON document in a tool's output (which may hold message lines as well).
#pragma once

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

namespace tqx::test {

// The document runs from the first line that opens an object or array to the next line that closes
// it at the top level (the tool prints its documents indented). A discarded value when there is none
// or it does not parse.
inline nlohmann::json jsonDocument(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    std::string text;
    char close = 0;
    while (std::getline(lines, line)) {
        if (close == 0 && (line == "{" || line == "[" || line == "{}" || line == "[]")) {
            if (line.size() == 2)
                return nlohmann::json::parse(line, nullptr, false);
            close = line == "{" ? '}' : ']';
        }
        if (close != 0) {
            text += line + "\n";
            if (line.size() == 1 && line[0] == close)
                return nlohmann::json::parse(text, nullptr, false);
        }
    }
    return nlohmann::json(nlohmann::json::value_t::discarded);
}

} // namespace tqx::test
