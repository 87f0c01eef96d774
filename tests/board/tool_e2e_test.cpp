// tqx board against a tqx-boardsim process: list, status, registers, dump, serial bus, info, program.
#include "../support/command_run.h"
#include "../support/json_document.h"
#include "sim_support.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here because posix_spawn needs an environment array, and passing this one lets the
// simulator inherit the test's own environment.
extern char** environ;

namespace tqx::board::test {
namespace {

// Runs tqx with the simulator socket in TQX_BOARD_SIM (none when empty) and no USB boards.
tqx::test::CommandRun runTool(const std::string& socket, const std::string& arguments) {
    // The socket path and the executable are single-quoted so paths with spaces stay one word,
    // while the arguments stay unquoted so the shell splits them into words; 2>&1 folds stderr
    // into the captured output so error texts can be matched.
    return tqx::test::runCommand("TQX_USB_IDS=ffff:fffe TQX_BOARD_SIM='" + socket + "' '" + TQX_TOOL_EXE +
                                 "' " + arguments + " 2>&1");
}

// Owns one spawned simulator: it starts the process with its stdout on a pipe, keeps the first
// line it prints, and on stop (or destruction) sends SIGTERM and reaps it. Copying is deleted
// because two copies would signal and close the same pid and descriptor twice.
class SimulatorProcess {
public:
    explicit SimulatorProcess(const std::vector<std::string>& arguments) {
        int fds[2];
        // If the pipe cannot be made, pid_ stays -1 and readyLine_ stays empty, so the test's
        // "listening" assertion fails instead of the test hanging.
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Only the child's stdout goes to the pipe, so its ready line arrives here while stderr
        // still goes to the test's terminal.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // The child must not keep the read end; only the write end is meant to stay open in the
        // child.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::vector<std::string> all{TQX_BOARDSIM_EXE};
        all.insert(all.end(), arguments.begin(), arguments.end());
        // posix_spawn takes non-const char pointers, so `all` supplies them through data() and
        // must outlive the call; argv[0] is the executable path and the list ends with nullptr.
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // A failed spawn leaves pid_ at -1, so stop() does nothing and returns -1.
        if (posix_spawn(&pid_, TQX_BOARDSIM_EXE, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        char c = 0;
        // Blocks one byte at a time until the first newline or end-of-file, so the test goes on
        // only once the simulator has printed its ready line; the newline is not stored.
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            readyLine_ += c;
        output_ = fds[0]; // kept open: the simulator reports its stop on it
    }
    ~SimulatorProcess() { stop(); }
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    const std::string& readyLine() const { return readyLine_; }
    // Can be called more than once: resetting pid_ makes later calls, including the one from the
    // destructor, return -1 without signalling. It returns the child's exit code when it exited
    // normally, and -1 when a signal ended it.
    int stop() {
        if (pid_ <= 0)
            return -1;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        ::close(output_);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string readyLine_;
};

TEST(ToolAgainstSimulator, BoardCommands) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tqx-board-tool-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string socket = (folder / "board.sock").string();
    const std::string trace = (folder / "trace").string();
    // With --hw 4 the board shows up as hardware 0004 and device id 00040000 in both list formats
    // below.
    SimulatorProcess simulator({"--kind", "TQX-03", "--hw", "4", "--socket", socket, "--trace", trace});
    // ASSERT stops the test here if the simulator never became ready, and prints whatever line it
    // did print.
    ASSERT_NE(simulator.readyLine().find("listening"), std::string::npos) << simulator.readyLine();

    tqx::test::CommandRun list = runTool(socket, "board list");
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_NE(list.output.find("00040000   0004      TQX-03"), std::string::npos) << list.output;
    list = runTool(socket, "board list --json");
    const nlohmann::json boards = tqx::test::jsonDocument(list.output);
    ASSERT_TRUE(boards.is_array()) << list.output;
    ASSERT_EQ(boards.size(), 1u) << list.output;
    EXPECT_EQ(boards[0]["deviceId"], "00040000");
    EXPECT_EQ(boards[0]["hardware"], 4);
    EXPECT_EQ(boards[0]["board"], "TQX-03");

    // write takes the address without a 0x prefix and read accepts one; read prints the word as
    // eight hex digits and a newline.
    EXPECT_EQ(runTool(socket, "board write 10000010 12345678").exitCode, 0);
    EXPECT_EQ(runTool(socket, "board read 0x10000010").output, "12345678\n");
    const tqx::test::CommandRun dump = runTool(socket, "board dump target");
    // Each dump row is four words of a space and eight digits plus a newline, 4 x 9 + 1 = 37
    // characters, so 74 characters cover the first two rows; the written word is the fifth word,
    // the first on row two.
    EXPECT_EQ(dump.output.substr(0, 74),
              " 00000000 00000000 00000000 00000000\n 12345678 00000000 00000000 00000000\n")
        << dump.output;
    // Writes three bytes to device 0x48 from register 0x20; the read below gets them back as
    // uppercase hex separated by spaces.
    EXPECT_EQ(runTool(socket, "board i2c-write 48 20 0a 0b 0c").exitCode, 0);
    EXPECT_EQ(runTool(socket, "board i2c-read 48 20 3").output, "0A 0B 0C\n");
    // --reg16 sends the register number 1234 as two bytes instead of one.
    EXPECT_EQ(runTool(socket, "board i2c-write 50 1234 aa bb --reg16").exitCode, 0);
    EXPECT_EQ(runTool(socket, "board i2c-read 50 1234 2 --reg16").output, "AA BB\n");
    const tqx::test::CommandRun status = runTool(socket, "board status --json");
    EXPECT_EQ(tqx::test::jsonDocument(status.output)["board"], "TQX-03") << status.output;
    const tqx::test::CommandRun bytes = runTool(socket, "board i2c-read 48 20 3 --json");
    // In JSON each byte is a "0x"-prefixed uppercase hex string, not a number.
    EXPECT_EQ(tqx::test::jsonDocument(bytes.output)["bytes"], nlohmann::json({"0x0A", "0x0B", "0x0C"}))
        << bytes.output;
    const tqx::test::CommandRun info = runTool(socket, "board info");
    EXPECT_NE(info.output.find("Memory:              128 MiB"), std::string::npos) << info.output;

    // The simulator traced every word the tool moved.
    const auto lines = fileLines(trace);
    // Trace lines read "W address value" with both in 0x-prefixed hex, 8 digits each.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "W 0x10000010 0x12345678"), lines.end());

    // The 'g' makes the address invalid, so the tool fails with a message instead of sending
    // anything.
    const tqx::test::CommandRun bad = runTool(socket, "board read 1000001g");
    EXPECT_NE(bad.exitCode, 0);
    EXPECT_NE(bad.output.find("not a hexadecimal"), std::string::npos);

    // The simulator has to exit with code 0 on SIGTERM and remove its socket file, as the next
    // line checks.
    EXPECT_EQ(simulator.stop(), 0);
    EXPECT_FALSE(std::filesystem::exists(socket));
    // An empty TQX_BOARD_SIM together with the USB id filter leaves the tool with no board at all.
    const tqx::test::CommandRun none = runTool("", "board list");
    EXPECT_NE(none.exitCode, 0);
    EXPECT_NE(none.output.find("Connect No Device or Power Off"), std::string::npos) << none.output;

    // TQX_LOG puts the simulator client's failure, with its context, on stderr beside the tool's message.
    const tqx::test::CommandRun logged =
        tqx::test::runCommand("TQX_LOG=transport:debug TQX_USB_IDS=ffff:fffe TQX_BOARD_SIM='" + socket +
                              "' '" + TQX_TOOL_EXE + "' board read 0x080000D0 --device 0 2>&1");
    EXPECT_NE(logged.exitCode, 0);
    EXPECT_NE(logged.output.find("tqx transport error: open of member index 0: result 0xE0000002"),
              std::string::npos)
        << logged.output;
    std::filesystem::remove_all(folder);
}

TEST(ToolAgainstSimulator, ProgramWritesTheOutputAndClockRegisters) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tqx-board-program-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string socket = (folder / "board.sock").string();
    const std::string trace = (folder / "trace").string();
    const std::string timing = (folder / "timing.tqx").string();
    {
        std::FILE* file = std::fopen(timing.c_str(), "w");
        ASSERT_NE(file, nullptr);
        // The TQX-03 reads the "VCLK" table; values other than the default ones show the lookup.
        std::fputs("[TQXGenerator]\nClockSize=24\nVSSP=10\nVSPP=20\nDEPP=640\nDEPR=480\nSysClock=25\n"
                   "VCLK0=27\nVCLK0_VAL=9,9,9,9,9\nVCLK1=25\nVCLK1_VAL=3,10,1,1,2\n",
                   file);
        std::fclose(file);
    }
    // No --hw here, so the simulator uses its default hardware number.
    SimulatorProcess simulator({"--kind", "TQX-03", "--socket", socket, "--trace", trace});
    ASSERT_NE(simulator.readyLine().find("listening"), std::string::npos);
    const tqx::test::CommandRun out =
        runTool(socket, "board program '" + timing + "' --picture-type 4 --swap 1");
    EXPECT_EQ(out.exitCode, 0) << out.output;
    // program prints a "No Error" line for each step; both the output setup and the clock setup
    // must succeed.
    EXPECT_NE(out.output.find("SetOutputParam: No Error"), std::string::npos) << out.output;
    EXPECT_NE(out.output.find("ConfigurePll: No Error"), std::string::npos) << out.output;
    // SysClock=25 selects the entry whose frequency is 25, VCLK1, so its values 3,10,1,1,2 are
    // printed rather than VCLK0's 9s.
    EXPECT_NE(out.output.find("pixel clock 3 10 1 1 2"), std::string::npos) << out.output;
    const auto writes = writeLines(trace);
    // 0x280 is 640, the DEPP value from the file, written to the same register that the
    // standard-timing test checks for DEPP 1920.
    EXPECT_NE(std::find(writes.begin(), writes.end(), "W 0xB8000048 0x00000280"), writes.end());
    // The looked-up values in the synthesiser's fields: (P0 << 8) | P1, (P2 << 8) | P3, (P4 | 0x100) << 8.
    ASSERT_GE(writes.size(), 3u);
    // The clock fields must be the last three writes, in this order. With 3,10,1,1,2: (3 << 8) |
    // 10 = 0x30A, (1 << 8) | 1 = 0x101, (2 | 0x100) << 8 = 0x10200.
    EXPECT_EQ(std::vector<std::string>(writes.end() - 3, writes.end()),
              (std::vector<std::string>{"W 0x10000014 0x0000030A", "W 0x10000018 0x00000101",
                                        "W 0x1000001C 0x00010200"}));
    simulator.stop();
    std::filesystem::remove_all(folder);
}

TEST(ToolAgainstSimulator, StandardTimingFileProgramsTheBoard) {
    // A CVT reduced-blanking file made by `tqx timing new`: its 138.5 MHz clock is in no shipped table, so
    // the command adds it; the TQX-09 waits for its synthesiser to lock, which the fallback values never do.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tqx-board-standard-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string socket = (folder / "board.sock").string();
    const std::string trace = (folder / "trace").string();
    const std::string timing = (folder / "cvt-rb.tqx").string();
    // timing new needs no board, so it runs with no simulator socket.
    const tqx::test::CommandRun made =
        runTool("", "timing new '" + timing + "' --mode 1920x1080@60 --standard cvt-rb");
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_NE(made.output.find("added VCLKM19=138.5 with the synthesiser values 277,2,1,1,20"),
              std::string::npos)
        << made.output;

    // A TQX-09 simulator, whose clock fields are packed differently from the TQX-03's in the
    // previous test.
    SimulatorProcess simulator({"--kind", "TQX-09", "--socket", socket, "--trace", trace});
    ASSERT_NE(simulator.readyLine().find("listening"), std::string::npos);
    const tqx::test::CommandRun out = runTool(socket, "board program '" + timing + "'");
    EXPECT_EQ(out.exitCode, 0) << out.output;
    EXPECT_NE(out.output.find("SetOutputParam: No Error"), std::string::npos) << out.output;
    EXPECT_NE(out.output.find("pixel clock 277 2 1 1 20"), std::string::npos) << out.output;
    EXPECT_NE(out.output.find("ConfigurePll: No Error"), std::string::npos) << out.output;
    const auto writes = writeLines(trace);
    // Checks only that the write happened somewhere in the trace, not where it falls in the order.
    const auto wrote = [&](const std::string& line) {
        return std::find(writes.begin(), writes.end(), line) != writes.end();
    };
    EXPECT_TRUE(wrote("W 0xB8000048 0x00000780")); // DEPP 1920
    EXPECT_TRUE(wrote("W 0xB800004C 0x00000438")); // DEPR 1080
    // 20 x 277 / 2 x 1 / 1 / 20 = 138.5 MHz: P0 | P1 << 12, P2 | P3 << 12, P4.
    EXPECT_TRUE(wrote("W 0x10000014 0x00002115"));
    EXPECT_TRUE(wrote("W 0x10000018 0x00001001"));
    EXPECT_TRUE(wrote("W 0x1000001C 0x00000014"));
    simulator.stop();
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace tqx::board::test
