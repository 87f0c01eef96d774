// Board access for the tqx board commands: sessions, result texts, register value parsing.
#include "board_session.h"

#include "commands.h"

#include "TQX09USB30/TQXUSB30.h"
#include "board/protocol/board_identity.h"

#include <array>
#include <cstdio>

namespace tqx::tool {

// The library's text for a result code with newlines turned into spaces, so it fits on one output
// line.
std::string resultLine(uint32_t result) {
    std::string text = GetResultCodeText(result);
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

void failWith(uint32_t result, const std::string& what) {
    throw CommandError{what + ": " + resultLine(result)};
}

// Any result other than kTQXSuccess throws a CommandError reading "what: text".
void check(uint32_t result, const std::string& what) {
    if (result != kTQXSuccess)
        failWith(result, what);
}

// Eight upper-case hex digits, zero-padded, so 255 gives "000000FF".
std::string hex8(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Strips a 0x or 0X prefix only when digits follow, then accepts one to eight hex digits, so "0x"
// alone, "" and "123456789" are all rejected while "FFFFFFFF" fits.
uint32_t parseHex(const std::string& text, const char* what) {
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw CommandError{std::string("not a hexadecimal ") + what + ": " + text};
    return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}

// "0x7f" gives 127, while "1FF" passes parseHex but is rejected here as out of range.
uint8_t parseByte(const std::string& text, const char* what) {
    const uint32_t value = parseHex(text, what);
    if (value > 0xFF)
        throw CommandError{std::string(what) + " out of range: " + text};
    return static_cast<uint8_t>(value);
}

uint32_t readWord(uint32_t address, const std::string& what) {
    uint32_t value = 0;
    check(TQXUSB30_ReadReg(0, address, 4, &value), what);
    return value;
}

// Reads the four identification words at 0x080000D0, 0x080000D4, 0x080000D8 and 0x080000DC and
// decodes the board kind from them.
int readControlKind() {
    tqx::board::IdentificationWords id{};
    for (uint32_t i = 0; i < 4; ++i)
        id[i] = readWord(0x080000D0 + 4 * i, "reading the identification");
    return tqx::board::decodeControlBoardKind(id);
}

// Init in the constructor and End in the destructor tie the library's lifetime to the session's
// scope.
BoardSession::BoardSession() {
    TQXUSB30_Init();
}

BoardSession::~BoardSession() {
    if (open_)
        TQXUSB30_Close(0);
    TQXUSB30_End();
}

// The first call only fetches the count, the second fills up to 32 ids; any ids past 32 are
// ignored, all receives every id, and the result keeps only those other than kNoDeviceId.
std::vector<uint32_t> BoardSession::enumerate(std::vector<uint32_t>* all) {
    int32_t count = 0;
    check(TQXUSB30_EnumDevice(&count, nullptr), "no board");
    std::array<uint32_t, 32> ids{};
    check(TQXUSB30_EnumDevice(&count, ids.data()), "enumeration");
    std::vector<uint32_t> usable;
    for (int32_t i = 0; i < count && i < 32; ++i) {
        if (all != nullptr)
            all->push_back(ids[static_cast<std::size_t>(i)]);
        if (ids[static_cast<std::size_t>(i)] != kNoDeviceId)
            usable.push_back(ids[static_cast<std::size_t>(i)]);
    }
    return usable;
}

// An explicit device text is parsed as hex without enumerating; otherwise the first usable board
// is taken. open_ is set only after Open succeeds, so the destructor never closes an unopened
// board.
uint32_t BoardSession::open(const std::optional<std::string>& deviceText) {
    uint32_t id = kNoDeviceId;
    if (deviceText) {
        id = parseHex(*deviceText, "device id");
    } else {
        const std::vector<uint32_t> usable = enumerate();
        if (usable.empty())
            failWith(kTQXNoDevice, "no usable board");
        id = usable.front();
    }
    check(TQXUSB30_Open(id), "opening board " + hex8(id));
    open_ = true;
    return id;
}

// Chooses the board like BoardSession::open, but through the control object, taking device index 0
// when no id is given.
ControlSession::ControlSession(const std::optional<std::string>& deviceText)
    : control_(CreateTQXControlMin()) {
    if (control_ == nullptr)
        throw CommandError{"cannot create the board control object"};
    try {
        uint32_t id = kNoDeviceId;
        if (deviceText) {
            id = parseHex(*deviceText, "device id");
        } else {
            int32_t count = 0;
            check(control_->EnumDevices(&count), "no board");
            if (count <= 0)
                failWith(kTQXNoDevice, "no usable board");
            id = control_->GetDeviceID(0);
        }
        check(control_->Open(id), "opening board " + hex8(id));
        id_ = id;
    } catch (...) {
        // The destructor does not run for a constructor that throws.
        control_->Release();
        throw;
    }
}

ControlSession::~ControlSession() {
    control_->Close();
    control_->Release();
}

} // namespace tqx::tool
