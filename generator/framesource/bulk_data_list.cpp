// CTQXBulkDataList: opening a path or a frame index and moving through the concatenated frames.
#include "bulk_data_list.h"

#include "file_kind.h"
#include "pattern_choice.h"

#include <algorithm>
#include <limits>
#include <new>

using namespace tqx::framesource;

// The default raw format, 640 × 480 at 16 bits with no header offset, is handed to each entry of a
// frame index. Reserving kMaxEntries starts up front means entryStarts_ never reallocates while an
// index is loaded.
CTQXBulkDataList::CTQXBulkDataList(tqx::generator::MessageSink& sink) : CTQXBulkData(sink) {
    rawWidth_ = 640;
    rawHeight_ = 480;
    rawBitWidth_ = 16;
    rawEndian_ = 0;
    rawHeaderOffset_ = 0;
    entryStarts_.reserve(kMaxEntries);
}

CTQXBulkDataList::~CTQXBulkDataList() = default;

int CTQXBulkDataList::GetEntryCount() const {
    // Every accessor takes the list's mutex, so it sees either a complete list or an empty one,
    // never one half-built.
    std::lock_guard lock(mutex_);
    return entryCount_;
}

CTQXBulkData* CTQXBulkDataList::GetEntry(int e) {
    std::lock_guard lock(mutex_);
    return e >= 0 && e < entryCount_ ? entries_[static_cast<std::size_t>(e)].get() : nullptr;
}

int CTQXBulkDataList::GetEntryStart(int e) const {
    std::lock_guard lock(mutex_);
    return e >= 0 && e < entryCount_ ? entryStarts_[static_cast<std::size_t>(e)] : -1;
}

int CTQXBulkDataList::GetEntryOfFrame(int g) const {
    std::lock_guard lock(mutex_);
    // The frame map exists only for a frame index, so any other kind yields -1.
    return isIndex() && g >= 0 && g < total_ ? frameMap_[static_cast<std::size_t>(g)] : -1;
}

std::string CTQXBulkDataList::GetFailedName() const {
    std::lock_guard lock(mutex_);
    return failedName_;
}

void CTQXBulkDataList::resetList() {
    // Entries are released before the base state is reset.
    entries_.clear();
    entryCount_ = 0;
    frameMap_.clear();
    entryStarts_.clear();
    resetBase();
}

int CTQXBulkDataList::doOpen(const char* pathText) {
    resetList();
    failedName_.clear();
    const std::string path = pathText ? pathText : "";
    // Pattern paths and every kind except a frame index are opened by the base class; only a frame
    // index builds the entry list below.
    if (isPatternPath(path) || kindOfOpenedPath(path) != kKindFrameIndex) {
        const int result = CTQXBulkData::doOpen(path.c_str());
        if (!result)
            failedName_ = path;
        return result;
    }

    kind_ = kKindFrameIndex;
    folder_ = folderOf(path);
    tqx::platform::ReadFile index;
    // A nonzero open result or an empty index fails the open.
    if (index.open(path) || index.size() <= 0) {
        failedName_ = path;
        resetList();
        return 0;
    }
    // The absolute path is needed because entering the folder changes the current directory, which
    // would break a relative index path.
    const std::string indexPath = absolutePath(path); // before the current directory changes
    enterIndexFolder(indexPath);
    std::string text;
    if (!readIndexText(index, index.size(), text, sink_)) {
        failedName_ = path;
        resetList();
        return 0;
    }
    std::vector<std::string> names = splitIndexNames(text);
    if (names.empty()) {
        tqx::generator::showErrorText(sink_, "The frame index names no file");
        failedName_ = path;
        resetList();
        return 0;
    }
    // The cap also keeps every entry number within the int16_t frame map.
    if (names.size() > static_cast<std::size_t>(kMaxEntries)) {
        tqx::generator::showErrorText(sink_, "The frame index names more than 8192 files");
        failedName_ = path;
        resetList();
        return 0;
    }
    ensureOpenFileLimit(names.size());

    // Names are resolved against the index's folder here rather than through the current directory,
    // so that a nested index (which enters its own folder) cannot change how later names resolve.
    for (const std::string& name : names) {
        auto entry = std::make_unique<CTQXBulkData>(sink_);
        entry->SetRawFormat(rawWidth_, rawHeight_, rawBitWidth_, rawEndian_, rawHeaderOffset_);
        // The first entry that fails to open discards the whole list; failedName_ keeps the name
        // as written in the index.
        if (!entry->Open(resolveIndexName(indexPath, name).c_str())) {
            sink_.show(tqx::generator::Message{"Error", "Open Failed", tqx::generator::MessageIcon::None, 0});
            failedName_ = name;
            resetList();
            kind_ = kKindFrameIndex;
            return 0;
        }
        entries_.push_back(std::move(entry));
        ++entryCount_;
    }
    index.close();
    enterIndexFolder(indexPath); // a nested index entered its own folder; the list's folder stays current

    fileCount_ = static_cast<unsigned>(entryCount_);
    fileNames_ = std::move(names);
    int64_t total = 0;
    // Starts are running totals capped at the int limit: entries of 3, 5 and 2 frames give starts
    // 0, 3 and 8 and a total of 10.
    for (const auto& entry : entries_) {
        entryStarts_.push_back(static_cast<int>(total));
        total = std::min<int64_t>(total + entry->GetTotalFrames(), std::numeric_limits<int>::max());
    }
    try {
        // The map holds one int16_t entry number per global frame; if it cannot be allocated, the
        // open fails with a message.
        frameMap_.assign(static_cast<std::size_t>(total), 0);
    } catch (const std::bad_alloc&) {
        tqx::generator::showErrorText(sink_, "No memory for the frame map of the frame index");
        failedName_ = path;
        resetList();
        kind_ = kKindFrameIndex;
        return 0;
    }
    for (int e = 0; e < entryCount_; ++e) {
        const int64_t start = entryStarts_[static_cast<std::size_t>(e)];
        const int64_t end =
            std::min<int64_t>(start + entries_[static_cast<std::size_t>(e)]->GetTotalFrames(), total);
        // With the example above, frames 0–2 map to entry 0, 3–7 to entry 1 and 8–9 to entry 2;
        // end is clamped to the capped total.
        std::fill(frameMap_.begin() + start, frameMap_.begin() + end, static_cast<int16_t>(e));
    }
    total_ = static_cast<int>(total);
    // For a frame index, the current file's frame count is the total across all entries.
    currentFileFrames_ = total_;
    currentIndex_ = 0;
    return 1;
}

