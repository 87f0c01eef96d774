// tqx remote ...: sends the remote-control messages to a running TQXGenerator over its socket.
#include "commands.h"
#include "json_output.h"
#include "pattern_choice.h"

#include "remote_messages.h"
#include "socket_client.h"
#include "socket_server.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace tqx::tool {

namespace {

namespace remote = shell::remote;

// Filled in by the option parser and read by every subcommand's callback through one shared
// pointer. timeoutSeconds does two jobs: it is the wait for each single answer and the overall
// deadline for --wait-idle.
struct RemoteOptions {
    std::string socket;
    bool json = false;
    bool waitIdle = false;
    double timeoutSeconds = 60;
};

// What each result means, for the message of a failed command.
const char* resultMeaning(int64_t result) {
    // Known result codes get a specific explanation. Any other code, including a failure code not
    // listed here, gets the generic "failed".
    switch (result) {
    case remote::kResultFailed:
        return "no document, view or Device Control dialog, or the operation failed";
    case remote::kResultInTheWay:
        return "the Device Control dialog is in the way, or Device > Control is disabled";
    case remote::kResultEnumFailed:
        return "board enumeration failed";
    case remote::kResultTimingUnreadable:
        return "the timing file cannot be read";
    default:
        return "failed";
    }
}

// One exchange; with --wait-idle repeated every 100 ms while the program answers 1 (busy).
remote::Answer exchange(const RemoteOptions& o, const remote::Request& request, std::string& text) {
    // When --socket is not given, an empty string is passed here. chooseSocketPath then picks the
    // default location that the option's help describes.
    const std::filesystem::path path = remote::chooseSocketPath(o.socket);
    remote::SocketClient client;
    if (std::error_code ec = client.connect(path))
        throw CommandError{"cannot reach TQXGenerator at " + path.string() + ": " + ec.message()};
    // The conversion truncates to whole milliseconds. For example, --timeout 0.25 gives 250 ms and
    // the default 60 gives 60000 ms. The same value limits each exchange below and sets the
    // deadline.
    const int timeoutMs = static_cast<int>(o.timeoutSeconds * 1000);
    // steady_clock keeps the deadline unaffected by changes to the wall clock while the command
    // waits.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Every pass sends the same request again over the one connection opened above. Without
    // --wait-idle the loop runs exactly once.
    for (;;) {
        remote::Answer answer;
        if (std::error_code ec = client.exchange(request, answer, text, timeoutMs))
            throw CommandError{"no answer from TQXGenerator: " + ec.message()};
        // The version check comes before the generic status check so that a protocol mismatch gets
        // its own message instead of "malformed".
        if (answer.status == remote::AnswerStatus::UnsupportedVersion)
            throw CommandError{"TQXGenerator does not speak this version of the protocol"};
        if (answer.status != remote::AnswerStatus::Handled)
            throw CommandError{"TQXGenerator refused the request as malformed"};
        // The loop stops on the first answer that is not 1 (busy), or once the deadline has
        // passed. In that last case the busy answer itself is returned. Because 1 is not negative,
        // report prints it and the command does not fail. With the default 60 s and 100 ms pauses,
        // that is at most about 600 retries, plus the time each exchange takes.
        if (!o.waitIdle || answer.result != remote::kResultBusy ||
            std::chrono::steady_clock::now() >= deadline)
            return answer;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Prints the result first and only then fails the command for a negative result. A failing command
// therefore still shows its numeric code on stdout, as plain text or inside the JSON object.
void report(const RemoteOptions& o, const std::string& name, int64_t result) {
    if (o.json) {
        Json document;
        document["command"] = name;
        document["result"] = result;
        printJson(document);
    } else {
        std::printf("%lld\n", static_cast<long long>(result));
    }
    std::fflush(stdout); // the result first, then the message on stderr
    if (result < 0)
        throw CommandError{name + " answered " + std::to_string(result) + ": " + resultMeaning(result)};
}

// Builds a plain numbered message with two parameters and reports the program's numeric answer.
// The answer text filled in by exchange is not used here.
void sendMessage(const RemoteOptions& o, const std::string& name, uint32_t message, uint32_t wParam,
                 int32_t lParam) {
    remote::Request request;
    request.kind = remote::RequestKind::Message;
    request.number = message;
    request.wParam = wParam;
    request.lParam = lParam;
    std::string text;
    report(o, name, exchange(o, request, text).result);
}

// The size limit is checked before any connection is made, so oversized data fails without
// contacting the program. An empty vector is allowed and is sent as a request with no data.
void sendCopyData(const RemoteOptions& o, const std::string& name, uint32_t code, std::vector<uint8_t> data) {
    if (data.size() > remote::kMaxCopyDataBytes)
        throw CommandError{"the data is longer than " + std::to_string(remote::kMaxCopyDataBytes) + " bytes"};
    remote::Request request;
    request.kind = remote::RequestKind::CopyData;
    request.number = code;
    request.data = std::move(data);
    std::string text;
    report(o, name, exchange(o, request, text).result);
}

// A path as the program must see it: absolute (it runs in another folder), zero-terminated.
std::vector<uint8_t> pathData(const std::string& path) {
    // The path is turned into an absolute path here because the program resolves it against its
    // own working folder, not this tool's.
    std::error_code ec;
    // A test pattern ("pattern:NAME,...") names no file and goes as written.
    const std::filesystem::path absolute = tqx::framesource::isPatternPath(path)
                                               ? std::filesystem::path(path)
                                               : std::filesystem::absolute(path, ec);
    // If the path cannot be made absolute, ec is set and the path goes exactly as the user typed
    // it instead of failing. Test patterns never set ec, so they also go as written.
    const std::string text = ec ? path : absolute.string();
    std::vector<uint8_t> data(text.begin(), text.end());
    // The trailing zero byte is part of the data. A path of n characters therefore sends n + 1
    // bytes, and that total counts against kMaxCopyDataBytes.
    data.push_back(0);
    return data;
}

// Asks for the program's message log and prints one message per line, or all of them as one JSON
// array. The numeric result of this exchange is ignored.
void printMessages(const RemoteOptions& o) {
    remote::Request request;
    request.kind = remote::RequestKind::MessageLog;
    std::string text;
    exchange(o, request, text);
    std::vector<std::string> messages;
    // The answer text is a run of zero-separated messages. For example, "a\0\0b\0" splits into
    // "a", "", "b". A trailing separator adds no empty entry, because the loop ends when start
    // reaches the end.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        messages.push_back(text.substr(start, end - start));
        // A last message without a terminator makes find return npos. substr then takes the rest
        // of the text, and start jumps to the end.
        start = end == std::string::npos ? text.size() : end + 1;
    }
    if (o.json) {
        Json document;
        document["messages"] = messages;
        printJson(document);
    } else {
        for (const std::string& m : messages)
            std::printf("%s\n", m.c_str());
    }
}

} // namespace

// The callbacks run after parsing, long after this function has returned. For that reason every
// parsed value lives in a shared_ptr that the callbacks capture, never in a local variable.
void addRemoteCommands(CLI::App& app) {
    auto o = std::make_shared<RemoteOptions>();
    CLI::App* group = app.add_subcommand("remote", "Send remote-control messages to a running TQXGenerator");
    // Exactly one command must follow "remote"; without one the parser reports an error.
    group->require_subcommand(1);
    group->fallthrough(); // the group's options may follow the command too
    group->add_option("--socket", o->socket,
                      "TQXGenerator's socket (default: TQX_REMOTE_SOCKET, else the user's runtime folder)");
    group->add_flag("--json", o->json, "Print the result as JSON");
    group->add_flag("--wait-idle", o->waitIdle, "Repeat the request while TQXGenerator answers 1 (busy)");
    // PositiveNumber rejects zero and negative timeouts. Either would make the deadline already
    // passed and the per-exchange timeout meaningless.
    group->add_option("--timeout", o->timeoutSeconds, "Seconds to wait for an answer, and for --wait-idle")
        ->check(CLI::PositiveNumber);

    struct Simple {
        const char* name;
        uint32_t message;
        const char* help;
    };
    // Commands that take no arguments: each sends its message with wParam and lParam both 0.
    static constexpr Simple kSimple[] = {
        {"open-control", remote::GENMSG_OPEN_CONTROL, "Open the Device Control dialog"},
        {"close-control", remote::GENMSG_CLOSE_CONTROL, "Close the Device Control dialog"},
        {"play", remote::GENMSG_PLAY, "Press Play"},
        {"stop", remote::GENMSG_STOP, "Press Stop"},
        {"query-link", remote::GENMSG_QUERY_LINK, "1 when the output link is up, else 0"},
        {"get-device", remote::GENMSG_GET_DEVICE, "The selected device identifier (16 for 16 and above)"},
        {"get-frame-count", remote::GENMSG_GET_FRAME_COUNT, "The frame count of the opened file"},
        {"get-output-count", remote::GENMSG_GET_OUTPUT_COUNT, "The output frame counter, read now"},
        {"quit", remote::kCloseMessage, "Close TQXGenerator"},
    };
    for (const Simple& s : kSimple) {
        // The name and message are copied out of the table entry so that each callback captures
        // its own values.
        const std::string name = s.name;
        const uint32_t message = s.message;
        group->add_subcommand(name, s.help)->callback([o, name, message] {
            sendMessage(*o, name, message, 0, 0);
        });
    }

    // 16 is the default when HW is omitted. It lies above 15, which the help text says selects the
    // first board.
    auto hardware = std::make_shared<int32_t>(16);
    CLI::App* select = group->add_subcommand("select-device", "Select a board by hardware number");
    select->add_option("HW", *hardware, "Hardware number 0-15; above 15 (the default) takes the first board");
    select->callback(
        [o, hardware] { sendMessage(*o, "select-device", remote::GENMSG_SELECT_DEVICE, 0, *hardware); });

    // first is the check-box INDEX, sent as wParam; second is VALUE, sent as lParam.
    auto option = std::make_shared<std::pair<uint32_t, int32_t>>();
    CLI::App* setOption = group->add_subcommand("set-option", "Set a Device Control check box");
    setOption
        ->add_option("INDEX", option->first,
                     "0 Infinity, 1 PC mode, 2 view sync, 3 external trigger, 4 external V/HSync, 5 trigger "
                     "out, 6 external PCLK")
        ->required();
    setOption->add_option("VALUE", option->second, "0 or 1")->required();
    setOption->callback([o, option] {
        sendMessage(*o, "set-option", remote::GENMSG_SET_OPTION, option->first, option->second);
    });

    auto range = std::make_shared<std::pair<uint32_t, uint32_t>>();
    CLI::App* playRange = group->add_subcommand("set-play-range", "Set the play range");
    playRange->add_option("FIRST", range->first, "First frame")->required()->check(CLI::Range(0, 0xFFFF));
    playRange->add_option("LAST", range->second, "Last frame")->required()->check(CLI::Range(0, 0xFFFF));
    playRange->callback([o, range] {
        // LAST goes into the high 16 bits and FIRST into the low 16 bits. For example, FIRST 10
        // and LAST 200 give 200 × 65536 + 10 = 13107210. The 0..0xFFFF checks keep both halves
        // from spilling into each other. A LAST above 0x7FFF makes the packed int32 negative.
        const auto packed = static_cast<int32_t>(range->second << 16 | range->first);
        sendMessage(*o, "set-play-range", remote::GENMSG_SET_PLAY_RANGE, 0, packed);
    });

    auto file = std::make_shared<std::string>();
    CLI::App* openFile = group->add_subcommand("open-file", "Open and analyse a picture or video file");
    openFile->add_option("FILE", *file, "The file")->required();
    openFile->callback(
        [o, file] { sendCopyData(*o, "open-file", remote::COPYDATA_OPEN_FILE, pathData(*file)); });

    auto timing = std::make_shared<std::string>();
    CLI::App* loadTiming =
        group->add_subcommand("load-timing", "Install a timing file and its external-pin options");
    // The file is optional here. Leaving it out sends a request with zero bytes of data, not an
    // empty zero-terminated string.
    loadTiming->add_option("FILE", *timing, "The timing file (none: send no data)");
    loadTiming->callback([o, timing] {
        sendCopyData(*o, "load-timing", remote::COPYDATA_LOAD_TIMING,
                     timing->empty() ? std::vector<uint8_t>{} : pathData(*timing));
    });

    auto reportPath = std::make_shared<std::string>();
    CLI::App* deliveryReport = group->add_subcommand(
        "delivery-report", "Start a delivery report of the Device Control engine into FILE, or finish it");
    deliveryReport->add_option("FILE", *reportPath,
                               "The report file (none: finish and write the running one)");
    // The same rule as load-timing: with no FILE an empty payload is sent, which the help text
    // says finishes the running report.
    deliveryReport->callback([o, reportPath] {
        sendCopyData(*o, "delivery-report", remote::COPYDATA_DELIVERY_REPORT,
                     reportPath->empty() ? std::vector<uint8_t>{} : pathData(*reportPath));
    });

    // Holds the seven values in the order of kFormatOptions. That order is the order in which they
    // are packed into the data.
    auto format = std::make_shared<std::array<int32_t, 7>>();
    CLI::App* fileFormat =
        group->add_subcommand("file-format", "Set the file-format options and analyse again");
    static constexpr const char* kFormatOptions[7] = {"--picture-type", "--memory-assign", "--raw-width",
                                                      "--raw-height",   "--raw-bit-width", "--raw-endian",
                                                      "--header-offset"};
    for (std::size_t i = 0; i < 7; ++i)
        fileFormat->add_option(kFormatOptions[i], (*format)[i])->required();
    fileFormat->callback([o, format] {
        std::vector<uint8_t> data;
        // Each value becomes four bytes, least significant first, so the data is always 28 bytes.
        // For example, -1 gives FF FF FF FF and 0x12345678 gives 78 56 34 12.
        for (const int32_t value : *format) {
            for (int b = 0; b < 4; ++b)
                data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b)));
        }
        sendCopyData(*o, "file-format", remote::COPYDATA_FILE_FORMAT, data);
    });

    // MESSAGE is kept as text so it can be parsed with its base prefix. WPARAM and LPARAM default
    // to 0 when omitted.
    auto raw = std::make_shared<std::tuple<std::string, uint32_t, int32_t>>("", 0, 0);
    CLI::App* send = group->add_subcommand("send", "Send any message number with its two parameters");
    send->add_option("MESSAGE", std::get<0>(*raw), "Message number (0x8065 or 32869)")->required();
    send->add_option("WPARAM", std::get<1>(*raw), "wParam");
    send->add_option("LPARAM", std::get<2>(*raw), "lParam");
    send->callback([o, raw] {
        const std::string& text = std::get<0>(*raw);
        std::size_t used = 0;
        unsigned long number = 0;
        try {
            // Base 0 lets stoul read "0x8065" as hexadecimal and "32869" as decimal. As with
            // strtoul, a leading 0 means octal, so "010" is 8.
            number = std::stoul(text, &used, 0);
        } catch (const std::exception&) {
            // stoul throws on text with no digits and on values too large for unsigned long.
            // Setting used to 0 turns both cases into the error below.
            used = 0;
        }
        // used short of the full length rejects trailing characters, for example "12abc". The
        // upper bound rejects values that fit unsigned long but not the 32-bit message number.
        if (used != text.size() || number > 0xFFFFFFFFul)
            throw CommandError{"not a message number: " + text};
        sendMessage(*o, "send", static_cast<uint32_t>(number), std::get<1>(*raw), std::get<2>(*raw));
    });

    // The result of this command is the printed log, not a numeric code, so it goes through
    // printMessages rather than report.
    group->add_subcommand("messages", "Print the messages TQXGenerator showed since the last time asked")
        ->callback([o] { printMessages(*o); });
}

} // namespace tqx::tool
