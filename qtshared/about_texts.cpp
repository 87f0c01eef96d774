// The library and board texts of the About box.
#include "tqx/qt/about_texts.h"

#include <TQX09USB30/TQXControlMin.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace tqx::qt {

namespace {

constexpr uint32_t kVersionText = 1;
constexpr uint32_t kBoardKindWord = 0;
constexpr uint32_t kFpgaVersionWord = 16;
constexpr uint32_t kRevisionWord = 17;
constexpr uint32_t kFirmwareWord = 18;
constexpr uint32_t kReservedWord = 19;

std::string format(const char* pattern, uint32_t value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), pattern, value);
    return text.data();
}

// The library's success codes (plain, outputting, stopped).
bool boardAnswered(uint32_t result) {
    return result == kTQXSuccess || result == kTQXSuccessOutputting || result == kTQXSuccessStopped;
}

void markUnreadable(AboutBoardTexts& texts) {
    texts.fpgaVersion = texts.firmwareVersion = texts.boardVersion = texts.memoryMb = texts.deviceId =
        kUnknownField;
    texts.fpgaRevision.clear();
}

} // namespace

AboutBoardTexts aboutBoardTexts(CTQXControlMin* control, int32_t deviceId) {
    AboutBoardTexts texts;
    // The buffer starts with a marker text and is shown whatever the call answers.
    std::array<char, 256> version{'f', 'w', 'a', 'f', 'a'};
    uint32_t last = 0;
    if (control != nullptr)
        last = control->GetBoardInfo(kVersionText, version.data());
    texts.libraryVersion.assign(version.data(), strnlen(version.data(), version.size()));

    if (deviceId == -1) {
        texts.deviceId = kNotSelectedDevice;
        return texts;
    }
    if (control == nullptr) {
        markUnreadable(texts);
        return texts;
    }
    const bool openedHere = control->IsOpen() == 0;
    if (openedHere)
        last = control->Open(static_cast<uint32_t>(deviceId));

    bool readable = boardAnswered(last);
    uint32_t fpga = 0;
    uint32_t revision = 0;
    uint32_t firmware = 0;
    uint32_t kind = 0;
    uint32_t reserved = 0;
    uint32_t memory = 0;
    if (readable) {
        // A failed read would leave its word unset: the fields then say the board is unreadable
        // rather than show a number the board never gave.
        readable = control->GetBoardInfo(kFpgaVersionWord, &fpga) == 1 &&
                   control->GetBoardInfo(kRevisionWord, &revision) == 1 &&
                   control->GetBoardInfo(kFirmwareWord, &firmware) == 1 &&
                   control->GetBoardInfo(kBoardKindWord, &kind) == 1 &&
                   control->GetBoardInfo(kReservedWord, &reserved) == 1 &&
                   control->GetMemorySize(&memory) == 1;
    }
    if (readable) {
        texts.fpgaVersion = format("%x", fpga);
        texts.fpgaRevision = format(" (%x)", revision);
        texts.firmwareVersion = format("%x", firmware);
        texts.boardVersion = format("%x", kind);
        texts.memoryMb = std::to_string(static_cast<int32_t>(memory));
        texts.deviceId = format("%08x", static_cast<uint32_t>(deviceId));
    } else {
        markUnreadable(texts);
    }
    if (openedHere)
        control->Close();
    return texts;
}

} // namespace tqx::qt
