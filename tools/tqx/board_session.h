// Board access for the tqx board commands: the library session, the control session, and the
// parsing and formatting of register values shared by every board subcommand.
#pragma once

#include "TQX09USB30/TQXControlMin.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tqx::tool {

inline constexpr uint32_t kNoDeviceId = 0xFFFFFFFF;

// Ends the command with "what: <the library's text of result>".
[[noreturn]] void failWith(uint32_t result, const std::string& what);
// failWith unless the result is success.
void check(uint32_t result, const std::string& what);
// The library's text of a result on one line.
std::string resultLine(uint32_t result);

std::string hex8(uint32_t value);
// Hexadecimal with or without 0x, as the Device Debug dialog reads its fields.
uint32_t parseHex(const std::string& text, const char* what);
// A hexadecimal byte (0..FF).
uint8_t parseByte(const std::string& text, const char* what);

// One register of the open board (hardware 0 of the library's list).
uint32_t readWord(uint32_t address, const std::string& what);
// The board kind, decoded from the identification registers as the control object decodes them.
int readControlKind();

// The library initialised for the command's lifetime; a board opened on request.
class BoardSession {
public:
    BoardSession();
    ~BoardSession();
    BoardSession(const BoardSession&) = delete;
    BoardSession& operator=(const BoardSession&) = delete;

    // Usable device ids; throws with the library's text when there is none. `all` receives every
    // listed id, unusable ones included.
    std::vector<uint32_t> enumerate(std::vector<uint32_t>* all = nullptr);
    // Opens the given device id, or the first usable board.
    uint32_t open(const std::optional<std::string>& deviceText);

private:
    bool open_ = false;
};

// A board control object with a board open, as the main program holds it.
class ControlSession {
public:
    explicit ControlSession(const std::optional<std::string>& deviceText);
    ~ControlSession();
    ControlSession(const ControlSession&) = delete;
    ControlSession& operator=(const ControlSession&) = delete;

    CTQXControlMin& operator*() const { return *control_; }
    CTQXControlMin* operator->() const { return control_; }
    uint32_t id() const { return id_; }

private:
    CTQXControlMin* control_;
    uint32_t id_ = kNoDeviceId;
};

} // namespace tqx::tool
