// CTQXBulkDataInfo: the reader of one opened frame, AVI or raw file; keeps one frame in memory.
#pragma once

#include "frame_header.h"
#include "message_sink.h"

#include <tqx/platform/file_io.h>

#include <cstdint>
#include <vector>

// Thread contract: not synchronised; the frame source that owns the reader (CTQXBulkData) serialises
// every call.
class CTQXBulkDataInfo {
public:
    enum Mode : int { kModeFrameFile = 1, kModeAvi = 3, kModeRaw = 4 };

    explicit CTQXBulkDataInfo(tqx::generator::MessageSink& sink = tqx::generator::defaultMessageSink());
    virtual ~CTQXBulkDataInfo();
    CTQXBulkDataInfo(const CTQXBulkDataInfo&) = delete;
    CTQXBulkDataInfo& operator=(const CTQXBulkDataInfo&) = delete;

    // Set before Attach.
    void SetMode(int mode) { mode_ = mode; }
    void SetRawFormat(int width, int height, int bitWidth, int endian, int headerOffset);

    // Takes the open file, reads its header, works out the frame size and count and reads frame 0.
    // 1 when the file has usable frame data; 0 otherwise (the file then has no frames; the reason
    // has gone to the message sink, except for a closed file or an empty one).
    int Attach(tqx::platform::ReadFile file, int64_t fileSize);
    // The file's header, parsed on the first call only. 1 or 0.
    int ReadHeader(sFrameHeader& header);
    void GetHeader(sFrameHeader& header) const { header = header_; }
    const sFrameHeader& Header() const { return header_; }

    int GetFrameCount() const { return frameCount_; }
    // The current frame's pixel data (GetFrameDataSize() bytes), or null when the file has no frames.
    unsigned char* GetFrameData() { return frameCount_ > 0 ? frameBuffer_.data() : nullptr; }
    int GetFrameDataSize() const { return frameDataSize_; }
    int GetRecordSize() const { return recordSize_; }
    int GetCurrentIndex() const { return currentIndex_; }
    int GetMode() const { return mode_; }
    // Frame chunks found in an AVI file, and their data offsets.
    int GetAviFrameCount() const { return aviFrameCount_; }
    const std::vector<int64_t>& GetAviFrameTable() const { return aviFrameTable_; }

    // Frame moves: each positions the file and reads one frame. Nonzero when the read succeeded (a
    // short read at the end of the file counts as success and leaves the rest of the buffer as it
    // was); 0 on a read error or when the file has no frames.
    int Rewind();
    int SeekTo(int index);
    int SeekNext();
    int SeekPrev();
    int SeekLast();
    // Reads frame `index` straight into dst (size bytes: the frame, then zeros) without moving: the
    // current frame, its buffer and the file position stay. The frame bytes read, or -1 when the file
    // has no such frame or the read fails.
    int64_t ReadFrameInto(int index, unsigned char* dst, std::size_t size) const;

private:
    int readHeaderOnce();
    int buildAviFrameTable();
    int readFrameAt(int index, bool sequential);
    int64_t frameOffset(int index) const;
    void reportUnusable(const char* text);

    tqx::generator::MessageSink& sink_;
    tqx::platform::ReadFile file_;
    int64_t fileSize_ = 0;
    sFrameHeader header_;
    int recordSize_ = 0;
    int frameDataSize_ = 0;
    int granularityMask_ = 0;
    int currentIndex_ = 0;
    int frameCount_ = 0;
    unsigned char recordHeader_[40] = {}; // header of the last frame-file record read
    std::vector<unsigned char> frameBuffer_;
    int mode_ = kModeFrameFile;
    int aviFrameCount_ = 0;
    int64_t aviParsePosition_ = 0;
    int64_t aviMovieStart_ = 0;
    std::vector<int64_t> aviFrameTable_;
    bool aviTableBuilt_ = false;
    int headerRead_ = 0;
    int rawWidth_ = 0;
    int rawHeight_ = 0;
    int rawBitWidth_ = 0;
    int rawEndian_ = 0;
    int rawHeaderOffset_ = 0;
    int messagesShown_ = 0;
};
