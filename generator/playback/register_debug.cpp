// The Device Debug dialog's board actions.
#include "register_debug.h"

#include "TQX09USB30/TQXControlMin.h"
#include "TQX09USB30/TQXResultCodes.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace tqx::playback {

// Each word becomes a space and eight upper-case hex digits, with a line break after every fourth;
// the trim then drops the final break, so five words give four on the first line and " 00000005"
// on the second, and eight words end without a break.
std::string formatDump(const std::vector<uint32_t>& words) {
    std::string text;
    char word[16];
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::snprintf(word, sizeof word, " %08X", words[i]);
        text += word;
        if (i % 4 == 3)
            text += "\r\n";
    }
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' || text.back() == '\t'))
        text.pop_back();
    return text;
}

// strtoul skips leading blanks, accepts an optional 0x prefix and stops at the first non-hex
// character; text with no digits gives 0.
uint32_t parseHexField(const std::string& text) {
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

RegisterDebug::RegisterDebug(CTQXControlMin& control, int32_t deviceId, generator::MessageSink& sink)
    : control_(control), deviceId_(deviceId), sink_(sink) {}

void RegisterDebug::say(const char* text) {
    generator::Message m;
    m.caption = std::string(generator::kApplicationCaption);
    m.text = text;
    sink_.show(m);
}

// openedHere_ is reset first so close() only closes a board this call opened; a board already open
// is used as found and left open.
bool RegisterDebug::open() {
    openedHere_ = false;
    if (deviceId_ == -1) {
        say(kDebugOpenFailed);
        return false;
    }
    if (control_.IsOpen() != 0)
        return true;
    // After a failed Open the board is closed again before the message, and the action is not run.
    if (control_.Open(static_cast<uint32_t>(deviceId_)) != kTQXSuccess) {
        control_.Close();
        say(kDebugOpenFailed);
        return false;
    }
    openedHere_ = true;
    return true;
}

bool RegisterDebug::close() {
    if (!openedHere_)
        return true;
    // Cleared before Close, so a failed close is reported once and not tried again by the next
    // action.
    openedHere_ = false;
    if (control_.Close() != kTQXSuccess) {
        say(kDebugCloseFailed);
        return false;
    }
    return true;
}

RegisterDebug::Outcome RegisterDebug::write(uint32_t address, uint32_t value) {
    if (!open())
        return {};
    const bool done = control_.WriteReg(address, value) == kTQXSuccess;
    if (!done)
        say(kDebugWriteFailed);
    // close() runs whether or not the write succeeded; a failed open returns both flags false.
    return {done, close()};
}

RegisterDebug::Outcome RegisterDebug::read(uint32_t address, uint32_t& value) {
    if (!open())
        return {};
    const bool done = control_.ReadReg(address, &value) == kTQXSuccess;
    if (!done)
        say(kDebugReadFailed);
    return {done, close()};
}

RegisterDebug::Outcome RegisterDebug::dumpMemory(uint32_t address, std::string& text) {
    text.clear();
    if (!open())
        return {};
    std::vector<uint32_t> words(32);
    // One ReadMem call fetches all 32 words; on failure the text stays empty.
    const bool done = control_.ReadMem(address, 32, words.data()) == kTQXSuccess;
    if (done)
        text = formatDump(words);
    else
        say(kDebugReadFailed);
    return {done, close()};
}

RegisterDebug::Outcome RegisterDebug::dumpBlock(uint32_t base, std::string& text) {
    text.clear();
    if (!open())
        return {};
    std::vector<uint32_t> words;
    bool all = true;
    for (uint32_t i = 0; i < 32; ++i) {
        uint32_t value = 0;
        // Registers are 4 bytes apart: base 0x10000000 reads 0x10000000 through 0x1000007C. A
        // failed read is left out, so the words after it move up in the dump.
        if (control_.ReadReg(base + 4 * i, &value) == kTQXSuccess) {
            words.push_back(value);
        } else {
            all = false;
            say(kDebugReadFailed);
        }
    }
    text = formatDump(words);
    return {all, close()};
}

RegisterDebug::Outcome RegisterDebug::frameMemoryTest(std::optional<uint32_t> manualAddress,
                                                      uint32_t wordCount) {
    if (!open())
        return {};
    say(kDebugNotImplemented);
    // The end is computed in 64 bits from the address rounded down to a multiple of 4: 0x7FFFFFF
    // with two words gives 0x7FFFFFC + 8 = 0x8000004, which passes the limit and shows the message
    // a second time.
    if (manualAddress && static_cast<uint64_t>(*manualAddress & ~3u) + 4ull * wordCount > 0x8000000u)
        say(kDebugNotImplemented);
    return {true, close()};
}

namespace {
// Lets the script runner write registers and sleep against the opened board.
class BoardScriptTarget final : public RegisterScriptTarget {
public:
    explicit BoardScriptTarget(CTQXControlMin& control) : control_(control) {}
    bool writeRegister(uint32_t address, uint32_t value) override {
        return control_.WriteReg(address, value) == kTQXSuccess;
    }
    void sleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private:
    CTQXControlMin& control_;
};
} // namespace

RegisterDebug::Outcome RegisterDebug::runScript(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        say(kDebugScriptOpenFailed);
        return {};
    }
    // The whole file is read before the board is opened, so an unreadable file never opens it;
    // binary mode keeps carriage returns, which the line parser cuts off.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!open())
        return {};
    BoardScriptTarget target(control_);
    const bool done = runRegisterScript(text, target);
    if (!done)
        say(kDebugWriteFailed);
    return {done, close()};
}

} // namespace tqx::playback
