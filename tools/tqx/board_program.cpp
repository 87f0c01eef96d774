// tqx board program: programs the output and clocks from a timing file as the Device Control dialog does.
#include "board_commands.h"
#include "board_session.h"
#include "commands.h"
#include "json_output.h"

#include "TQX09USB30/TQXSettingHelper.h"
#include "TQX09USB30/TQXUSB30.h"
#include "board/protocol/board_identity.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace tqx::tool {

// Parses the flags, loads the timing file, opens the board, then runs SetOutputParam and, only if
// it succeeds, the register lookup and ConfigurePll; the report is printed before the steps are
// checked.
void programBoard(const BoardOptions& options) {
    uint32_t flags = 0;
    try {
        std::size_t used = 0;
        // Base 0 accepts decimal, 0x-prefixed hex or 0-prefixed octal, so "0x10" gives 16 and
        // "010" gives 8; trailing text such as "12ab" leaves used at 2 and is rejected.
        flags = static_cast<uint32_t>(std::stoul(options.flags, &used, 0));
        if (used != options.flags.size())
            throw std::invalid_argument(options.flags);
    } catch (const std::exception&) {
        throw CommandError{"not a number: --flags " + options.flags};
    }
    // The deleter calls Release rather than delete, so the helper is released on every way out,
    // including throws.
    struct ReleaseHelper {
        void operator()(CTQXSettingHelper* helper) const { helper->Release(); }
    };
    std::unique_ptr<CTQXSettingHelper, ReleaseHelper> helper(CreateTQXControlHelper());
    if (helper == nullptr)
        throw CommandError{"cannot create the settings helper"};
    if (helper->LoadFile(options.timingFile.c_str(), nullptr, -1) != 0)
        throw CommandError{"cannot read the timing file " + options.timingFile};

    ControlSession control(options.device);
    sTQXSettingInfo2* info = helper->GetSettingInfo();
    // The format pair passed to SetOutputParam: picture type first, then swap.
    const int32_t format[2] = {options.pictureType, options.swap};
    struct Step {
        std::string name;
        uint32_t result;
    };
    std::vector<Step> steps;
    steps.push_back({"SetOutputParam", control->SetOutputParam(info, format, flags)});
    // The pixel-clock values go to block[0] to block[4] and the transmit-clock values start at
    // block + 8.
    int* block = helper->GetRegValueBlock();
    // When SetOutputParam fails, ConfigurePll is skipped and steps holds one entry; the JSON
    // report still prints the block values as the helper holds them.
    if (steps.back().result == kTQXSuccess) {
        helper->LookupRegValues(options.timingFile.c_str(), info->BoardType, block, block + 8);
        steps.push_back({"ConfigurePll", control->ConfigurePll(block)});
    }

    if (options.json) {
        Json doc;
        doc["deviceId"] = hex8(control.id());
        doc["boardType"] = info->BoardType;
        doc["pixelClock"] = {block[0], block[1], block[2], block[3], block[4]};
        doc["transmitClock"] = {block[8], block[9], block[10], block[11]};
        doc["steps"] = Json::array();
        for (const Step& step : steps) {
            Json item;
            item["step"] = step.name;
            item["result"] = "0x" + hex8(step.result);
            item["text"] = resultLine(step.result);
            doc["steps"].push_back(std::move(item));
        }
        printJson(doc);
    } else {
        std::printf("Board: %s (kind %d)\n", tqx::board::boardKindName(info->BoardType), info->BoardType);
        std::printf("SetOutputParam: %s\n", resultLine(steps[0].result).c_str());
        if (steps.size() > 1) {
            std::printf("LookupRegValues: pixel clock %d %d %d %d %d, transmit clock %d %d %d %d\n", block[0],
                        block[1], block[2], block[3], block[4], block[8], block[9], block[10], block[11]);
            std::printf("ConfigurePll: %s\n", resultLine(steps[1].result).c_str());
        }
    }
    // Checking after printing lets the report appear even when a step failed; the first failed
    // step then throws.
    for (const Step& step : steps)
        check(step.result, step.name);
}

} // namespace tqx::tool
