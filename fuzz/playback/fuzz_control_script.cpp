// Fuzz target: the control-script reader and interpreter on arbitrary text. Every action is checked for
// the invariants the board relies on (I2C data of at most 29 bytes, no waits sent to a real clock).
#include "control_script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class DropSink final : public tqx::generator::MessageSink {
public:
    void show(const tqx::generator::Message& m) override {
        if (m.text.rfind("Wrong format [", 0) != 0)
            std::abort();
    }
};

class CheckingTarget final : public tqx::playback::ScriptTarget {
public:
    void writeRegister(uint32_t, uint32_t) override {}
    void writeI2c(uint32_t, uint8_t, const std::vector<uint8_t>& data) override {
        if (data.size() > 29)
            std::abort();
    }
    void waitMilliseconds(uint32_t) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DropSink sink;
    CheckingTarget target;
    const auto lines = tqx::playback::readScriptLines(text);
    for (const auto& line : lines)
        if (line.empty() || line.size() > 4095)
            std::abort();
    tqx::playback::interpretControlScript(lines, target, sink);
    for (int base : {0, 2, 10, 16, 36, 37})
        (void)tqx::playback::convertScriptNumber(text, base);
    return 0;
}
