// The real TQXGenerator, hidden on the offscreen platform with a simulated board, driven through its
// socket by tqx remote and by the Python client.
#include "command_run.h"
#include "fixtures.h"
#include "remote_messages.h"
#include "socket_client.h"

#include "boardsim/test_boards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tqx::shell::remote {
namespace {

using framesource::test::Bytes;
using framesource::test::TempDir;
using tqx::test::runCommand;

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

// A TQXGenerator started with "-quiet" and --socket in folder; its stderr goes to folder/name.err.
class Program {
public:
    Program(const std::filesystem::path& folder, const std::filesystem::path& socket, const std::string& name)
        : errors_(folder / (name + ".err")) {
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(folder.c_str()) != 0)
                ::_exit(127);
            const int err = ::open(errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, 2);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::execl(TQX_GENERATOR_PATH, "TQXGenerator", "-quiet", "--socket", socket.c_str(), nullptr);
            ::_exit(127);
        }
    }
    ~Program() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // True when the program ended by itself within the time.
    bool ends(std::chrono::milliseconds within) {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
                return ended_ = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string errors() const {
        std::ifstream in(errors_);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    std::filesystem::path errors_;
};

bool waitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class RemoteProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TQX_USB_IDS", "ffff:fffe", 1);
        ASSERT_TRUE(boards.ok()) << boards.error().message();
        std::vector<Bytes> frames;
        for (unsigned char fill : {0x10, 0x80, 0xF0})
            frames.push_back(framesource::test::filled(16, fill));
        framesource::test::writeFile(dir.file("clip.frm"), framesource::test::frameFile(frames, 4, 2, 16));
        framesource::test::writeFile(dir.file("broken.avi"), Bytes(64, 0x41));
        framesource::test::writeText(dir.file("TQXGenerator.ini"), "[TQXGenerator]\nPictureType=0\n");
    }

    // tqx remote with the test's socket; the exit code and stdout (stderr too when asked).
    tqx::test::CommandRun tqx(const std::string& arguments) {
        return runCommand(std::string(TQX_TOOL_PATH) + " remote --socket " + quoted(socket.string()) + " " +
                          arguments + " 2>&1");
    }

    boardsim::TestBoards boards{{boardsim::kindConfig("TQX-03", 3)}};
    TempDir dir;
    std::filesystem::path socket = dir.path() / "gen.sock";
};

TEST_F(RemoteProgram, ToolDrivesTheHiddenProgramAndQuitEndsIt) {
    Program program(dir.path(), socket, "first");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(socket); })) << program.errors();

    struct Step {
        std::string arguments;
        int exitCode;
        std::string output;
    };
    const std::vector<Step> steps = {
        {"select-device 3", 0, "0\n"},
        {"get-device", 0, "16\n"},
        {"select-device 9", 1,
         "-1\ntqx: select-device answered -1: no document, view or Device Control dialog, or "
         "the operation failed\n"},
        {"get-device", 0, "0\n"},
        {"select-device", 0, "0\n"},
        {"open-file " + quoted(dir.file("clip.frm")), 0, "0\n"},
        {"get-frame-count", 0, "3\n"},
        {"file-format --picture-type 0 --memory-assign 0 --raw-width 4 --raw-height 2 --raw-bit-width 8 "
         "--raw-endian 0 --header-offset 0",
         0, "0\n"},
        {"set-play-range 1 100", 0, "0\n"},
        {"play", 1,
         "-1\ntqx: play answered -1: no document, view or Device Control dialog, or the operation "
         "failed\n"},
        {"get-output-count", 0, "0\n"},
        {"load-timing " + quoted(dir.file("missing.tqx")), 1,
         "-4\ntqx: load-timing answered -4: the timing file "
         "cannot be read\n"},
        {"load-timing", 0, "0\n"},
        {"delivery-report " + quoted(dir.file("soak.json")), 1,
         "-1\ntqx: delivery-report answered -1: no document, view or Device Control dialog, or the "
         "operation failed\n"},
        {"send 0x8099 1 2", 0, "0\n"},
    };
    for (const Step& step : steps) {
        const auto run = tqx(step.arguments);
        EXPECT_EQ(run.exitCode, step.exitCode) << step.arguments << "\n" << run.output;
        EXPECT_EQ(run.output, step.output) << step.arguments;
    }
    const auto json = tqx("--json get-frame-count");
    EXPECT_NE(json.output.find("\"result\": 3"), std::string::npos) << json.output;

    // A failing open shows its message on stderr and in the log, never in a box that would stall the
    // hidden program: the next request is answered at once.
    tqx("open-file " + quoted(dir.file("broken.avi")));
    EXPECT_EQ(tqx("get-frame-count").output, "0\n");
    const auto messages = tqx("messages");
    EXPECT_EQ(messages.exitCode, 0);
    EXPECT_NE(messages.output.find("Read File Header Error"), std::string::npos) << messages.output;
    EXPECT_NE(program.errors().find("Read File Header Error"), std::string::npos) << program.errors();
    EXPECT_EQ(tqx("messages").output, "") << "the log is emptied by reading it";

    EXPECT_EQ(tqx("quit").output, "0\n");
    EXPECT_TRUE(program.ends(std::chrono::seconds(10)));
    EXPECT_FALSE(std::filesystem::exists(socket)) << "the program removed its socket";
    EXPECT_NE(tqx("get-device").exitCode, 0) << "nobody answers any more";
}

