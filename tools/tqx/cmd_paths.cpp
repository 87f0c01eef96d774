// tqx paths: where the programs read and write their files, as every program of the suite decides it.
#include "commands.h"
#include "json_output.h"

#include <tqx/platform/file_locations.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace tqx::tool {

namespace {

namespace fs = std::filesystem;
using tqx::platform::FileLayout;
using tqx::platform::FileLocations;

// An empty path counts as absent. The error_code overload turns an unreadable location into false
// instead of an exception.
bool pathExists(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

// key names the JSON member and label the text line. whenEmpty is printed in parentheses only in
// text mode, when the path is empty.
struct Entry {
    const char* key;
    const char* label;
    fs::path path;
    const char* whenEmpty; // what an empty path means
};

// Shipped data is shown only for the installed layout; in the portable layout it reports "none".
void printPaths(bool json) {
    // Only looked at: showing where the files are makes nothing.
    const FileLocations where = tqx::platform::resolveFileLocations(tqx::platform::currentLocationInputs());
    const bool installed = where.layout == FileLayout::Installed;
    // The array order is the print order for text. In JSON, each entry becomes a member named by
    // its key, with path and exists.
    const Entry entries[] = {
        {"programFolder", "program folder", where.programFolder, "unknown"},
        {"sharedDataFolder", "shipped data", installed ? where.sharedDataFolder : fs::path(), "none"},
        {"defaultTimingFile", "default timing file", where.defaultTimingFile, "none"},
        {"userFolder", "user folder", where.userFolder, "none"},
        {"timingFile", "timing file", where.timingFile, ""},
        {"windowSettingsFile", "window settings", where.windowSettingsFile, ""},
        {"playerOptionsFile", "player options",
         where.playerOptionsFolder.empty() ? fs::path()
                                           : tqx::platform::playerOptionsPath(where.playerOptionsFolder),
         "unknown"},
        {"controlScriptFolder", "control scripts", where.controlScriptFolder, "the current directory"},
    };
    const char* layout = installed ? "installed" : "portable";
    if (json) {
        Json doc;
        doc["layout"] = layout;
        for (const Entry& e : entries) {
            Json item;
            // An empty path becomes null in JSON, and its exists value is always false.
            item["path"] = e.path.empty() ? Json(nullptr) : Json(e.path.string());
            item["exists"] = pathExists(e.path);
            doc[e.key] = item;
        }
        printJson(doc);
        return;
    }
    std::printf("%-20s %s\n", "layout:", layout);
    for (const Entry& e : entries) {
        const std::string label = std::string(e.label) + ":";
        if (e.path.empty())
            std::printf("%-20s (%s)\n", label.c_str(), e.whenEmpty);
        else
            std::printf("%-20s %s%s\n", label.c_str(), e.path.c_str(),
                        pathExists(e.path) ? "" : " (not yet made)");
    }
}

} // namespace

void addPathsCommand(CLI::App& app) {
    auto json = std::make_shared<bool>(false);
    CLI::App* cmd = app.add_subcommand(
        "paths", "Show where the programs keep the timing file, window settings, player options and scripts");
    cmd->add_flag("--json", *json, "Machine-readable output");
    cmd->callback([json] { printPaths(*json); });
}

} // namespace tqx::tool
