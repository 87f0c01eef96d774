// The analysis of a file or frame index into a frame list.
#include "file_analysis.h"

#include "file_kind.h"
#include "pattern_choice.h"

#include <TQX09USB30/TQXSettingHelper.h>
#include <tqx/platform/file_locations.h>

#include <filesystem>
#include <system_error>

namespace tqx::shell {

namespace {

// Kinds the frame list reads: a frame index, or any file kind a single file can be (".dat" too).
bool isReadableExtension(const std::string& path) {
    // The path counts as readable when either classifier accepts it; this result only picks the
    // failure kind and never decides whether the file opens.
    return framesource::kindOfOpenedPath(path) != framesource::kKindUnsupported ||
           framesource::kindOfNamedFile(path) != framesource::kKindUnsupported;
}

// Lets unique_ptr release the setting helper through Release() instead of delete.
struct ReleaseHelper {
    void operator()(CTQXSettingHelper* helper) const { helper->Release(); }
};

// Tells the list the size and picture type a test pattern is made in. false, with the reason, when the
// pattern takes its size from a timing file that cannot be read.
bool preparePattern(const std::string& path, CTQXBulkDataList& list, CGenOption& options,
                    const std::filesystem::path& timingFile, std::string& reason) {
    std::string error;
    const std::optional<framesource::PatternChoice> choice =
        framesource::parsePatternChoice(framesource::patternTextOf(path), error);
    if (!choice)
        return true; // the list refuses it with the reason
    // Set before GetPictureType is read below, so a type named in the text wins over the stored
    // one.
    if (choice->pictureType)
        options.SetPictureType(*choice->pictureType);
    std::array<int, 2> size{0, 0};
    if (choice->size) {
        size = *choice->size;
    } else {
        // Used only when the text names no size; an empty timingFile falls back to the suite's
        // timing file.
        const std::filesystem::path timing = timingFile.empty() ? platform::timingFilePath() : timingFile;
        const auto active = activeSizeOfTiming(timing);
        if (!active) {
            reason = "the active size comes from the timing file " + timing.string() +
                     ", which cannot be read or gives no size (name one with size=WIDTHxHEIGHT)";
            return false;
        }
        size = *active;
    }
    list.SetPatternFormat(size[0], size[1], options.GetPictureType());
    return true;
}

} // namespace

std::optional<std::array<int, 2>> activeSizeOfTiming(const std::filesystem::path& timingFile) {
    std::unique_ptr<CTQXSettingHelper, ReleaseHelper> helper(CreateTQXControlHelper());
    std::error_code ec;
    // is_regular_file is checked first, so LoadFile is never handed a missing path or a folder; a
    // null helper also gives nullopt.
    if (!helper || !std::filesystem::is_regular_file(timingFile, ec) ||
        helper->LoadFile(timingFile.string().c_str(), nullptr, -1) != 0)
        return std::nullopt;
    const sTQXSettingInfo2* info = helper->GetSettingInfo();
    // The width uses the board kind recorded in the file itself, not that of a selected board.
    const int width = CTQXSettingHelper::GetImageWidth(info, static_cast<eBoardType>(info->BoardType));
    // A zero or negative width or height counts as no size.
    if (width <= 0 || info->PicHeight <= 0)
        return std::nullopt;
    return std::array<int, 2>{width, info->PicHeight};
}

Analysis analyseFile(const std::string& path, CGenOption& options, generator::MessageSink& sink,
                     const std::filesystem::path& timingFile) {
    Analysis result;
    if (framesource::isPatternPath(path)) {
        auto list = std::make_unique<CTQXBulkDataList>(sink);
        std::string reason;
        // Open is tried only when preparePattern succeeded; a text that cannot be parsed also gets
        // this far and is refused by Open.
        if (preparePattern(path, *list, options, timingFile, reason) && list->Open(path.c_str()) != 0) {
            options.SetFileKind(0);
            result.list = std::move(list);
            return result;
        }
        // An empty reason means the list refused the pattern, so its own error text is taken; only
        // the timing-file reason is shown through the sink here.
        if (reason.empty())
            reason = list->GetPatternError();
        else
            generator::showErrorText(sink, "The test pattern cannot be made: " + reason);
        options.SetFileKind(-1);
        result.error = AnalysisError::PatternRefused;
        result.reason = reason;
        return result;
    }
    // Asked first: opening a frame index makes its folder the current directory.
    std::error_code ec;
    const bool exists = !path.empty() && std::filesystem::exists(path, ec);
    auto list = std::make_unique<CTQXBulkDataList>(sink);
    int width = 0;
    int height = 0;
    int bitWidth = 0;
    int endian = 0;
    int headerOffset = 0;
    // The raw layout is copied from the options into the list before Open, so the open reads with
    // it.
    options.GetRawFormat(width, height, bitWidth, endian, headerOffset);
    list->SetRawFormat(width, height, bitWidth, endian, headerOffset);
    if (list->Open(path.c_str()) != 0) {
        const int kind = list->GetKind();
        // Example: a raw file sets FileKind 2, an AVI file 1, and any other kind 0.
        options.SetFileKind(kind == framesource::kKindRaw ? 2 : kind == framesource::kKindAvi ? 1 : 0);
        result.list = std::move(list);
        return result;
    }

    options.SetFileKind(-1);
    // The checks run in this order: a missing path first, then an unreadable extension, then a
    // failed name that differs from the path; a failed name equal to the path itself, or none at
    // all, ends as NotAnalysable.
    if (!exists)
        result.error = AnalysisError::NotFound;
    else if (!isReadableExtension(path))
        result.error = AnalysisError::Unsupported;
    else if (const std::string failed = list->GetFailedName(); !failed.empty() && failed != path) {
        // Example: for an index a.frm whose entry b.raw cannot be opened, failed is b.raw, which
        // differs from the path, so the result is CannotOpen.
        result.error = AnalysisError::CannotOpen;
        result.failedName = failed;
    } else {
        result.error = AnalysisError::NotAnalysable;
    }
    return result;
}

std::string analysisErrorText(const Analysis& analysis, const std::string& path) {
    // NotAnalysable breaks out to the generic text below, which also covers any value outside the
    // listed enumerators.
    switch (analysis.error) {
    case AnalysisError::None:
        return {};
    case AnalysisError::NotFound:
        return path + " does not exist";
    case AnalysisError::Unsupported:
        return "unsupported file type: " + path;
    case AnalysisError::CannotOpen:
        return "cannot analyse " + path + ": cannot open " + analysis.failedName;
    case AnalysisError::PatternRefused:
        return "cannot make " + path + ": " + analysis.reason;
    case AnalysisError::NotAnalysable:
        break;
    }
    return "cannot analyse " + path;
}

} // namespace tqx::shell
