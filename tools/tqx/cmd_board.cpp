// tqx board: the subcommands and their options; each subcommand's work is in a board_*.cpp.
#include "board_commands.h"
#include "commands.h"

#include <memory>
#include <string>

namespace tqx::tool {

namespace {

// Every subcommand that reads or writes one board adds this option; list does not, since it
// reports on all boards.
void addDeviceOption(CLI::App* command, BoardOptions& options) {
    command->add_option(
        "--device", options.device,
        "Device id (hexadecimal, as `tqx board list` shows it); default: the first usable board");
}

// Every subcommand adds this flag except write and i2c-write.
void addJsonFlag(CLI::App* command, BoardOptions& options) {
    command->add_flag("--json", options.json, "Print JSON");
}

} // namespace

// All subcommands bind into one BoardOptions held by a shared_ptr. Each callback captures that
// pointer, so the object outlives this function and stays valid while the parser runs the
// callbacks. Fields such as device, address and json are shared between subcommands. That sharing
// is harmless because exactly one subcommand runs per invocation.
void addBoardCommands(CLI::App& app) {
    CLI::App* board = app.add_subcommand("board", "List boards and access their registers and serial bus");
    // CLI11 takes a positive count as both the minimum and the maximum, so `tqx board` alone and
    // two subcommands together are both parse errors.
    board->require_subcommand(1);
    board->footer(
        "Boards: USB boards whose vendor:product pair is in TQX_USB_IDS, then the simulated boards of "
        "TQX_BOARD_SIM (colon-separated socket paths).\n");

    auto shared = std::make_shared<BoardOptions>();
    // The reference is used only while options are added; the callbacks reach the same object
    // through the captured `shared`.
    BoardOptions& bound = *shared;

    CLI::App* program = board->add_subcommand(
        "program",
        "Program the output and clocks from a timing file (SetOutputParam, LookupRegValues, ConfigurePll)");
    // CLI::ExistingFile rejects a missing TIMING while the command line is parsed, before
    // programBoard runs.
    program->add_option("TIMING", bound.timingFile, "Timing file (.tqx), also read for its clock tables")
        ->required()
        ->check(CLI::ExistingFile);
    program->add_option("--picture-type", bound.pictureType,
                        "Picture type code of the frames (default 2, UYVY)");
    // Only 0 and 1 pass this range check; any other value is a parse error.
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
    read->callback([shared] { readRegister(*shared); });

    CLI::App* write = board->add_subcommand("write", "Write one 32-bit register");
    write->add_option("ADDR", bound.address, "Register address (hexadecimal)")->required();
    write->add_option("VALUE", bound.value, "Value (hexadecimal)")->required();
    addDeviceOption(write, bound);
    write->callback([shared] { writeRegister(*shared); });

    // The block names are computed once and used only in the help text of the positional argument.
    const std::string blockNames = registerBlockNames();
    CLI::App* dump =
        board->add_subcommand("dump", "Dump 32 words: a register block, or memory from an address");
    // A single positional takes either form; dumpBlock decides whether the text is a block name or
    // an address.
    dump->add_option("BLOCK-or-ADDR", bound.blockOrAddress,
                     "Block name (" + blockNames +
                         ": 32 register reads from its base) or a hexadecimal address "
                         "(one 32-word memory read)")
        ->required();
    addDeviceOption(dump, bound);
    addJsonFlag(dump, bound);
    dump->callback([shared] { dumpBlock(*shared); });

    CLI::App* i2cRead = board->add_subcommand("i2c-read", "Read bytes from a device on the board's I2C bus");
    i2cRead->add_option("SLAVE", bound.slave, "7-bit slave address (hexadecimal)")->required();
    i2cRead->add_option("REG", bound.reg, "Register number (hexadecimal)")->required();
    // LEN must be 1 to 0x10000, i.e. 1 to 65536 bytes; 0 is rejected at parse time.
    i2cRead->add_option("LEN", bound.length, "Number of bytes (decimal)")
        ->required()
        ->check(CLI::Range(1, 0x10000));
    // Without this flag, REG is sent as an 8-bit register number; the same flag exists on
    // i2c-write.
    i2cRead->add_flag("--reg16", bound.reg16, "16-bit register numbers");
    addDeviceOption(i2cRead, bound);
    addJsonFlag(i2cRead, bound);
    i2cRead->callback([shared] { readSerial(*shared); });

    CLI::App* i2cWrite = board->add_subcommand("i2c-write", "Write bytes to a device on the board's I2C bus");
    i2cWrite->add_option("SLAVE", bound.slave, "7-bit slave address (hexadecimal)")->required();
    i2cWrite->add_option("REG", bound.reg, "Register number (hexadecimal)")->required();
    i2cWrite->add_option("BYTES", bound.bytes, "Data bytes (hexadecimal)")->required();
    i2cWrite->add_flag("--reg16", bound.reg16, "16-bit register numbers");
    addDeviceOption(i2cWrite, bound);
    i2cWrite->callback([shared] { writeSerial(*shared); });
}

} // namespace tqx::tool
