// The analysis of a file or frame index into a frame list, shared by the document and the tqx tool.
#pragma once

#include "bulk_data_list.h"
#include "gen_option.h"
#include "message_sink.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tqx::shell {

enum class AnalysisError {
    None,
    NotFound,       // the path names no file
    Unsupported,    // the extension is none of the readable kinds
    CannotOpen,     // a file named by a frame index cannot be opened
    NotAnalysable,  // the file exists with a readable extension, but its content cannot be read
    PatternRefused, // a test pattern ("pattern:TEXT") that cannot be made; the reason says why
};

struct Analysis {
    std::unique_ptr<CTQXBulkDataList> list; // null when error is not None
    AnalysisError error = AnalysisError::None;
    std::string failedName; // the file of a frame index that failed (CannotOpen)
    std::string reason;     // why a test pattern cannot be made (PatternRefused)

    explicit operator bool() const { return list != nullptr; }
};

// Opens path as a frame list with the options' raw layout, the way the document analyses a file. On
// success the options' FileKind becomes 2 for a raw file, 1 for an AVI file, 0 otherwise; on failure it
// becomes -1. A list that opens with no frames counts as analysed: the caller decides what it shows.
// The readers' own messages go to the sink.
//
// A test pattern ("pattern:TEXT") is made at the active size of timingFile (the suite's timing file when
// empty) unless TEXT names a size, in the options' picture type unless TEXT names one; a type named in
// TEXT becomes the options' PictureType, so that the display and the output read the frames as made.
Analysis analyseFile(const std::string& path, CGenOption& options,
                     generator::MessageSink& sink = generator::defaultMessageSink(),
                     const std::filesystem::path& timingFile = {});

// The active picture of a timing file: the image width for the record's board kind (GetImageWidth, as
// the picture-size check compares it) and PicHeight. nullopt when the file cannot be read or gives no
// positive size.
std::optional<std::array<int, 2>> activeSizeOfTiming(const std::filesystem::path& timingFile);

// A one-line English description of a failed analysis, for the tools: "X does not exist",
// "unsupported file type: X", "cannot analyse X: cannot open Y", "cannot analyse X",
// "cannot make X: REASON". Empty on success.
std::string analysisErrorText(const Analysis& analysis, const std::string& path);

} // namespace tqx::shell
