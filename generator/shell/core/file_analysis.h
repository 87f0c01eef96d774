// The analysis of a file or frame index into a frame list, shared by the document and the tqx tool.
#pragma once

#include "bulk_data_list.h"
#include "gen_option.h"
#include "message_sink.h"

#include <memory>
#include <string>

namespace tqx::shell {

enum class AnalysisError {
    None,
    NotFound,      // the path names no file
    Unsupported,   // the extension is none of the readable kinds
    CannotOpen,    // a file named by a frame index cannot be opened
    NotAnalysable, // the file exists with a readable extension, but its content cannot be read
};

struct Analysis {
    std::unique_ptr<CTQXBulkDataList> list; // null when error is not None
    AnalysisError error = AnalysisError::None;
    std::string failedName; // the file of a frame index that failed (CannotOpen)

    explicit operator bool() const { return list != nullptr; }
};

// Opens path as a frame list with the options' raw layout, the way the document analyses a file. On
// success the options' FileKind becomes 2 for a raw file, 1 for an AVI file, 0 otherwise; on failure it
// becomes -1. A list that opens with no frames counts as analysed: the caller decides what it shows.
// The readers' own messages go to the sink.
Analysis analyseFile(const std::string& path, CGenOption& options,
                     generator::MessageSink& sink = generator::defaultMessageSink());

// A one-line English description of a failed analysis, for the tools: "X does not exist",
// "unsupported file type: X", "cannot analyse X: cannot open Y", "cannot analyse X". Empty on success.
std::string analysisErrorText(const Analysis& analysis, const std::string& path);

} // namespace tqx::shell