CTQXBulkDataInfo* CTQXBulkDataList::doGetFileInfo(int n) {
    if (!isIndex())
        return CTQXBulkData::doGetFileInfo(n);
    // Delegates to the entry that holds the current global frame; past the end there is no entry,
    // so null is returned.
    return currentIndex_ < total_ ? currentEntry().GetFileInfo(n) : nullptr;
}

CTQXBulkDataInfo* CTQXBulkDataList::doGetCurrentFileInfo() {
    if (!isIndex())
        return CTQXBulkData::doGetCurrentFileInfo();
    return currentIndex_ < total_ ? currentEntry().GetCurrentFileInfo() : nullptr;
}

unsigned char* CTQXBulkDataList::doGetCurrentFrame() {
    if (!isIndex())
        return CTQXBulkData::doGetCurrentFrame();
    return currentIndex_ < total_ ? currentEntry().GetCurrentFrame() : nullptr;
}

bool CTQXBulkDataList::currentFrameView(FrameView& view) {
    if (!isIndex())
        return CTQXBulkData::currentFrameView(view);
    if (currentIndex_ >= total_)
        return false;
    // The entry is only ever moved under the list's mutex, which is held here.
    return currentEntry().WithCurrentFrame([&](const FrameView& v) { view = v; });
}

bool CTQXBulkDataList::doIsRawFrame(int index) const {
    if (!isIndex())
        return CTQXBulkData::doIsRawFrame(index);
    if (index < 0 || index >= total_)
        return false;
    const int e = frameMap_[static_cast<std::size_t>(index)];
    // The global index becomes local by subtracting the entry's start: global 5 lies in entry 1 at
    // local frame 2.
    return entries_[static_cast<std::size_t>(e)]->IsRawFrame(index -
                                                             entryStarts_[static_cast<std::size_t>(e)]);
}

bool CTQXBulkDataList::doReadFrameInto(int index, unsigned char* dst, std::size_t size) {
    if (!isIndex())
        return CTQXBulkData::doReadFrameInto(index, dst, size);
    if (index < 0 || index >= total_)
        return false;
    const int e = frameMap_[static_cast<std::size_t>(index)];
    return entries_[static_cast<std::size_t>(e)]->ReadFrameInto(
        index - entryStarts_[static_cast<std::size_t>(e)], dst, size);
}

int CTQXBulkDataList::doSeek(int index) {
    if (!isIndex())
        return CTQXBulkData::doSeek(index);
    if (index < 0 || index >= total_)
        return 0;
    // The global index is set before the entry seeks, so it moves even when the entry's read
    // fails.
    currentIndex_ = index;
    const int e = frameMap_[static_cast<std::size_t>(index)];
    return entries_[static_cast<std::size_t>(e)]->Seek(index - entryStarts_[static_cast<std::size_t>(e)]);
}

int CTQXBulkDataList::doFirst() {
    if (!isIndex())
        return CTQXBulkData::doFirst();
    return total_ > 0 ? doSeek(0) : 0;
}

int CTQXBulkDataList::doLast() {
    if (!isIndex())
        return CTQXBulkData::doLast();
    return total_ > 0 ? doSeek(total_ - 1) : 0;
}

int CTQXBulkDataList::doNext() {
    if (!isIndex())
        return CTQXBulkData::doNext();
    if (total_ <= 0)
        return 0;
    // The last frame wraps to frame 0 only when looping is on; otherwise the move returns 0.
    if (currentIndex_ >= total_ - 1)
        return loop_ ? doFirst() : 0;
    const std::size_t g = static_cast<std::size_t>(currentIndex_);
    if (frameMap_[g + 1] == frameMap_[g]) {
        // Within one entry: the entry reads straight on (and crosses the files of a nested index).
        const int result = entries_[static_cast<std::size_t>(frameMap_[g])]->Next();
        ++currentIndex_;
        return result;
    }
    // Crossing into another entry needs a seek, e.g. 2 to 3 seeks entry 1 to its local frame 0.
    return doSeek(currentIndex_ + 1);
}

int CTQXBulkDataList::doPrev() {
    if (!isIndex())
        return CTQXBulkData::doPrev();
    // Moving back has no wrap: at frame 0 the move returns 0.
    if (currentIndex_ <= 0 || total_ <= 0)
        return 0;
    return doSeek(currentIndex_ - 1);
}

int CTQXBulkDataList::doSeekFile(int n) {
    if (!isIndex())
        return CTQXBulkData::doSeekFile(n);
    if (n < 0 || n >= entryCount_)
        return 0;
    // A file's first frame is its start in the global index, e.g. file 2 in the example starts at
    // global frame 8.
    return doSeek(entryStarts_[static_cast<std::size_t>(n)]);
}
