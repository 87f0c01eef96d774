// CTQXBulkData: opening one path and moving through its frames.
#include "bulk_data.h"

#include "file_kind.h"
#include "pattern_choice.h"
#include "test_pattern.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

namespace tqx::framesource {

// A path without '/' changes nothing. An empty folder becomes "/", and errors land in ec and are
// dropped.
void enterIndexFolder(const std::string& indexPath) {
    if (indexPath.find('/') == std::string::npos)
        return;
    const std::string folder = folderOf(indexPath);
    std::error_code ec;
    std::filesystem::current_path(folder.empty() ? std::filesystem::path("/") : std::filesystem::path(folder),
                                  ec);
}

// Example: 8192 files want 8448. A soft limit of 1024 under a hard limit of 4096 becomes 4096;
// under an unlimited hard limit it becomes 8448. An unlimited soft limit is kept, and the result
// of setrlimit is not checked.
void ensureOpenFileLimit(std::size_t files) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    // Room for the files plus what the program already holds (sockets, the board, Qt).
    const rlim_t wanted = static_cast<rlim_t>(files) + 256;
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < wanted) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

bool readIndexText(tqx::platform::ReadFile& file, int64_t size, std::string& text,
                   tqx::generator::MessageSink& sink) {
    // The size is checked before the string is allocated.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxIndexFileBytes) {
        tqx::generator::showErrorText(sink, "The frame index is too large to be a list of file names");
        return false;
    }
    text.assign(static_cast<std::size_t>(size), '\0');
    std::error_code ec;
    // The string is sized first and read into directly. A short read shrinks it; a read error
    // returns false without a message.
    int64_t n = file.readAt(0, std::as_writable_bytes(std::span(text.data(), text.size())), ec);
    if (n < 0)
        return false;
    text.resize(static_cast<std::size_t>(n));
    return true;
}

} // namespace tqx::framesource

using namespace tqx::framesource;

// The sink is kept by reference, so it must outlive this object.
CTQXBulkData::CTQXBulkData(tqx::generator::MessageSink& sink) : sink_(sink) {}

CTQXBulkData::~CTQXBulkData() = default;

// ---- public operations: each holds the mutex for the whole call ----

int CTQXBulkData::Open(const char* path) {
    // Each public call locks and then calls a virtual implementation, so overrides run under the
    // lock. The implementations call one another directly, because std::mutex is not recursive.
    std::lock_guard lock(mutex_);
    return doOpen(path);
}
CTQXBulkDataInfo* CTQXBulkData::GetFileInfo(int n) {
    std::lock_guard lock(mutex_);
    return doGetFileInfo(n);
}
CTQXBulkDataInfo* CTQXBulkData::GetCurrentFileInfo() {
    std::lock_guard lock(mutex_);
    return doGetCurrentFileInfo();
}
unsigned char* CTQXBulkData::GetCurrentFrame() {
    std::lock_guard lock(mutex_);
    return doGetCurrentFrame();
}
int CTQXBulkData::First() {
    std::lock_guard lock(mutex_);
    return doFirst();
}
int CTQXBulkData::Last() {
    std::lock_guard lock(mutex_);
    return doLast();
}
int CTQXBulkData::Seek(int index) {
    std::lock_guard lock(mutex_);
    return doSeek(index);
}
int CTQXBulkData::Next() {
    std::lock_guard lock(mutex_);
    return doNext();
}
int CTQXBulkData::Prev() {
    std::lock_guard lock(mutex_);
    return doPrev();
}
int CTQXBulkData::SeekFile(int n) {
    std::lock_guard lock(mutex_);
    return doSeekFile(n);
}