TEST_F(RemoteProgram, ASecondProgramLeavesTheSocketToTheFirst) {
    Program first(dir.path(), socket, "first");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(socket); }));
    Program second(dir.path(), socket, "second");
    EXPECT_TRUE(waitFor([&] {
        return second.errors().find("another TQXGenerator serves") != std::string::npos;
    })) << second.errors();
    EXPECT_EQ(tqx("select-device 3").output, "0\n");
    EXPECT_EQ(tqx("quit").output, "0\n");
    EXPECT_TRUE(first.ends(std::chrono::seconds(10)));
}

TEST_F(RemoteProgram, PythonClientDrivesTheProgram) {
    Program program(dir.path(), socket, "first");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(socket); })) << program.errors();
    const std::string script =
        "import sys\n"
        "from tqx_remote import Client\n"
        "with Client(sys.argv[1]) as g:\n"
        "    print(g.select_device(3), g.get_device(), g.open_file(sys.argv[2]),\n"
        "          g.get_frame_count(), g.set_play_range(1, 100), g.open_control(),\n"
        "          g.retry_while_busy(g.close_control), g.send(0x8099), g.load_timing(sys.argv[3]),\n"
        "          g.file_format(0, 0, 4, 2, 8, 0, 0), g.get_output_count())\n"
        "    print(g.quit())\n";
    framesource::test::writeText(dir.file("client.py"), script);
    const auto run =
        runCommand("PYTHONPATH=" + quoted(TQX_PYTHON_DIR) + " python3 " + quoted(dir.file("client.py")) +
                   " " + quoted(socket.string()) + " " + quoted(dir.file("clip.frm")) + " " +
                   quoted(dir.file("missing.tqx")) + " 2>&1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "0 16 0 3 0 0 0 0 -4 0 0\n0\n");
    EXPECT_TRUE(program.ends(std::chrono::seconds(10)));
}

TEST_F(RemoteProgram, LabSequenceExamplePlaysTheFileFromStartToStop) {
    Program program(dir.path(), socket, "first");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(socket); })) << program.errors();
    // Each step prints its result; the output counter is printed every half second while playing.
    const auto run = runCommand("python3 " + quoted(std::string(TQX_PYTHON_DIR) + "/lab_sequence.py") + " " +
                                quoted(dir.file("clip.frm")) + " --board 3 --seconds 1 --socket " +
                                quoted(socket.string()) + " 2>&1");
    EXPECT_NE(run.output.find("select-device    0\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("open-file        0\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("frame count      3\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("open-control     0\nplay             0\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("stop             0\nclose-control    0\n"), std::string::npos) << run.output;
    long long lastCount = -1;
    for (std::size_t at = run.output.find("output count"); at != std::string::npos;
         at = run.output.find("output count", at + 1))
        lastCount = std::atoll(run.output.c_str() + at + 12);
    EXPECT_GT(lastCount, 0) << run.output;
    EXPECT_EQ(tqx("quit").exitCode, 0);
    EXPECT_TRUE(program.ends(std::chrono::seconds(10)));
}

// A test pattern's path form names no file: both clients send it as written and the document opens it.
TEST_F(RemoteProgram, OpenFileTakesTheTestPatternPathForm) {
    Program program(dir.path(), socket, "first");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(socket); })) << program.errors();
    EXPECT_EQ(tqx("open-file pattern:moving-box,frames=7,size=64x32").output, "0\n");
    EXPECT_EQ(tqx("get-frame-count").output, "7\n");
    framesource::test::writeText(dir.file("client.py"),
                                 "import sys\n"
                                 "from tqx_remote import Client\n"
                                 "with Client(sys.argv[1]) as g:\n"
                                 "    print(g.open_file('pattern:white,size=8x8'), g.get_frame_count())\n");
    const auto run = runCommand("PYTHONPATH=" + quoted(TQX_PYTHON_DIR) + " python3 " +
                                quoted(dir.file("client.py")) + " " + quoted(socket.string()) + " 2>&1");
    EXPECT_EQ(run.output, "0 1\n");
    EXPECT_EQ(tqx("quit").output, "0\n");
    EXPECT_TRUE(program.ends(std::chrono::seconds(10)));
}

