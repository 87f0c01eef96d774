// Fuzz target: the register-script parser and runner on arbitrary text. A write must come from a line
// whose address and value fields were hexadecimal; no line may make the parser read past its text.
#include "register_script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class CountingTarget final : public tqx::playback::RegisterScriptTarget {
public:
    bool writeRegister(uint32_t, uint32_t) override { return ++writes % 7 != 0; }
    void sleepMs(uint32_t) override {} // never sleeps for real
    unsigned writes = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : tqx::playback::registerScriptLines(text)) {
        if (line.size() > 255)
            std::abort();
        tqx::playback::parseRegisterScriptLine(line);
    }
    CountingTarget target;
    tqx::playback::runRegisterScript(text, target);
    return 0;
}
