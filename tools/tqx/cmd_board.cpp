// tqx board: list boards, show status, read and write registers, dump blocks, serial-bus access.
#include "commands.h"
#include "json_output.h"

#include "TQX09USB30/TQXControlMin.h"
#include "TQX09USB30/TQXSettingHelper.h"
#include "TQX09USB30/TQXUSB30.h"
#include "board/protocol/board_identity.h"

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tqx::tool {

namespace {

constexpr uint32_t kNoDeviceId = 0xFFFFFFFF;

// The register blocks of the Device Debug dialog.
struct RegisterBlock {
    const char* name;
    const char* title;
    uint32_t base;
};
constexpr std::array<RegisterBlock, 8> kBlocks{{
    {"system", "Board System", 0x08000000},
    {"target", "Target Connection", 0x10000000},
    {"fx3", "FX3-I/F", 0x30000000},
    {"frame-info", "Frame Info Table", 0x70000000},
    {"frame-mem-read0", "Frame Mem Read0", 0x80000000},
    {"frame-mem-read1", "Frame Mem Read1", 0x88000000},
    {"data-loader", "Data Loader", 0xA8000000},
    {"video-postprocess", "Video Postprocess", 0xB8000000},
}};
constexpr uint32_t kDumpWords = 32;

[[noreturn]] void failWith(uint32_t result, const std::string& what) {
    std::string text = GetResultCodeText(result);
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    throw CommandError{what + ": " + text};
}

void check(uint32_t result, const std::string& what) {
    if (result != kTQXSuccess)
        failWith(result, what);
}

std::string hex8(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// Hexadecimal with or without 0x, as the Device Debug dialog reads its fields.
uint32_t parseHex(const std::string& text, const char* what) {
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits = digits.substr(2);
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw CommandError{std::string("not a hexadecimal ") + what + ": " + text};
    return static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
}

// Board name by the control object's decoding of the identification characters.
std::string boardName(int kind) {
    return tqx::board::boardKindName(kind);
}

uint32_t readWord(uint32_t address, const std::string& what) {
    uint32_t value = 0;
    check(TQXUSB30_ReadReg(0, address, 4, &value), what);
    return value;
}

int readControlKind() {
    tqx::board::IdentificationWords id{};
    for (uint32_t i = 0; i < 4; ++i)
        id[i] = readWord(0x080000D0 + 4 * i, "reading the identification");
    return tqx::board::decodeControlBoardKind(id);
}

// The library initialised for the command's lifetime; a board opened on request.
class BoardSession {
public:
    BoardSession() { TQXUSB30_Init(); }
    ~BoardSession() {
        if (open_)
            TQXUSB30_Close(0);
        TQXUSB30_End();
    }
    BoardSession(const BoardSession&) = delete;
    BoardSession& operator=(const BoardSession&) = delete;

    // Usable device ids; throws with the library's text when there is none.
    std::vector<uint32_t> enumerate(std::vector<uint32_t>* all = nullptr) {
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

    // Opens the given device id, or the first usable board.
    uint32_t open(const std::optional<std::string>& deviceText) {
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

private:
    bool open_ = false;
};

// What the board subcommands parse into; shared by their callbacks.
// A board control object with a board open, as the main program holds it.
class ControlSession {
public:
    explicit ControlSession(const std::optional<std::string>& deviceText) : control_(CreateTQXControlMin()) {
        if (control_ == nullptr)
            throw CommandError{"cannot create the board control object"};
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
    }
    ~ControlSession() {
        control_->Close();
        control_->Release();
    }
    ControlSession(const ControlSession&) = delete;
    ControlSession& operator=(const ControlSession&) = delete;

    CTQXControlMin& operator*() const { return *control_; }
    CTQXControlMin* operator->() const { return control_; }
    uint32_t id() const { return id_; }

private:
    CTQXControlMin* control_;
    uint32_t id_ = kNoDeviceId;
};

struct BoardOptions {
    std::optional<std::string> device;
    bool json = false;
    std::string address;
    std::string value;
    std::string blockOrAddress;
    std::string slave;
    std::string reg;
    uint32_t length = 0;
    bool reg16 = false;
    std::vector<std::string> bytes;
    std::string timingFile;
    int32_t pictureType = 2;
    int32_t swap = 0;
    std::string flags = "0";
};

void addDeviceOption(CLI::App* command, BoardOptions& options) {
    command->add_option(
        "--device", options.device,
        "Device id (hexadecimal, as `tqx board list` shows it); default: the first usable board");
}

void addJsonFlag(CLI::App* command, BoardOptions& options) {
    command->add_flag("--json", options.json, "Print JSON");
}

std::string dumpText(const std::vector<uint32_t>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        text += " " + hex8(words[i]);
        if (i % 4 == 3)
            text += "\n";
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n'))
        text.pop_back();
    return text + "\n";
}

Json jsonWords(const std::vector<uint32_t>& words) {
    Json list = Json::array();
    for (const uint32_t word : words)
        list.push_back("0x" + hex8(word));
    return list;
}

std::string hexBytes(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char item[8];
        std::snprintf(item, sizeof item, "%s%02X", i ? " " : "", bytes[i]);
        text += item;
    }
    return text;
}

Json jsonBytes(const std::vector<uint8_t>& bytes) {
    Json list = Json::array();
    for (const uint8_t byte : bytes) {
        char item[8];
        std::snprintf(item, sizeof item, "0x%02X", byte);
        list.push_back(item);
    }
    return list;
}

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
        Row row{i, all[i], -1, "unusable (cannot be opened, no answer, or unsupported kind)"};
        if (all[i] != kNoDeviceId && TQXUSB30_Open(all[i]) == kTQXSuccess) {
            try {
                row.kind = readControlKind();
                row.name = boardName(row.kind);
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
            const bool usable = r.id != kNoDeviceId;
            Json row;
            row["index"] = r.index;
            row["deviceId"] = usable ? Json(hex8(r.id)) : Json(nullptr);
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
        doc["board"] = boardName(kind);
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
    std::printf("Board:            %s (kind %d; status kind %u)\n", boardName(kind).c_str(), kind,
                status.boardKind);
    std::printf("FPGA Version:     %08X (%08X)\n", status.versionWord, status.revisionWord);
    std::printf("Firmware version: %08X\n", status.boardVersion);
    std::printf("Config word:      %08X\n", status.configWord);
    std::printf("Status bit:       %u\n", status.statusBit);
    std::printf("Memory:           %u MiB\n", status.memorySizeMB);
}

std::vector<uint32_t> dumpWords(const std::string& what, std::string& title, uint32_t& base) {
    for (const RegisterBlock& block : kBlocks) {
        if (what == block.name) {
            title = std::string(block.title) + " Block Dump";
            base = block.base;
            std::vector<uint32_t> words;
            for (uint32_t i = 0; i < kDumpWords; ++i)
                words.push_back(readWord(base + 4 * i, "reading register 0x" + hex8(base + 4 * i)));
            return words;
        }
    }
    base = parseHex(what, "block name or address");
    title = "Dump at " + hex8(base);
    std::vector<uint32_t> words(kDumpWords);
    check(TQXUSB30_ReadMem(0, base, kDumpWords, words.data()), "reading memory at 0x" + hex8(base));
    return words;
}

void showInfo(const BoardOptions& options) {
    ControlSession control(options.device);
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
    for (Word& w : words)
        check(control->GetBoardInfo(w.code, &w.value), std::string("reading ") + w.label);
    std::array<char, 64> name{};
    check(control->GetBoardInfo(32, name.data()), "reading the board name");
    uint32_t megabytes = 0;
    check(control->GetMemorySize(&megabytes), "reading the memory size");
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

std::string oneLine(uint32_t result) {
    std::string text = GetResultCodeText(result);
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

// SetOutputParam, then the clock lookup and ConfigurePll, as the Device Control dialog programs a board.
void programBoard(const BoardOptions& options) {
    uint32_t flags = 0;
    try {
        std::size_t used = 0;
        flags = static_cast<uint32_t>(std::stoul(options.flags, &used, 0));
        if (used != options.flags.size())
            throw std::invalid_argument(options.flags);
    } catch (const std::exception&) {
        throw CommandError{"not a number: --flags " + options.flags};
    }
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
    const int32_t format[2] = {options.pictureType, options.swap};
    struct Step {
        std::string name;
        uint32_t result;
    };
    std::vector<Step> steps;
    steps.push_back({"SetOutputParam", control->SetOutputParam(info, format, flags)});
    int* block = helper->GetRegValueBlock();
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
            item["text"] = oneLine(step.result);
            doc["steps"].push_back(std::move(item));
        }
        printJson(doc);
    } else {
        std::printf("Board: %s (kind %d)\n", tqx::board::boardKindName(info->BoardType), info->BoardType);
        std::printf("SetOutputParam: %s\n", oneLine(steps[0].result).c_str());
        if (steps.size() > 1) {
            std::printf("LookupRegValues: pixel clock %d %d %d %d %d, transmit clock %d %d %d %d\n", block[0],
                        block[1], block[2], block[3], block[4], block[8], block[9], block[10], block[11]);
            std::printf("ConfigurePll: %s\n", oneLine(steps[1].result).c_str());
        }
    }
    for (const Step& step : steps)
        check(step.result, step.name);
}

uint8_t parseByte(const std::string& text, const char* what) {
    const uint32_t value = parseHex(text, what);
    if (value > 0xFF)
        throw CommandError{std::string(what) + " out of range: " + text};
    return static_cast<uint8_t>(value);
}

} // namespace

void addBoardCommands(CLI::App& app) {
    CLI::App* board = app.add_subcommand("board", "List boards and access their registers and serial bus");
    board->require_subcommand(1);
    board->footer(
        "Boards: USB boards whose vendor:product pair is in TQX_USB_IDS, then the simulated boards of "
        "TQX_BOARD_SIM (colon-separated socket paths).\n");

    auto shared = std::make_shared<BoardOptions>();
    BoardOptions& bound = *shared;

    CLI::App* program = board->add_subcommand(
        "program",
        "Program the output and clocks from a timing file (SetOutputParam, LookupRegValues, ConfigurePll)");
    program->add_option("TIMING", bound.timingFile, "Timing file (.tqx), also read for its clock tables")
        ->required()
        ->check(CLI::ExistingFile);
    program->add_option("--picture-type", bound.pictureType,
                        "Picture type code of the frames (default 2, UYVY)");
    program->add_option("--swap", bound.swap, "Swap the frame bytes once more (0 or 1)")
        ->check(CLI::Range(0, 1));
    program->add_option("--flags", bound.flags,
                        "Output flags: bit 0 external sync, bits 4-5 sync source, bit 7 external pixel clock "
                        "(decimal or 0x...)");
    addDeviceOption(program, bound);
    addJsonFlag(program, bound);
    program->callback([shared] { programBoard(*shared); });

    CLI::App* info =
        board->add_subcommand("info", "Show every board-information item, memory size and board type");
    addDeviceOption(info, bound);
    addJsonFlag(info, bound);
    info->callback([shared] { showInfo(*shared); });

    CLI::App* list = board->add_subcommand("list", "List the boards: device id, hardware number, board name");
    addJsonFlag(list, bound);
    list->callback([shared] { listBoards(*shared); });

    CLI::App* status = board->add_subcommand("status", "Show the board status record");
    addDeviceOption(status, bound);
    addJsonFlag(status, bound);
    status->callback([shared] { showStatus(*shared); });

    CLI::App* read = board->add_subcommand("read", "Read one 32-bit register");
    read->add_option("ADDR", bound.address, "Register address (hexadecimal)")->required();
    addDeviceOption(read, bound);
    addJsonFlag(read, bound);
    read->callback([shared] {
        const BoardOptions& options = *shared;
        const uint32_t where = parseHex(options.address, "address");
        BoardSession session;
        session.open(options.device);
        const uint32_t word = readWord(where, "reading register 0x" + hex8(where));
        if (options.json)
            printJson(Json{{"address", "0x" + hex8(where)}, {"value", "0x" + hex8(word)}});
        else
            std::printf("%08X\n", word);
    });

    CLI::App* write = board->add_subcommand("write", "Write one 32-bit register");
    write->add_option("ADDR", bound.address, "Register address (hexadecimal)")->required();
    write->add_option("VALUE", bound.value, "Value (hexadecimal)")->required();
    addDeviceOption(write, bound);
    write->callback([shared] {
        const BoardOptions& options = *shared;
        const uint32_t where = parseHex(options.address, "address");
        const uint32_t word = parseHex(options.value, "value");
        BoardSession session;
        session.open(options.device);
        check(TQXUSB30_WriteReg(0, where, 4, word), "writing register 0x" + hex8(where));
    });

    std::string blockNames;
    for (const RegisterBlock& block : kBlocks)
        blockNames += std::string(blockNames.empty() ? "" : ", ") + block.name;
    CLI::App* dump =
        board->add_subcommand("dump", "Dump 32 words: a register block, or memory from an address");
    dump->add_option("BLOCK-or-ADDR", bound.blockOrAddress,
                     "Block name (" + blockNames +
                         ": 32 register reads from its base) or a hexadecimal address "
                         "(one 32-word memory read)")
        ->required();
    addDeviceOption(dump, bound);
    addJsonFlag(dump, bound);
    dump->callback([shared] {
        const BoardOptions& options = *shared;
        BoardSession session;
        session.open(options.device);
        std::string title;
        uint32_t base = 0;
        const std::vector<uint32_t> words = dumpWords(options.blockOrAddress, title, base);
        if (options.json)
            printJson(Json{{"address", "0x" + hex8(base)}, {"words", jsonWords(words)}});
        else
            std::printf("%s", dumpText(words).c_str());
    });

    CLI::App* i2cRead = board->add_subcommand("i2c-read", "Read bytes from a device on the board's I2C bus");
    i2cRead->add_option("SLAVE", bound.slave, "7-bit slave address (hexadecimal)")->required();
    i2cRead->add_option("REG", bound.reg, "Register number (hexadecimal)")->required();
    i2cRead->add_option("LEN", bound.length, "Number of bytes (decimal)")
        ->required()
        ->check(CLI::Range(1, 0x10000));
    i2cRead->add_flag("--reg16", bound.reg16, "16-bit register numbers");
    addDeviceOption(i2cRead, bound);
    addJsonFlag(i2cRead, bound);
    i2cRead->callback([shared] {
        const BoardOptions& options = *shared;
        const uint8_t address7 = parseByte(options.slave, "slave address");
        const uint32_t number = parseHex(options.reg, "register");
        BoardSession session;
        session.open(options.device);
        std::vector<uint8_t> data(options.length);
        check(TQXUSB30_I2CBlockRead(address7, number, options.length, data.data(), options.reg16 ? 1 : 0),
              "I2C read");
        if (options.json) {
            char slave[8];
            char reg[16];
            std::snprintf(slave, sizeof slave, "0x%02X", address7);
            std::snprintf(reg, sizeof reg, "0x%X", number);
            printJson(Json{{"slave", slave}, {"register", reg}, {"bytes", jsonBytes(data)}});
        } else {
            std::printf("%s\n", hexBytes(data).c_str());
        }
    });

    CLI::App* i2cWrite = board->add_subcommand("i2c-write", "Write bytes to a device on the board's I2C bus");
    i2cWrite->add_option("SLAVE", bound.slave, "7-bit slave address (hexadecimal)")->required();
    i2cWrite->add_option("REG", bound.reg, "Register number (hexadecimal)")->required();
    i2cWrite->add_option("BYTES", bound.bytes, "Data bytes (hexadecimal)")->required();
    i2cWrite->add_flag("--reg16", bound.reg16, "16-bit register numbers");
    addDeviceOption(i2cWrite, bound);
    i2cWrite->callback([shared] {
        const BoardOptions& options = *shared;
        const uint8_t address7 = parseByte(options.slave, "slave address");
        const uint32_t number = parseHex(options.reg, "register");
        std::vector<uint8_t> data;
        for (const std::string& b : options.bytes)
            data.push_back(parseByte(b, "data byte"));
        BoardSession session;
        session.open(options.device);
        check(TQXUSB30_I2CBlockWrite(address7, number, static_cast<uint32_t>(data.size()), data.data(),
                                     options.reg16 ? 1 : 0),
              "I2C write");
    });
}

} // namespace tqx::tool