// The result of a message sent through client; -100 when no answer came.
int64_t exchange(SocketClient& client, uint32_t message) {
    Request request;
    request.number = message;
    Answer answer;
    std::string text;
    if (client.exchange(request, answer, text, 10000))
        return -100;
    return answer.result;
}

// Lines of a text file.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The board addresses of the frames the simulator's output log shows, in output order.
std::vector<uint32_t> outputAddresses(const std::filesystem::path& log) {
    std::vector<uint32_t> addresses;
    for (const std::string& line : linesOf(log)) {
        unsigned long long counter = 0;
        unsigned address = 0;
        unsigned crc = 0;
        if (std::sscanf(line.c_str(), "%llu 0x%X %X", &counter, &address, &crc) == 3)
            addresses.push_back(address);
    }
    return addresses;
}

// A board with an output log and a register trace, five distinct frames, and the player's defaults
// (endless output from the board's memory).
class RemoteLab : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TQX_USB_IDS", "ffff:fffe", 1);
        ASSERT_TRUE(boards.ok()) << boards.error().message();
        std::vector<Bytes> frames;
        for (unsigned char fill : {0x10, 0x30, 0x50, 0x70, 0x90})
            frames.push_back(framesource::test::filled(16, fill));
        framesource::test::writeFile(dir.file("clip.frm"), framesource::test::frameFile(frames, 4, 2, 16));
        framesource::test::writeText(dir.file("TQXGenerator.ini"), "[TQXGenerator]\nPictureType=0\n");
    }

    static boardsim::BoardConfig board(const TempDir& folder) {
        boardsim::BoardConfig config = boardsim::kindConfig("TQX-03", 3);
        config.outputLogPath = folder.file("output.log");
        config.tracePath = folder.file("trace.txt");
        config.speed = 3.0;
        return config;
    }

    tqx::test::CommandRun tqx(const std::string& arguments) {
        return runCommand(std::string(TQX_TOOL_PATH) + " remote --socket " + quoted(socket.string()) + " " +
                          arguments + " 2>&1");
    }
    // The answer of a request that must succeed.
    long long answer(const std::string& arguments) {
        const auto run = tqx(arguments);
        EXPECT_EQ(run.exitCode, 0) << arguments << "\n" << run.output;
        return std::atoll(run.output.c_str());
    }
    // Waits until the output log shows more than `frames` frames.
    bool outputPasses(std::size_t frames) {
        return waitFor([&] {
            boards.board(0).advance();
            return outputAddresses(log()).size() > frames;
        });
    }
    std::filesystem::path log() const { return dir.file("output.log"); }

    TempDir dir;
    boardsim::TestBoards boards{{board(dir)}};
    std::filesystem::path socket = dir.path() / "lab.sock";
};

