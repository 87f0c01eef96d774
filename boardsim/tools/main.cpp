// tqx-boardsim: serves one simulated board on a local socket until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "boardsim/board_config.h"
#include "boardsim/simulator_server.h"

namespace {

// Quotes each name and separates them with a comma and space, e.g. {A, B} gives "A", "B" for the
// --kind help text.
std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v)
        s += (s.empty() ? "" : ", ") + ("\"" + x + "\"");
    return s;
}

// Returns the process exit status listed in the footer below.
int run(int argc, char** argv) {
    using namespace tqx::boardsim;
    CLI::App app{"Board simulator: serves one simulated TQX board on a local socket "
                 "(set TQX_BOARD_SIM to the socket path to use it)."};
    std::string socketPath;
    std::string kind = "TQX-03";
    unsigned hw = 0;
    // Left at 0 unless --memory is given, which the help text describes as choosing memory by
    // board kind.
    unsigned memory = 0;
    double speed = 1.0;
    std::string tracePath;
    std::string outputLog;
    std::vector<std::string> faults;
    std::vector<std::string> i2cDevices;
    unsigned answerTimeoutMs = 1000;
    app.set_version_flag("--version", std::string("tqx-boardsim ") + TQX_BOARDSIM_VERSION);
    app.footer("Exit status:\n"
               "  0    stopped by SIGINT or SIGTERM, or the simulated board was disconnected\n"
               "  1    the socket could not be served\n"
               "  2    a bad board kind, --fault or --i2c-device value\n"
               "  other  the command line could not be parsed (message on stderr)");
    app.add_option("--socket", socketPath, "Socket path to listen on")->required();
    app.add_option("--kind", kind,
                   "Board kind: " + joined(boardKindNames()) + ", or 1 to 4 raw identification characters")
        ->capture_default_str();
    app.add_option("--hw", hw, "Hardware number 0-15 (configuration word bits 3-5 and 0)")
        ->check(CLI::Range(0, 15))
        ->capture_default_str();
    app.add_option("--memory", memory, "Frame memory in MiB (default: by board kind)")
        ->check(CLI::IsMember({128, 256}));
    app.add_option("--speed", speed, "Run play-out and clock time this many times faster")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--trace", tracePath, "Write the register-access trace to FILE");
    app.add_option("--output-log", outputLog, "Write one line per output frame to FILE");
    app.add_option(
        "--fault", faults,
        "Inject a fault: late-answer[=N], short-read[=N], i2c-status[=S], no-answer[=N], "
        "disconnect-after=BYTES, pll-never-locks, pll-lock-attempt=N, loader-stalls, slow-host=MS[,N]");
    app.add_option("--i2c-device", i2cDevices,
                   "I2C device ADDR:BITS (7-bit address, 8 or 16-bit register numbers); replaces the "
                   "default devices 0x48:8 and 0x50:16");
    app.add_option("--answer-timeout", answerTimeoutMs, "Milliseconds a bulk read waits for board data")
        ->capture_default_str();
    // On --help, --version or a parse error this macro returns from run with the parser's own
    // status.
    CLI11_PARSE(app, argc, argv);

    BoardConfig config;
    const auto identity = parseBoardKind(kind);
    // An unknown kind ends with status 2 before anything is served.
    if (!identity) {
        std::fprintf(stderr, "tqx-boardsim: unknown board kind \"%s\"\n", kind.c_str());
        return 2;
    }
    config.identity = *identity;
    config.hardwareNumber = hw;
    config.memoryMiB = memory;
    config.speed = speed;
    config.tracePath = tracePath;
    config.outputLogPath = outputLog;
    config.answerTimeout = std::chrono::milliseconds(answerTimeoutMs);
    // Each value is added into config.faults; the first bad one ends with status 2.
    for (const auto& f : faults) {
        if (!parseFault(f, config.faults)) {
            std::fprintf(stderr, "tqx-boardsim: bad --fault value \"%s\"\n", f.c_str());
            return 2;
        }
    }
    // Any --i2c-device replaces the whole default list; with none given, the defaults in
    // BoardConfig stay.
    if (!i2cDevices.empty()) {
        config.i2cDevices.clear();
        for (const auto& d : i2cDevices) {
            unsigned address = 0;
            unsigned bits = 0;
            char extra = 0;
            // %i accepts hex, octal or decimal addresses, and %c catches trailing text: "0x50:16"
            // converts 2 fields, "0x50:16x" converts 3 and is rejected. A negative address reads
            // back as a large unsigned value and fails the 0x7F check.
            if (std::sscanf(d.c_str(), "%i:%u%c", reinterpret_cast<int*>(&address), &bits, &extra) != 2 ||
                address > 0x7F || (bits != 8 && bits != 16)) {
                std::fprintf(stderr, "tqx-boardsim: bad --i2c-device value \"%s\"\n", d.c_str());
                return 2;
            }
            // 16-bit register numbers take 2 bytes, 8-bit ones take 1.
            config.i2cDevices.push_back({static_cast<uint8_t>(address), bits == 16 ? 2 : 1});
        }
    }

    // Signals are taken synchronously by this thread; every server thread inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The mask is set before server.start because threads inherit only the mask in effect when
    // they are created.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The description is taken now because config is moved into start.
    const std::string description = describe(config);
    SimulatorServer server;
    if (auto ec = server.start(socketPath, std::move(config))) {
        std::fprintf(stderr, "tqx-boardsim: cannot serve on %s: %s\n", socketPath.c_str(),
                     ec.message().c_str());
        return 1;
    }
    std::printf("tqx-boardsim: simulated %s listening on %s\n", description.c_str(), socketPath.c_str());
    // Flushed so a process reading stdout through a pipe sees the listening line at once.
    std::fflush(stdout);

    const timespec poll{0, 100'000'000}; // 100 ms
    for (;;) {
        // Returns -1 on timeout or interruption; neither matches a signal, so the loop checks
        // isUnplugged again every 100 ms.
        const int sig = sigtimedwait(&signals, nullptr, &poll);
        if (sig == SIGINT || sig == SIGTERM) {
            server.stop();
            std::printf("tqx-boardsim: stopped\n");
            return 0;
        }
        // A disconnect fault ends the program with status 0, like a signal.
        if (server.isUnplugged()) {
            server.stop();
            std::printf("tqx-boardsim: board disconnected (fault injection)\n");
            return 0;
        }
    }
}

} // namespace

// Failures such as a thread that cannot be started end the program with a message, not an abort.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        // Exits with status 1, the same status as a socket that cannot be served.
        std::fprintf(stderr, "tqx-boardsim: %s\n", e.what());
        return 1;
    }
}
