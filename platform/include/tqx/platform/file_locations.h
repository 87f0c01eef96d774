// Where the suite's programs find their files: the one place that decides it for every program.
#pragma once

#include <filesystem>
#include <string_view>

namespace tqx::platform {

// The application name; it names the timing file, the settings files and their section.
inline constexpr std::string_view kApplicationName = "TQXGenerator";

// The folder of TQXGenerator and the programs it starts (the timing editors): the folder of the running
// executable, since all programs of the suite are built and installed side by side.
std::filesystem::path programFolder();

// The timing file every program edits and loads: "TQXGenerator.tqx" in the program folder.
std::filesystem::path timingFilePath();

// The main window's settings: "TQXGenerator.ini" in the program folder.
std::filesystem::path windowSettingsPath();

// The folder of the player options: the working directory at the moment of the call (empty when it
// cannot be read). Callers capture it at start-up, before opening a frame index changes it.
std::filesystem::path playerOptionsFolder();

// The player options file in a folder: folder / "TQXGenerator.ini".
std::filesystem::path playerOptionsPath(const std::filesystem::path& folder);

} // namespace tqx::platform
