// tqx board read, write, dump, i2c-read and i2c-write: register, memory and serial-bus access.
#include "board_commands.h"
#include "board_session.h"
#include "json_output.h"
#include "register_debug.h"

#include "TQX09USB30/TQXUSB30.h"

#include <array>
#include <cstdio>

namespace tqx::tool {

namespace {

using tqx::playback::kRegisterBlocks;
// A dump always covers this many words, one register block's worth, whether it reads a named block
// or raw memory.
constexpr uint32_t kDumpWords = tqx::playback::kRegisterBlockWords;

// Puts four words on each line, every word preceded by a space; trailing spaces and newlines are
// then stripped and one newline added, so an empty list gives just "\n".
std::string dumpText(const std::vector<uint32_t>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += " " + hex8(words[i]);
        if (i % 4 == 3)
            text += "\n";
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text + "\n";
}

// Each word becomes a string such as "0x000000FF".
Json jsonWords(const std::vector<uint32_t>& words) {
    Json list = Json::array();
    for (const uint32_t word : words)
        list.push_back("0x" + hex8(word));
    return list;
}

// Upper-case two-digit bytes separated by single spaces, so {0x0A, 0xFF} gives "0A FF" and an
// empty list gives an empty string.
std::string hexBytes(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char item[8];
        std::snprintf(item, sizeof item, "%s%02X", i ? " " : "", bytes[i]);
        text += item;
    }
    return text;
}

// Each byte becomes a string such as "0x0A".
Json jsonBytes(const std::vector<uint8_t>& bytes) {
    Json list = Json::array();
    for (const uint8_t byte : bytes) {
        char item[8];
        std::snprintf(item, sizeof item, "0x%02X", byte);
        list.push_back(item);
    }
    return list;
}

// A block name reads its 32 registers one by one; an address reads 32 words of memory at once.
std::vector<uint32_t> dumpWords(const std::string& what, uint32_t& base) {
    // Block names are tried before the text is parsed as hex, so any text equal to a block key
    // always dumps that block.
    for (const tqx::playback::RegisterBlock& block : kRegisterBlocks) {
        if (what == block.key) {
            base = block.base;
            std::vector<uint32_t> words;
            for (uint32_t i = 0; i < kDumpWords; ++i)
                words.push_back(readWord(base + 4 * i, "reading register 0x" + hex8(base + 4 * i)));
            return words;
        }
    }
    // base is set before the read so the caller can report the address; text that is neither a
    // block key nor valid hex throws here.
    base = parseHex(what, "block name or address");
    std::vector<uint32_t> words(kDumpWords);
    // The memory read fills the vector in one call, which is why it is sized to kDumpWords
    // beforehand.
    check(TQXUSB30_ReadMem(0, base, kDumpWords, words.data()), "reading memory at 0x" + hex8(base));
    return words;
}

} // namespace

// Returns an empty string when there are no blocks.
std::string registerBlockNames() {
    std::string names;
    for (const tqx::playback::RegisterBlock& block : kRegisterBlocks)
        names += std::string(names.empty() ? "" : ", ") + block.key;
    return names;
}

// The address is parsed before the board is opened, so bad input fails without touching the board;
// the value is printed as eight hex digits.
void readRegister(const BoardOptions& options) {
    const uint32_t where = parseHex(options.address, "address");
    BoardSession session;
    session.open(options.device);
    const uint32_t word = readWord(where, "reading register 0x" + hex8(where));
    if (options.json)
        printJson(Json{{"address", "0x" + hex8(where)}, {"value", "0x" + hex8(word)}});
    else
        std::printf("%08X\n", word);
}

void writeRegister(const BoardOptions& options) {
    const uint32_t where = parseHex(options.address, "address");
    const uint32_t word = parseHex(options.value, "value");
    BoardSession session;
    session.open(options.device);
    // Prints nothing on success; a failing write throws with the address.
    check(TQXUSB30_WriteReg(0, where, 4, word), "writing register 0x" + hex8(where));
}

void dumpBlock(const BoardOptions& options) {
    BoardSession session;
    session.open(options.device);
    uint32_t base = 0;
    const std::vector<uint32_t> words = dumpWords(options.blockOrAddress, base);
    if (options.json)
        printJson(Json{{"address", "0x" + hex8(base)}, {"words", jsonWords(words)}});
    else
        std::printf("%s", dumpText(words).c_str());
}

// The buffer holds options.length bytes; reg16 is passed to the library as 1 or 0.
void readSerial(const BoardOptions& options) {
    const uint8_t address7 = parseByte(options.slave, "slave address");
    const uint32_t number = parseHex(options.reg, "register");
    BoardSession session;
    session.open(options.device);
    std::vector<uint8_t> data(options.length);
    check(TQXUSB30_I2CBlockRead(address7, number, options.length, data.data(), options.reg16 ? 1 : 0),
          "I2C read");
    if (options.json) {
        char slave[8];
        char reg[16];
        std::snprintf(slave, sizeof slave, "0x%02X", address7);
        // The register is printed without padding, so 0x1A stays "0x1A".
        std::snprintf(reg, sizeof reg, "0x%X", number);
        printJson(Json{{"slave", slave}, {"register", reg}, {"bytes", jsonBytes(data)}});
    } else {
        std::printf("%s\n", hexBytes(data).c_str());
    }
}

void writeSerial(const BoardOptions& options) {
    const uint8_t address7 = parseByte(options.slave, "slave address");
    const uint32_t number = parseHex(options.reg, "register");
    // Every data byte is parsed before the session opens, so one bad or over-range byte fails
    // before any board access.
    std::vector<uint8_t> data;
    for (const std::string& b : options.bytes)
        data.push_back(parseByte(b, "data byte"));
    BoardSession session;
    session.open(options.device);
    check(TQXUSB30_I2CBlockWrite(address7, number, static_cast<uint32_t>(data.size()), data.data(),
                                 options.reg16 ? 1 : 0),
          "I2C write");
}

} // namespace tqx::tool
