// The analysis of a file or frame index into a frame list.
#include "file_analysis.h"

#include "file_kind.h"

#include <filesystem>
#include <system_error>

namespace tqx::shell {

namespace {

// Kinds the frame list reads: a frame index, or any file kind a single file can be (".dat" too).
bool isReadableExtension(const std::string& path) {
    return framesource::kindOfOpenedPath(path) != framesource::kKindUnsupported ||
           framesource::kindOfNamedFile(path) != framesource::kKindUnsupported;
}

} // namespace

Analysis analyseFile(const std::string& path, CGenOption& options, generator::MessageSink& sink) {
    Analysis result;
    // Asked first: opening a frame index makes its folder the current directory.
    std::error_code ec;
    const bool exists = !path.empty() && std::filesystem::exists(path, ec);
    auto list = std::make_unique<CTQXBulkDataList>(sink);
    int width = 0;
    int height = 0;
    int bitWidth = 0;
    int endian = 0;
    int headerOffset = 0;
    options.GetRawFormat(width, height, bitWidth, endian, headerOffset);
    list->SetRawFormat(width, height, bitWidth, endian, headerOffset);
    if (list->Open(path.c_str()) != 0) {
        const int kind = list->GetKind();
        options.SetFileKind(kind == framesource::kKindRaw ? 2 : kind == framesource::kKindAvi ? 1 : 0);
        result.list = std::move(list);
        return result;
    }

    options.SetFileKind(-1);
    if (!exists)
        result.error = AnalysisError::NotFound;
    else if (!isReadableExtension(path))
        result.error = AnalysisError::Unsupported;
    else if (const std::string failed = list->GetFailedName(); !failed.empty() && failed != path) {
        result.error = AnalysisError::CannotOpen;
        result.failedName = failed;
    } else {
        result.error = AnalysisError::NotAnalysable;
    }
    return result;
}

std::string analysisErrorText(const Analysis& analysis, const std::string& path) {
    switch (analysis.error) {
    case AnalysisError::None:
        return {};
    case AnalysisError::NotFound:
        return path + " does not exist";
    case AnalysisError::Unsupported:
        return "unsupported file type: " + path;
    case AnalysisError::CannotOpen:
        return "cannot analyse " + path + ": cannot open " + analysis.failedName;
    case AnalysisError::NotAnalysable:
        break;
    }
    return "cannot analyse " + path;
}

} // namespace tqx::shell
