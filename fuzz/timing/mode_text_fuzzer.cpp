// Fuzzes the mode text of `tqx timing new` through the lookup, the CVT formulas and the record it writes.
#include "timing/standard_record.h"
#include "timing/standard_timings.h"
#include "timing/timing_file.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <variant>

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace tqx::timing;
    if (size == 0)
        return 0;
    // The first byte picks the standard (or none), the rest is the mode text.
    const std::optional<TimingStandard> standard =
        data[0] % 6 == 5 ? std::nullopt : std::optional(static_cast<TimingStandard>(data[0] % 6));
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto request = parseModeText(text);
    if (!request)
        return 0;
    check(request->width > 0 && request->height > 0 && request->rate > 0.0);
    const auto found = findStandardTiming(*request, standard);
    const auto* timing = std::get_if<VideoTiming>(&found);
    if (timing == nullptr || timing->interlaced)
        return 0;
    check(timing->pixelClockKHz > 0 && timing->hTotal() > timing->hActive &&
          timing->vTotal() > timing->vActive);
    sTQXSettingInfo2 info{};
    clearRecord(info);
    info.ColorSize = 16;
    applyVideoTiming(*timing, info);
    // The pulse trains fill the frame exactly, and the active area lies inside it.
    check(static_cast<long long>(info.VSSP) + info.VSPP ==
          static_cast<long long>(timing->hTotal()) * timing->vTotal());
    check(static_cast<long long>(info.DESP) +
              static_cast<long long>(info.DEPR - 1) * (info.DEPP + info.DEIP) + info.DEPP <=
          static_cast<long long>(info.VSSP) + info.VSPP);
    return 0;
}