// These values are only stored. openOneFile passes them to each reader it makes, so a change
// affects the next Open.
void CTQXBulkData::SetRawFormat(int width, int height, int bitWidth, int endian, int headerOffset) {
    std::lock_guard lock(mutex_);
    rawWidth_ = width;
    rawHeight_ = height;
    rawBitWidth_ = bitWidth;
    rawEndian_ = endian;
    rawHeaderOffset_ = headerOffset;
}
// These values are only stored. openPattern uses them where the pattern text names no size or
// type.
void CTQXBulkData::SetPatternFormat(int width, int height, int pictureType) {
    std::lock_guard lock(mutex_);
    patternWidth_ = width;
    patternHeight_ = height;
    patternPictureType_ = pictureType;
}
std::string CTQXBulkData::GetPatternError() const {
    std::lock_guard lock(mutex_);
    return patternError_;
}
int CTQXBulkData::GetKind() const {
    std::lock_guard lock(mutex_);
    return kind_;
}
int CTQXBulkData::GetTotalFrames() const {
    std::lock_guard lock(mutex_);
    return total_;
}
int CTQXBulkData::GetCurrentIndex() const {
    std::lock_guard lock(mutex_);
    return currentIndex_;
}
void CTQXBulkData::SetLoop(int loop) {
    std::lock_guard lock(mutex_);
    loop_ = loop;
}
unsigned CTQXBulkData::GetFileCount() const {
    std::lock_guard lock(mutex_);
    return fileCount_;
}
std::string CTQXBulkData::GetFileName(int n) const {
    std::lock_guard lock(mutex_);
    return n >= 0 && static_cast<std::size_t>(n) < fileNames_.size() ? fileNames_[static_cast<std::size_t>(n)]
                                                                     : std::string();
}
std::string CTQXBulkData::GetFolder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

bool CTQXBulkData::IsRawFrame(int index) const {
    std::lock_guard lock(mutex_);
    return doIsRawFrame(index);
}

int CTQXBulkData::GetFirstHeader(sFrameHeader& header) {
    std::lock_guard lock(mutex_);
    // For this class the header comes from file 0, and it is copied while the lock is held.
    CTQXBulkDataInfo* info = doGetFileInfo(0);
    header = info ? info->Header() : sFrameHeader{};
    return info ? 1 : 0;
}

std::size_t CTQXBulkData::CopyCurrentFrame(unsigned char* dst, std::size_t size) {
    std::lock_guard lock(mutex_);
    FrameView view;
    if (!currentFrameView(view))
        return 0;
    // dst must hold size bytes. Example: size 100 and a 60-byte frame copy 60 bytes, zero 40 and
    // return 60.
    const std::size_t n = std::min(size, view.size);
    std::memcpy(dst, view.data, n);
    std::memset(dst + n, 0, size - n);
    return n;
}

int CTQXBulkData::CopyCurrentFrameAndNext(unsigned char* dst, std::size_t size) {
    std::lock_guard lock(mutex_);
    FrameView view;
    if (!currentFrameView(view))
        return 0;
    const std::size_t n = std::min(size, view.size);
    std::memcpy(dst, view.data, n);
    std::memset(dst + n, 0, size - n);
    // The copy and the move share one lock, so no other thread moves in between. Without a frame
    // the call returns 0 without moving.
    return doNext();
}

bool CTQXBulkData::ReadFrameInto(int index, unsigned char* dst, std::size_t size) {
    std::lock_guard lock(mutex_);
    return doReadFrameInto(index, dst, size);
}

uint32_t CTQXBulkData::CopyFramesAndNext(unsigned char* dst, std::size_t stride, std::size_t size,
                                         uint32_t count) {
    std::lock_guard lock(mutex_);
    FrameView view;
    if (count == 0 || !currentFrameView(view))
        return 0;
    const std::size_t n = std::min(size, view.size);
    std::memcpy(dst, view.data, n);
    std::memset(dst + n, 0, size - n);
    // Next goes on to the following frame, wraps with the loop flag, and stays on the last one without.
    const auto next = [this](int g) { return g + 1 < total_ ? g + 1 : (loop_ != 0 ? 0 : g); };
    int g = currentIndex_;
    for (uint32_t k = 1; k < count; ++k) {
        g = next(g);
        // A failed read leaves a zeroed slot, which is still counted in the result.
        if (!doReadFrameInto(g, dst + std::size_t{k} * stride, size))
            std::memset(dst + std::size_t{k} * stride, 0, size);
    }
    // The frame after the run is read into the reader as usual: it is the next run's first frame.
    if (const int after = next(g); after != currentIndex_)
        doSeek(after);
    return count;
}