TEST_F(RemoteLab, FullSequencePlaysTheFileAndStopsItsOutput) {
    Program program(dir.path(), socket, "lab");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(socket); })) << program.errors();
    EXPECT_EQ(answer("select-device 3"), 0);
    EXPECT_EQ(answer("open-file " + quoted(dir.file("clip.frm"))), 0);
    EXPECT_EQ(answer("open-control"), 0);
    // With the dialog open, the messages that need it absent are refused and do nothing.
    for (const std::string& request : {std::string("select-device 3"), std::string("open-control"),
                                       "load-timing " + quoted(dir.file("x"))})
        EXPECT_EQ(tqx(request).output.substr(0, 3), "-2\n") << request;
    EXPECT_EQ(answer("--wait-idle play"), 0);
    ASSERT_TRUE(outputPasses(0)) << program.errors();

    // Each answer is the board's counter of that moment: never below what the board had output before
    // the request, never above what it had output after it. At 180 frames a second the counter the
    // engine's 8 ms poll last saw is mostly behind.
    SocketClient client;
    ASSERT_FALSE(client.connect(socket));
    long long previous = -1;
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        const uint64_t before = boards.board(0).outputFrameCount();
        const int64_t count = exchange(client, GENMSG_GET_OUTPUT_COUNT);
        const uint64_t after = boards.board(0).outputFrameCount();
        EXPECT_LE(before, static_cast<uint64_t>(count)) << i;
        EXPECT_LE(static_cast<uint64_t>(count), after) << i;
        EXPECT_GT(count, previous) << "the counter rises";
        previous = count;
    }
    EXPECT_GT(answer("get-output-count"), previous) << "tqx remote asks the same";

    // Stop stops the board (which takes its time) and loads the memory again: the dialog is busy, so a
    // Play right after it is refused with 1. (Right after the open the loading is as short as this
    // small file makes it, so the busy answer there is not certain.)
    EXPECT_EQ(exchange(client, GENMSG_STOP), 0);
    EXPECT_EQ(exchange(client, GENMSG_PLAY), 1) << "busy while stopping and loading again";
    client.close();
    EXPECT_EQ(answer("--wait-idle send 0x8072 7 0"), 0) << "an option index that does nothing, once idle";
    boards.board(0).advance();
    const std::vector<uint32_t> played = outputAddresses(log());
    ASSERT_GE(played.size(), 5u);
    EXPECT_GE(played.size(), static_cast<std::size_t>(previous));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    boards.board(0).advance();
    EXPECT_EQ(outputAddresses(log()).size(), played.size()) << "no frame after Stop";

    EXPECT_EQ(answer("--wait-idle close-control"), 0);
    EXPECT_EQ(answer("get-output-count"), 0) << "no dialog";
    EXPECT_EQ(answer("messages"), 0) << "nothing went wrong";
    EXPECT_EQ(answer("quit"), 0);
    EXPECT_TRUE(program.ends(std::chrono::seconds(10)));
}

TEST_F(RemoteLab, PlayRangeOnAnOpenDialogReachesTheBoardForTheNextPlay) {
    Program program(dir.path(), socket, "lab");
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(socket); })) << program.errors();
    EXPECT_EQ(answer("select-device 3"), 0);
    EXPECT_EQ(answer("open-file " + quoted(dir.file("clip.frm"))), 0);
    EXPECT_EQ(answer("open-control"), 0);
    EXPECT_EQ(answer("--wait-idle play"), 0);
    ASSERT_TRUE(outputPasses(2)) << program.errors();
    EXPECT_EQ(answer("--wait-idle stop"), 0);
    EXPECT_EQ(answer("--wait-idle send 0x8072 7 0"), 0) << "stopped and loaded again";
    boards.board(0).advance();
    const std::vector<uint32_t> unranged = outputAddresses(log());
    ASSERT_GE(unranged.size(), 2u);
    EXPECT_NE(unranged[0], unranged[1]);

    // 0x00640001: first 1, last 100. The board learns the range's length at once (the play-control
    // word, 99 - 1 in bits 8-15) and plays from frame 1 at the next Play.
    EXPECT_EQ(answer("send 0x8074 0 0x00640001"), 0);
    const std::vector<std::string> trace = linesOf(dir.file("trace.txt"));
    EXPECT_NE(std::find(trace.begin(), trace.end(), "W 0x70000208 0x00006200"), trace.end());
    EXPECT_EQ(answer("--wait-idle play"), 0);
    ASSERT_TRUE(outputPasses(unranged.size())) << program.errors();
    EXPECT_EQ(outputAddresses(log())[unranged.size()], unranged[1]) << "the output begins with frame 1";
    EXPECT_EQ(answer("--wait-idle stop"), 0);
    EXPECT_EQ(answer("--wait-idle close-control"), 0);
    EXPECT_EQ(answer("quit"), 0);
    EXPECT_TRUE(program.ends(std::chrono::seconds(10)));
}

} // namespace
} // namespace tqx::shell::remote
