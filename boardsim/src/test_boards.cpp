// Temporary simulated boards for tests, announced through TQX_BOARD_SIM.
#include "boardsim/test_boards.h"

#include <cstdlib>
#include <stdexcept>

namespace tqx::boardsim {

// On any failure the constructor stores the error in error_ and returns early; servers already
// started stay in servers_ so the destructor still stops them, and the environment variable is
// left untouched.
TestBoards::TestBoards(std::vector<BoardConfig> configs, bool setEnvironment) : setEnvironment_(setEnvironment)
{
    // mkdtemp rewrites the trailing XXXXXX inside this buffer and creates the folder, so
    // afterwards pattern holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "tqx-boardsim-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        error_ = {errno, std::generic_category()};
        return;
    }
    directory_ = pattern;
    // Board i listens on board<i>.sock, so paths_ keeps the order of configs.
    for (std::size_t i = 0; i < configs.size(); ++i) {
        auto server = std::make_unique<SimulatorServer>();
        auto path = directory_ / ("board" + std::to_string(i) + ".sock");
        if (auto ec = server->start(path, std::move(configs[i]))) {
            error_ = ec;
            return;
        }
        servers_.push_back(std::move(server));
        paths_.push_back(path);
    }
    if (setEnvironment_) {
        if (const char* old = std::getenv("TQX_BOARD_SIM"))
            previousEnvironment_ = old;
        // Paths are joined with colons, e.g. two boards give ".../board0.sock:.../board1.sock".
        std::string value;
        for (const auto& p : paths_)
            value += (value.empty() ? "" : ":") + p.string();
        ::setenv("TQX_BOARD_SIM", value.c_str(), 1);
    }
}

// Servers stop before their socket folder is removed.
TestBoards::~TestBoards()
{
    for (auto& s : servers_)
        s->stop();
    if (setEnvironment_) {
        if (previousEnvironment_)
            ::setenv("TQX_BOARD_SIM", previousEnvironment_->c_str(), 1);
        else
            ::unsetenv("TQX_BOARD_SIM");
    }
    if (!directory_.empty()) {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing.
        std::filesystem::remove_all(directory_, ec);
    }
}

std::vector<std::string> TestBoards::socketPaths() const
{
    std::vector<std::string> out;
    for (const auto& p : paths_)
        out.push_back(p.string());
    return out;
}

// Throws std::invalid_argument for an unknown kind; every other field keeps its BoardConfig
// default.
BoardConfig kindConfig(const std::string& kind, unsigned hardwareNumber)
{
    auto id = parseBoardKind(kind);
    if (!id)
        throw std::invalid_argument("unknown board kind " + kind);
    BoardConfig c;
    c.identity = *id;
    c.hardwareNumber = hardwareNumber;
    return c;
}

} // namespace tqx::boardsim
