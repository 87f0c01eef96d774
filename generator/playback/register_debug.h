// The Device Debug dialog's board actions: register write, read and dumps, each opening the board when
// needed and closing it again, with the dialog's messages.
#pragma once

#include "message_sink.h"
#include "register_script.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class CTQXControlMin;

namespace tqx::playback {

inline constexpr const char* kDebugOpenFailed = "TQXボードのオープンに失敗しました";
inline constexpr const char* kDebugCloseFailed = "TQXボードのクローズに失敗しました";
inline constexpr const char* kDebugWriteFailed = "FPGAレジスタの書き込みに失敗しました";
inline constexpr const char* kDebugReadFailed = "FPGAレジスタの読み込みに失敗しました";
inline constexpr const char* kDebugScriptOpenFailed = "設定ファイルのオープンに失敗しました";
inline constexpr const char* kDebugNotImplemented = "[21/01/26] 未実装の機能です";

// The register blocks the dump buttons (and `tqx board dump`) show, 32 registers from each base: the
// base, the name `tqx` takes, and the title the dialog's button carries before " Block Dump".
struct RegisterBlock {
    uint32_t base;
    const char* key;
    const char* title;
};
inline constexpr std::array<RegisterBlock, 8> kRegisterBlocks{{
    {0x08000000, "system", "Board System"},
    {0x10000000, "target", "Target Connection"},
    {0x30000000, "fx3", "FX3-I/F"},
    {0x70000000, "frame-info", "Frame Info Table"},
    {0x80000000, "frame-mem-read0", "Frame Mem Read0"},
    {0x88000000, "frame-mem-read1", "Frame Mem Read1"},
    {0xA8000000, "data-loader", "Data Loader"},
    {0xB8000000, "video-postprocess", "Video Postprocess"},
}};
inline constexpr uint32_t kRegisterBlockWords = 32;

// " %08X" per word, "\r\n" after every fourth, trailing blanks trimmed.
std::string formatDump(const std::vector<uint32_t>& words);

// A number typed into an edit, read as hexadecimal ("%x"); 0 when there is none.
uint32_t parseHexField(const std::string& text);

// Thread contract: one thread (the dialog's). Every action opens the board if it is not open and
// closes it afterwards only when it opened it, so a board the Device Control dialog holds stays open.
class RegisterDebug {
public:
    RegisterDebug(CTQXControlMin& control, int32_t deviceId, generator::MessageSink& sink);

    // The results say whether the action and the close succeeded.
    struct Outcome {
        bool done = false;   // the board was opened and the action succeeded
        bool closed = false; // closing afterwards succeeded (or nothing had to be closed)
    };
    Outcome write(uint32_t address, uint32_t value);
    Outcome read(uint32_t address, uint32_t& value);
    // "Dump": 32 words of memory from address; the text is empty when the read failed.
    Outcome dumpMemory(uint32_t address, std::string& text);
    // A block dump: 32 registers from base, failed reads left out (each with its message).
    Outcome dumpBlock(uint32_t base, std::string& text);
    // The frame-memory test buttons: nothing is sent; the not-implemented message (twice for the manual
    // test whose range passes 0x8000000).
    Outcome frameMemoryTest(std::optional<uint32_t> manualAddress = {}, uint32_t wordCount = 0);
    // "Setting File Write...": runs the register script file.
    Outcome runScript(const std::filesystem::path& path);

private:
    bool open();
    bool close();
    void say(const char* text);

    CTQXControlMin& control_;
    int32_t deviceId_;
    generator::MessageSink& sink_;
    bool openedHere_ = false;
};

} // namespace tqx::playback
