// What a drop of files on the main window does: open one file of a supported extension, or say why not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tqx::shell {

// The open dialog's filter: a description, "|", the patterns separated by ";", "|".
inline constexpr std::string_view kOpenFileFilter =
    "Supported Format (*.frm; *.avi; *.avit; *.frmt; *.raw; *.bw; *.dat)|"
    "*.frm;*.frmt;*.avi;*.avit;*.raw;*.bw;*.dat|";

// The extensions of the filter's pattern list, each without its first character ("*"): ".frm", ...
std::vector<std::string> filterExtensions(std::string_view filter = kOpenFileFilter);

struct DropDecision {
    std::string openPath; // the file to open; empty when none is opened
    std::string message;  // the text for the first status-bar pane when nothing is opened
};

// More than one file: "There are many files."; an extension (after the last ".", compared in lower
// case) that the filter does not list: "The specified extension is not supported.".
DropDecision decideDrop(const std::vector<std::string>& paths);

} // namespace tqx::shell