// ---- implementations (mutex held) ----

void CTQXBulkData::resetBase() {
    // The loop flag, raw layout, pattern settings and patternError_ survive. Clearing readers_
    // destroys every reader the last Open made.
    kind_ = 0;
    fileCount_ = 0;
    folder_.clear();
    fileNames_.clear();
    currentFile_ = currentFrameInFile_ = currentFileFrames_ = currentIndex_ = 0;
    total_ = 0;
    readers_.clear();
}

int CTQXBulkData::frameCountOf(int file) const {
    // There is no range check here: callers pass an index below readers_.size().
    return readers_[static_cast<std::size_t>(file)]->GetFrameCount();
}

bool CTQXBulkData::openOneFile(const std::string& path, int kind) {
    tqx::platform::ReadFile file;
    // open returns non-zero on failure. An empty file, or one whose size is negative, is refused
    // before a reader is made.
    if (file.open(path))
        return false;
    const int64_t size = file.size();
    if (size <= 0)
        return false;
    auto reader = std::make_unique<CTQXBulkDataInfo>(sink_);
    // The mode and raw layout are given to the reader before the file is attached.
    reader->SetMode(kind);
    reader->SetRawFormat(rawWidth_, rawHeight_, rawBitWidth_, rawEndian_, rawHeaderOffset_);
    reader->Attach(std::move(file), size); // a file without usable frames stays with 0 frames
    readers_.push_back(std::move(reader));
    return true;
}

bool CTQXBulkData::openPattern(const std::string& path) {
    std::string error;
    // A size or picture type named in the pattern text wins over SetPatternFormat. error holds the
    // text of whichever step failed.
    const std::optional<PatternChoice> choice = parsePatternChoice(patternTextOf(path), error);
    std::unique_ptr<TestPattern> pattern;
    if (choice) {
        const std::array<int, 2> size =
            choice->size.value_or(std::array<int, 2>{patternWidth_, patternHeight_});
        pattern = TestPattern::create(*choice, size[0], size[1],
                                      choice->pictureType.value_or(patternPictureType_), error);
    }
    if (!pattern) {
        patternError_ = error;
        tqx::generator::showErrorText(sink_, "The test pattern cannot be made: " + error);
        return false;
    }
    auto reader = std::make_unique<CTQXBulkDataInfo>(sink_);
    // A failed attach returns false without a message and leaves patternError_ empty.
    if (!reader->AttachPattern(std::move(pattern)))
        return false;
    readers_.push_back(std::move(reader));
    return true;
}

