// tqx board list, status and info: which boards there are and what they report.
#include "board_commands.h"
#include "board_session.h"
#include "commands.h"
#include "json_output.h"

#include "TQX09USB30/TQXUSB30.h"
#include "board/protocol/board_identity.h"

#include <array>
#include <cstdio>

namespace tqx::tool {

// Lists every enumerated id, including kNoDeviceId entries; each other id is opened briefly to
// read its control kind, then closed, and the rows are printed as a table or a JSON array.
void listBoards(const BoardOptions& options) {
    BoardSession session;
    std::vector<uint32_t> all;
    session.enumerate(&all);
    struct Row {
        std::size_t index;
        uint32_t id;
        int kind;
        std::string name;
    };
    std::vector<Row> rows;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Each row starts with kind -1 and the unusable text, which stays when the id is
        // kNoDeviceId or opening fails.
        Row row{i, all[i], -1, "unusable (cannot be opened, no answer, or unsupported kind)"};
        // Opens through the library directly rather than session.open, and closes right after the
        // kind is read, so only one board is open at a time.
        if (all[i] != kNoDeviceId && TQXUSB30_Open(all[i]) == kTQXSuccess) {
            try {
                row.kind = readControlKind();
                row.name = tqx::board::boardKindName(row.kind);
            } catch (const CommandError&) {
                row.name = "Unknown";
            }
            TQXUSB30_Close(0);
        }
        rows.push_back(row);
    }
    if (options.json) {
        Json list = Json::array();
        for (const Row& r : rows) {
            // Only the kNoDeviceId test decides usable here, so a board that failed to open still
            // appears with its id and the unusable text.
            const bool usable = r.id != kNoDeviceId;
            Json row;
            row["index"] = r.index;
            row["deviceId"] = usable ? Json(hex8(r.id)) : Json(nullptr);
            // The hardware number is the upper 16 bits of the id, so 0x00050001 gives 5.
            row["hardware"] = usable ? Json(r.id >> 16) : Json(nullptr);
            row["kind"] = r.kind;
            row["board"] = usable ? r.name : "";
            list.push_back(std::move(row));
        }
        printJson(list);
        return;
    }
    std::printf("%-6s %-10s %-9s %s\n", "INDEX", "DEVICE-ID", "HARDWARE", "BOARD");
    for (const Row& r : rows) {
        if (r.id == kNoDeviceId)
            std::printf("%-6zu %-10s %-9s %s\n", r.index, "-", "-", r.name.c_str());
        else
            std::printf("%-6zu %-10s %04u      %s\n", r.index, hex8(r.id).c_str(), r.id >> 16,
                        r.name.c_str());
    }
}

// Reports both the kind decoded from the identification registers and the kind inside the
// library's status record, which can be compared side by side.
void showStatus(const BoardOptions& options) {
    BoardSession session;
    const uint32_t id = session.open(options.device);
    sBoardStatus status{};
    check(TQXUSB30_GetBoardStatus(id, &status), "reading the board status");
    const int kind = readControlKind();
    if (options.json) {
        Json doc;
        doc["deviceId"] = hex8(id);
        doc["hardware"] = id >> 16;
        doc["board"] = tqx::board::boardKindName(kind);
        doc["kind"] = kind;
        doc["statusKind"] = status.boardKind;
        doc["fpgaVersion"] = "0x" + hex8(status.versionWord);
        doc["revision"] = "0x" + hex8(status.revisionWord);
        doc["firmwareVersion"] = "0x" + hex8(status.boardVersion);
        doc["configWord"] = "0x" + hex8(status.configWord);
        doc["statusBit"] = status.statusBit;
        doc["memoryMB"] = status.memorySizeMB;
        printJson(doc);
        return;
    }
    std::printf("Device id:        %s\n", hex8(id).c_str());
    std::printf("Hardware number:  %04u\n", id >> 16);
    std::printf("Board:            %s (kind %d; status kind %u)\n", tqx::board::boardKindName(kind), kind,
                status.boardKind);
    std::printf("FPGA Version:     %08X (%08X)\n", status.versionWord, status.revisionWord);
    std::printf("Firmware version: %08X\n", status.boardVersion);
    std::printf("Config word:      %08X\n", status.configWord);
    std::printf("Status bit:       %u\n", status.statusBit);
    std::printf("Memory:           %u MiB\n", status.memorySizeMB);
}

// Reads through the control object: code 1 fills a version text, codes 0 and 16 to 19 fill words,
// code 32 fills the board name.
void showInfo(const BoardOptions& options) {
    ControlSession control(options.device);
    // The text buffers are zero-filled, so a shorter string written into them stays terminated.
    std::array<char, 256> version{};
    check(control->GetBoardInfo(1, version.data()), "reading the version");
    struct Word {
        uint32_t code;
        const char* key;
        const char* label;
        uint32_t value;
    };
    std::array<Word, 5> words{{{0, "statusKind", "Board kind (status)", 0},
                               {16, "fpgaVersion", "FPGA version", 0},
                               {17, "revision", "Revision", 0},
                               {18, "firmwareVersion", "Firmware version", 0},
                               {19, "reserved", "Reserved word", 0}}};
    // Reads each code in table order; the first failure throws before anything is printed.
    for (Word& w : words)
        check(control->GetBoardInfo(w.code, &w.value), std::string("reading ") + w.label);
    std::array<char, 64> name{};
    check(control->GetBoardInfo(32, name.data()), "reading the board name");
    uint32_t megabytes = 0;
    check(control->GetMemorySize(&megabytes), "reading the memory size");
    // GetBoardType returns the kind directly, with no result code to check.
    const int32_t kind = control->GetBoardType();
    if (options.json) {
        Json doc;
        doc["deviceId"] = hex8(control.id());
        doc["hardware"] = control.id() >> 16;
        doc["library"] = std::string(version.data());
        doc["board"] = std::string(name.data());
        doc["kind"] = kind;
        doc["memoryMB"] = megabytes;
        for (const Word& w : words)
            doc[w.key] = w.value;
        printJson(doc);
        return;
    }
    std::printf("Device id:           %s\n", hex8(control.id()).c_str());
    std::printf("Library version:     %s\n", version.data());
    std::printf("Board:               %s (kind %d)\n", name.data(), kind);
    std::printf("Memory:              %u MiB\n", megabytes);
    for (const Word& w : words)
        std::printf("%-20s %08X (code %u)\n", (std::string(w.label) + ":").c_str(), w.value, w.code);
}

} // namespace tqx::tool
