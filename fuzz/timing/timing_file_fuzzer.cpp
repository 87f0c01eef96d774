// Fuzzes the profile parser and the timing-file reader on arbitrary file text, with round-trip checks.
#include "timing/clock_table.h"
#include "timing/number_text.h"
#include "timing/timing_file.h"
#include "timing/timing_keys.h"
#include "tqx/platform/profile.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace tqx;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    platform::Profile profile = platform::Profile::fromText(text);
    // Reading the text back gives the same text: nothing is lost or changed by parsing alone.
    check(platform::Profile::fromText(profile.text()).text() == profile.text());

    // The whole timing record and all three clock tables from the fuzzed file.
    sTQXSettingInfo2 info;
    timing::readTimingKeys(profile, info);
    check(info.StructSize == kTQXSettingInfo2Size && info.BoardType == 0);
    for (const auto table :
         {timing::ClockTable::Vclk, timing::ClockTable::Vclkm, timing::ClockTable::Txclk}) {
        int values[5] = {};
        timing::lookupClockRegisters(&profile, table, info.SysClock, values);
        timing::lookupClockRegisters(&profile, table, info.MIPIDataRate, values);
    }

    // A save of the record and a reload give the same record, whatever else the file holds.
    timing::writeTimingKeys(info, profile);
    sTQXSettingInfo2 again;
    timing::readTimingKeys(platform::Profile::fromText(profile.text()), again);
    for (const timing::TimingKey& key : timing::timingKeys()) {
        if (key.kind == timing::TimingKey::Kind::Int) {
            check(timing::getIntField(again, key) == timing::getIntField(info, key));
        } else {
            const double before = timing::getRealField(info, key);
            const double after = timing::getRealField(again, key);
            check(!std::isfinite(before) || after == timing::parseReal(timing::formatReal(before)));
        }
    }

    // A key set from the fuzzed text reads back (values are trimmed; quotes of a quoted value drop).
    if (size >= 2) {
        const std::string value(text.substr(1, std::min<std::size_t>(size - 1, 40)));
        profile.set("Fuzz Section", "FuzzKey", value);
        const auto back = profile.get("fuzz section", "FUZZKEY");
        check(back.has_value());
    }
    return 0;
}