int CTQXBulkData::doOpen(const char* pathText) {
    // Each Open starts from nothing, so a failed one leaves no readers and no frames.
    resetBase();
    patternError_.clear();
    const std::string path = pathText ? pathText : "";
    if (isPatternPath(path)) {
        // Generated frames: one reader, no file, no folder.
        if (!openPattern(path)) {
            resetBase();
            return 0;
        }
        kind_ = kKindPattern;
        fileNames_.push_back(path);
        fileCount_ = 1;
        total_ = readers_[0]->GetFrameCount();
        currentFileFrames_ = total_;
        return 1;
    }
    // kind_ and folder_ are set before the kind check, so after an unsupported path GetKind and
    // GetFolder still report it.
    kind_ = kindOfNamedFile(path);
    folder_ = folderOf(path);
    if (kind_ == kKindUnsupported)
        return 0;

    if (kind_ == kKindFrameIndex) {
        // An index inside a frame list: every line names a frame, AVI or raw file (by its own
        // extension); an index naming another index is refused.
        tqx::platform::ReadFile index;
        if (index.open(path) || index.size() <= 0) {
            resetBase();
            return 0;
        }
        // The path is made absolute before the directory change, so resolveIndexName still knows
        // where the index lies.
        const std::string indexPath = absolutePath(path); // before the current directory changes
        enterIndexFolder(indexPath);
        std::string text;
        if (!readIndexText(index, index.size(), text, sink_)) {
            resetBase();
            return 0;
        }
        index.close();
        std::vector<std::string> names = splitIndexNames(text);
        // An empty list, or one longer than kMaxIndexNames, is refused before any named file is
        // opened.
        if (names.empty() || names.size() > kMaxIndexNames) {
            tqx::generator::showErrorText(sink_, names.empty()
                                                     ? "The frame index names no file"
                                                     : "The frame index names more than 8192 files");
            resetBase();
            return 0;
        }
        // Each name is opened into a reader of its own, so the descriptor limit is raised for all
        // of them before the first is opened.
        ensureOpenFileLimit(names.size());
        for (const std::string& name : names) {
            const int kind = kindOfNamedFile(name);
            // One bad entry fails the whole index and drops the readers already made. Only a
            // nested index gets its own message.
            if (kind == kKindFrameIndex || kind == kKindUnsupported ||
                !openOneFile(resolveIndexName(indexPath, name), kind)) {
                if (kind == kKindFrameIndex)
                    tqx::generator::showErrorText(sink_,
                                                  "A frame index inside a frame index is not supported");
                resetBase();
                return 0;
            }
        }
        // The names are kept as the lines were read, not as resolved paths.
        fileNames_ = std::move(names);
    } else {
        if (!openOneFile(path, kind_)) {
            resetBase();
            // The reset cleared kind_, so it is set again to let GetKind report the kind of the
            // path that failed.
            kind_ = kindOfNamedFile(path);
            return 0;
        }
        fileNames_.push_back(path);
    }

    fileCount_ = static_cast<unsigned>(readers_.size());
    int64_t total = 0;
    for (const auto& reader : readers_)
        total += reader->GetFrameCount();
    // The counts are summed in 64 bits and clamped to the int range.
    total_ = static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max()));
    currentFileFrames_ = frameCountOf(0);
    // When file 0 has no frames, doSeek(0) finds the file holding global frame 0, since a file
    // with 0 frames never passes its test.
    if (currentFileFrames_ == 0 && total_ > 0)
        doSeek(0); // start in the first file that has frames
    return 1;
}

CTQXBulkDataInfo* CTQXBulkData::doGetFileInfo(int n) {
    // Checked against fileCount_, which stays 0 until an Open finishes.
    return n >= 0 && static_cast<unsigned>(n) < fileCount_ ? readers_[static_cast<std::size_t>(n)].get()
                                                           : nullptr;
}

CTQXBulkDataInfo* CTQXBulkData::doGetCurrentFileInfo() {
    // With files open but no frames this still returns a reader. It is null only when no reader
    // exists.
    return readers_.empty() ? nullptr : readers_[static_cast<std::size_t>(currentFile_)].get();
}

unsigned char* CTQXBulkData::doGetCurrentFrame() {
    return total_ > 0 ? readers_[static_cast<std::size_t>(currentFile_)]->GetFrameData() : nullptr;
}

bool CTQXBulkData::currentFrameView(FrameView& view) {
    if (total_ <= 0)
        return false;
    CTQXBulkDataInfo& reader = *readers_[static_cast<std::size_t>(currentFile_)];
    view.data = reader.GetFrameData();
    // A reader without frame data counts as no frame.
    if (!view.data)
        return false;
    view.size = static_cast<std::size_t>(reader.GetFrameDataSize());
    // The header always comes from file 0, while the size and raw flag follow the reader that
    // holds the frame.
    view.firstHeader = readers_[0]->Header();
    view.rawFile = reader.GetMode() == CTQXBulkDataInfo::kModeRaw;
    return true;
}

bool CTQXBulkData::doReadFrameInto(int index, unsigned char* dst, std::size_t size) {
    // Maps the global index to a reader by summing frame counts. The result is true when that
    // reader's read returns 0 or more.
    int64_t first = 0;
    for (const auto& reader : readers_) {
        const int count = reader->GetFrameCount();
        if (index < first + count)
            return reader->ReadFrameInto(static_cast<int>(index - first), dst, size) >= 0;
        first += count;
    }
    return false;
}

bool CTQXBulkData::doIsRawFrame(int index) const {
    if (index < 0 || index >= total_)
        return false;
    int64_t first = 0;
    for (const auto& reader : readers_) {
        first += reader->GetFrameCount();
        if (index < first)
            return reader->GetMode() == CTQXBulkDataInfo::kModeRaw;
    }
    return false;
}

