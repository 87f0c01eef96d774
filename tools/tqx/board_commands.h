// The tqx board subcommands: what they parse into and the function each runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tqx::tool {

// What the board subcommands parse into; shared by their callbacks.
struct BoardOptions {
    std::optional<std::string> device;
    bool json = false;
    std::string address;
    std::string value;
    std::string blockOrAddress;
    std::string slave;
    std::string reg;
    uint32_t length = 0;
    bool reg16 = false;
    std::vector<std::string> bytes;
    std::string timingFile;
    int32_t pictureType = 2;
    int32_t swap = 0;
    std::string flags = "0";
};

// board_inspect.cpp
void listBoards(const BoardOptions& options);
void showStatus(const BoardOptions& options);
void showInfo(const BoardOptions& options);

// board_access.cpp
void readRegister(const BoardOptions& options);
void writeRegister(const BoardOptions& options);
void dumpBlock(const BoardOptions& options);
void readSerial(const BoardOptions& options);
void writeSerial(const BoardOptions& options);
// The register block names `dump` accepts, comma-separated.
std::string registerBlockNames();

// board_program.cpp: SetOutputParam, then the clock lookup and ConfigurePll.
void programBoard(const BoardOptions& options);

} // namespace tqx::tool
