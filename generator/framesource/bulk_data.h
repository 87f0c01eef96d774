// CTQXBulkData: one frame sequence over one opened file (or over a frame index read file by file).
#pragma once

#include "bulk_data_info.h"
#include "frame_header.h"
#include "message_sink.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Thread contract: every public operation takes the frame source's mutex, so the user-interface thread
// and the playback engine may both move one frame source without corrupting it. They still share one
// current position: a move by one is seen by the other. The pointers that GetCurrentFrame,
// GetFileInfo and GetCurrentFileInfo return stay valid until the next Open or the destruction, but
// the frame bytes behind them change with every move; a thread that reads the frame while another
// may move uses WithCurrentFrame, CopyCurrentFrame or CopyCurrentFrameAndNext, which hold the mutex.
class CTQXBulkData {
public:
    // The current frame as seen under the lock: the header of the first file (GetFirstHeader) and the
    // bytes the current reader holds (its own FrameDataSize).
    struct FrameView {
        sFrameHeader firstHeader;
        const unsigned char* data = nullptr;
        std::size_t size = 0;
        bool rawFile = false; // the frame comes from a raw file (shown with the raw layout)
    };

    explicit CTQXBulkData(tqx::generator::MessageSink& sink = tqx::generator::defaultMessageSink());
    virtual ~CTQXBulkData();
    CTQXBulkData(const CTQXBulkData&) = delete;
    CTQXBulkData& operator=(const CTQXBulkData&) = delete;

    // 1 when the path was opened (it may still have no frames), 0 on failure.
    virtual int Open(const char* path);
    // The reader of file n, or null.
    virtual CTQXBulkDataInfo* GetFileInfo(int n);
    // The reader that holds the current frame, or null when there is none.
    virtual CTQXBulkDataInfo* GetCurrentFileInfo();
    // The current frame's pixel data, or null when there are no frames.
    virtual unsigned char* GetCurrentFrame();
    // Moves; each reads the frame it arrives at. Nonzero on success, 0 when the move is not possible.
    virtual int First();
    virtual int Last();
    virtual int Seek(int index);
    virtual int Next();
    virtual int Prev();

    // Layout of raw files (width, height, bit width, endian flag, header offset); set before Open.
    void SetRawFormat(int width, int height, int bitWidth, int endian, int headerOffset);
    // Active size and picture type of a test pattern opened by the path form "pattern:TEXT", unless TEXT
    // names its own (size=, type=); set before Open. Without a call: 1920 x 1080, UYVY.
    void SetPatternFormat(int width, int height, int pictureType);
    // Why the last Open of a test pattern failed, in one line ("" when it did not).
    std::string GetPatternError() const;
    int GetKind() const;
    int GetTotalFrames() const;
    int GetCurrentIndex() const;
    void SetLoop(int loop);
    // The header of file 0 (of the entry holding the current frame, for a frame list). 1, or 0 and a
    // zeroed header when there is no such file.
    int GetFirstHeader(sFrameHeader& header);
    // Goes to the first frame of file n (entry n of a frame list). 0 when n is out of range.
    int SeekFile(int n);
    // Whether global frame `index` comes from a raw file, alone or named in a frame index. This one rule
    // decides where the raw layout applies: reading, display and the output's byte order.
    bool IsRawFrame(int index) const;

    unsigned GetFileCount() const;
    // Name of file n as opened (for a frame index: the line as written), or "".
    std::string GetFileName(int n) const;
    std::string GetFolder() const;

    // Runs fn(const FrameView&) with the mutex held. false (fn not called) when there is no frame.
    template <class Fn> bool WithCurrentFrame(Fn&& fn) {
        std::lock_guard lock(mutex_);
        FrameView view;
        if (!currentFrameView(view))
            return false;
        fn(static_cast<const FrameView&>(view));
        return true;
    }
    // Copies the current frame into dst (at most size bytes; bytes beyond the frame are zeroed). The
    // number of frame bytes copied, 0 when there is no frame.
    std::size_t CopyCurrentFrame(unsigned char* dst, std::size_t size);
    // CopyCurrentFrame, then Next, as one step. The result of Next (0 also when there was no frame).
    int CopyCurrentFrameAndNext(unsigned char* dst, std::size_t size);
    // CopyCurrentFrameAndNext `count` times into slots `stride` bytes apart, as one step. The frames
    // after the first are read from their files straight into their slots (one copy of each instead of
    // two); the position ends where the Next calls would have left it. The frames copied.
    uint32_t CopyFramesAndNext(unsigned char* dst, std::size_t stride, std::size_t size, uint32_t count);
    // Reads frame `index` into dst (size bytes, zeros after the frame) without moving. false when there
    // is no such frame or the read fails.
    bool ReadFrameInto(int index, unsigned char* dst, std::size_t size);

protected:
    // Implementations, called with the mutex held. The frame list overrides them.
    virtual int doOpen(const char* path);
    virtual CTQXBulkDataInfo* doGetFileInfo(int n);
    virtual CTQXBulkDataInfo* doGetCurrentFileInfo();
    virtual unsigned char* doGetCurrentFrame();
    virtual int doFirst();
    virtual int doLast();
    virtual int doSeek(int index);
    virtual int doNext();
    virtual int doPrev();
    virtual int doSeekFile(int n);
    virtual bool currentFrameView(FrameView& view);
    virtual bool doIsRawFrame(int index) const;
    // Reads global frame `index` into dst (size bytes, zeros after the frame) without moving.
    virtual bool doReadFrameInto(int index, unsigned char* dst, std::size_t size);

    // Drops everything a previous Open made.
    void resetBase();
    int frameCountOf(int file) const;

    tqx::generator::MessageSink& sink_;
    mutable std::mutex mutex_;

    int kind_ = 0;
    unsigned fileCount_ = 0;
    std::string folder_;
    std::vector<std::string> fileNames_;
    int currentFile_ = 0;
    int currentFrameInFile_ = 0;
    int currentFileFrames_ = 0;
    int currentIndex_ = 0;
    int total_ = 0;
    int loop_ = 0;
    std::vector<std::unique_ptr<CTQXBulkDataInfo>> readers_;
    int rawWidth_ = 640;
    int rawHeight_ = 480;
    int rawBitWidth_ = 16;
    int rawEndian_ = 0;
    int rawHeaderOffset_ = 0;
    int patternWidth_ = 1920;
    int patternHeight_ = 1080;
    int patternPictureType_ = 2;
    std::string patternError_;

private:
    bool openOneFile(const std::string& path, int kind);
    bool openPattern(const std::string& path);
};

namespace tqx::framesource {
// Makes the folder of an index path the process's current directory (the folder "/" for an index at
// the root; nothing for a path without a folder). Errors are ignored.
void enterIndexFolder(const std::string& indexPath);
// Raises the soft limit of open files to hold at least `files` more descriptors, within the hard limit.
void ensureOpenFileLimit(std::size_t files);
// Reads a frame index whole (at most kMaxIndexFileBytes). false with a message when it cannot.
bool readIndexText(tqx::platform::ReadFile& file, int64_t size, std::string& text,
                   tqx::generator::MessageSink& sink);
} // namespace tqx::framesource