int CTQXBulkData::doSeek(int index) {
    if (index < 0 || index >= total_)
        return 0;
    int64_t first = 0;
    // Example with frame counts 3, 0 and 5 and index 4: reader 0 covers frames 0 to 2, reader 1
    // none, and reader 2 frames 3 to 7. The position becomes file 2, frame 1.
    for (std::size_t f = 0; f < readers_.size(); ++f) {
        const int count = readers_[f]->GetFrameCount();
        if (index < first + count) {
            // All position fields are set before the reader seeks, so they name the target even
            // when the seek returns 0.
            currentIndex_ = index;
            currentFile_ = static_cast<int>(f);
            currentFrameInFile_ = static_cast<int>(index - first);
            currentFileFrames_ = count;
            return readers_[f]->SeekTo(currentFrameInFile_);
        }
        first += count;
    }
    return 0;
}

int CTQXBulkData::doFirst() {
    // The qualified call runs this class's doSeek even where a subclass overrides it. The same
    // holds for the other qualified calls.
    return CTQXBulkData::doSeek(0);
}

int CTQXBulkData::doLast() {
    return CTQXBulkData::doSeek(total_ - 1);
}

int CTQXBulkData::doNext() {
    if (total_ <= 0)
        return 0;
    // At the last frame the move wraps to frame 0 only with the loop flag set. Otherwise it
    // returns 0 and keeps the position.
    if (currentIndex_ + 1 >= total_)
        return loop_ ? CTQXBulkData::doFirst() : 0;
    if (currentFrameInFile_ + 1 < currentFileFrames_) {
        ++currentIndex_;
        ++currentFrameInFile_;
        // Within a file the reader steps on rather than seeking.
        return readers_[static_cast<std::size_t>(currentFile_)]->SeekNext(); // reads straight on
    }
    // The next file that has frames (files without frames are stepped over).
    int f = currentFile_ + 1;
    while (f < static_cast<int>(readers_.size()) && frameCountOf(f) == 0)
        ++f;
    if (f >= static_cast<int>(readers_.size()))
        return 0;
    ++currentIndex_;
    currentFile_ = f;
    currentFrameInFile_ = 0;
    currentFileFrames_ = frameCountOf(f);
    // Entering a new file rewinds its reader to frame 0.
    return readers_[static_cast<std::size_t>(f)]->Rewind();
}

int CTQXBulkData::doPrev() {
    // Prev never wraps: at frame 0 it returns 0 even with the loop flag set.
    if (total_ <= 0 || currentIndex_ == 0)
        return 0;
    if (currentFrameInFile_ > 0) {
        --currentIndex_;
        --currentFrameInFile_;
        return readers_[static_cast<std::size_t>(currentFile_)]->SeekPrev();
    }
    int f = currentFile_ - 1;
    while (f >= 0 && frameCountOf(f) == 0)
        --f;
    if (f < 0)
        return 0;
    --currentIndex_;
    currentFile_ = f;
    currentFileFrames_ = frameCountOf(f);
    currentFrameInFile_ = currentFileFrames_ - 1;
    // Going back into an earlier file lands on its last frame.
    return readers_[static_cast<std::size_t>(f)]->SeekLast();
}

int CTQXBulkData::doSeekFile(int n) {
    if (n < 0 || static_cast<unsigned>(n) >= fileCount_)
        return 0;
    int64_t first = 0;
    for (int f = 0; f < n; ++f)
        first += frameCountOf(f);
    // first is the global index of file n's first frame. When it is at or past total_, every file
    // from n on is empty, so nothing moves. With counts 3, 0 and 5, file 1 gives first 3, and
    // doSeek(3) lands on frame 0 of file 2.
    if (first >= total_)
        return 0;
    if (frameCountOf(n) == 0)
        return CTQXBulkData::doSeek(static_cast<int>(first));
    currentFile_ = n;
    currentFrameInFile_ = 0;
    currentFileFrames_ = frameCountOf(n);
    currentIndex_ = static_cast<int>(first);
    return readers_[static_cast<std::size_t>(n)]->Rewind();
}
