// CTQXBulkDataInfo: header reading, frame size and count, and the frame moves of one file.
#include "bulk_data_info.h"

#include "avi_parser.h"
#include "byte_source.h"
#include "test_pattern.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

using tqx::generator::showAppMessage;
using tqx::generator::showErrorText;

namespace {

// Signed 64-bit copy of the 32-bit int limit, so 64-bit sizes and counts can be compared with it
// before they are narrowed into the reader's int fields.
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// Formats into a fixed 256-byte buffer; snprintf truncates longer text, so an overlong message is
// cut short rather than written past the buffer.
std::string format(const char* fmt, auto... args) {
    char text[256];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

} // namespace

CTQXBulkDataInfo::CTQXBulkDataInfo(tqx::generator::MessageSink& sink) : sink_(sink) {}

CTQXBulkDataInfo::~CTQXBulkDataInfo() = default;

void CTQXBulkDataInfo::SetRawFormat(int width, int height, int bitWidth, int endian, int headerOffset) {
    rawWidth_ = width;
    rawHeight_ = height;
    rawBitWidth_ = bitWidth;
    rawEndian_ = endian;
    // A negative offset means no header: reading the header and locating frames both start at byte 0.
    rawHeaderOffset_ = std::max(headerOffset, 0);
}

void CTQXBulkDataInfo::reportUnusable(const char* text) {
    // One message per file: a file that already explained itself (an unsupported AVI format) is not
    // reported twice.
    if (messagesShown_ == 0)
        showErrorText(sink_, text);
    // The count keeps rising even when nothing was shown, so every later report for this file
    // stays silent until Attach or AttachPattern resets it to zero.
    ++messagesShown_;
}

// Per-file state is cleared first, so every early return leaves frameCount_ at 0 and GetFrameData
// returning null.
int CTQXBulkDataInfo::Attach(tqx::platform::ReadFile file, int64_t fileSize) {
    headerRead_ = 0;
    frameCount_ = 0;
    currentIndex_ = 0;
    messagesShown_ = 0;
    // Granularity is clamped to at least 1, so the mask is never negative; with a granularity of
    // 65536 the mask is 65535.
    const std::size_t granularity = std::max<std::size_t>(tqx::platform::allocationGranularity(), 1);
    granularityMask_ = static_cast<int>(std::min<std::size_t>(granularity - 1, kIntMax));

    // A closed or empty file returns 0 without a message; the file is only taken over after this
    // check.
    if (!file.isOpen() || fileSize <= 0)
        return 0;
    file_ = std::move(file);
    fileSize_ = fileSize;

    sFrameHeader header;
    if (!ReadHeader(header)) {
        showErrorText(sink_, "Read File Header Error");
        return 0;
    }

    // The header decides everything below; a value that cannot describe a frame of this file makes the
    // file frameless instead of being divided by or allocated.
    const int64_t dataSize = header_.FrameDataSize;
    // A size of -1 with nonzero dimensions is read as a frame too large for 31 bits (raw mode sets
    // exactly this in readHeaderOnce), so the message names the dimensions instead of a
    // meaningless byte count.
    if (dataSize == -1 && header_.PictureWidth != 0 && header_.PictureHeight != 0 &&
        (mode_ == kModeAvi || mode_ == kModeRaw)) {
        reportUnusable(format("The frame size of %" PRIu32 " x %" PRIu32
                              " is too large; the file has no frames",
                              header_.PictureWidth, header_.PictureHeight)
                           .c_str());
        return 0;
    }
    // Zero or negative sizes end here, including -1 when a dimension is zero and a raw bit width
    // of 0.
    if (dataSize <= 0) {
        reportUnusable(
            format("The frame data size is %" PRId64 "; the file has no frames", dataSize).c_str());
        return 0;
    }
    // Raw frames lie back to back; in the other modes a record is the header structure plus the
    // frame data, so 614400 data bytes give a record of 614400 + sizeof header_.
    const int64_t recordSize = mode_ == kModeRaw ? dataSize : dataSize + static_cast<int64_t>(sizeof header_);
    // recordSize_ and frameDataSize_ are ints, so the record must fit 31 bits, and a frame larger
    // than the whole file cannot hold one frame.
    if (recordSize > kIntMax || dataSize > fileSize) {
        reportUnusable(format("The frame data size of %" PRId64 " bytes does not fit the file (%" PRId64
                              " bytes); the file has no frames",
                              dataSize, fileSize)
                           .c_str());
        return 0;
    }
    // Raw: 1843200 bytes / 614400 = 3 frames; AVI: the chunk count found while the frame table was
    // built; frame files: whole records only, so a trailing partial record is dropped.
    int64_t count = 0;
    if (mode_ == kModeRaw)
        count = fileSize / dataSize;
    else if (mode_ == kModeAvi)
        count = aviFrameCount_;
    else
        count = fileSize / recordSize;

    // Rounds the buffer up to a multiple of the granularity: 614400 with mask 65535 gives 655360.
    // The bytes past the frame stay zero.
    const int64_t bufferSize = (dataSize + granularityMask_) & ~static_cast<int64_t>(granularityMask_);
    try {
        // assign zero-fills; an allocation failure is turned into a frameless file instead of
        // escaping as an exception.
        frameBuffer_.assign(static_cast<std::size_t>(bufferSize), 0);
    } catch (const std::bad_alloc&) {
        reportUnusable(
            format("No memory for a frame of %" PRId64 " bytes; the file has no frames", dataSize).c_str());
        return 0;
    }
    frameDataSize_ = static_cast<int>(dataSize);
    recordSize_ = static_cast<int>(recordSize);
    // The count is capped at the int limit before narrowing.
    frameCount_ = static_cast<int>(std::min(count, kIntMax));
    // Reading frame 0 here means GetFrameData has real pixels as soon as Attach returns.
    if (frameCount_ > 0) {
        Rewind();
    } else if (mode_ == kModeAvi) {
        reportUnusable("The AVI file holds no video frames");
    } else {
        reportUnusable(format("The file (%" PRId64 " bytes) is shorter than one frame record of %" PRId64
                              " bytes; the file has no frames",
                              fileSize, recordSize)
                           .c_str());
    }
    // Also reached when the count is zero: the reason has gone out above and frameCount_ stays 0,
    // so every frame move returns 0.
    return 1;
}

// A pattern needs no file: the header is built from the pattern's own size and format, record size
// equals frame size, and frames are rendered on demand instead of read.
int CTQXBulkDataInfo::AttachPattern(std::unique_ptr<tqx::framesource::TestPattern> pattern) {
    headerRead_ = 0;
    frameCount_ = 0;
    currentIndex_ = 0;
    messagesShown_ = 0;
    if (!pattern)
        return 0;
    mode_ = kModePattern;
    sFrameHeader h;
    h.PictureWidth = static_cast<uint32_t>(pattern->width());
    h.PictureHeight = static_cast<uint32_t>(pattern->height());
    h.Gradation = static_cast<uint16_t>(pattern->format().bits);
    h.FrameDataSize = static_cast<int32_t>(pattern->frameBytes());
    try {
        // Zeros after the frame, as after a file's frame: the display reads a last partial step from them.
        frameBuffer_.assign(pattern->frameBytes() + 8, 0);
    } catch (const std::bad_alloc&) {
        reportUnusable(
            format("No memory for a frame of %d bytes; the file has no frames", h.FrameDataSize).c_str());
        return 0;
    }
    // The header, sizes and count are only set once the buffer exists, so a failed allocation
    // leaves frameCount_ at 0.
    header_ = h;
    // Marking the header as read keeps ReadHeader from calling readHeaderOnce, which has no
    // pattern case.
    headerRead_ = 1;
    frameDataSize_ = h.FrameDataSize;
    recordSize_ = h.FrameDataSize;
    frameCount_ = pattern->frameCount();
    pattern_ = std::move(pattern);
    Rewind();
    return 1;
}

// The header is parsed at most once per Attach; later calls return the cached copy.
int CTQXBulkDataInfo::ReadHeader(sFrameHeader& header) {
    if (!headerRead_ && !readHeaderOnce())
        return 0;
    header = header_;
    return 1;
}

int CTQXBulkDataInfo::readHeaderOnce() {
    if (!file_.isOpen())
        return 0;
    switch (mode_) {
    case kModeFrameFile: {
        unsigned char bytes[tqx::framesource::kFrameHeaderSize];
        std::error_code ec;
        // A short read of the fixed-size header fails the whole header read.
        if (file_.readAt(0, std::as_writable_bytes(std::span(bytes)), ec) !=
            static_cast<int64_t>(sizeof bytes))
            return 0;
        header_ = tqx::framesource::decodeFrameHeader(bytes);
        // Frame-file records start at byte 0, so sequential reads begin at the first record's
        // header.
        file_.seek(0);
        break;
    }
    case kModeAvi: {
        tqx::framesource::FileByteSource source(file_, fileSize_);
        tqx::framesource::AviHeaderResult parsed = tqx::framesource::parseAviHeader(source);
        if (parsed.unsupportedFormat) {
            showAppMessage(sink_, format("format [%s] is not supported!", parsed.unsupportedHandler.c_str()));
            // Counted so that reportUnusable does not add a second message for the same file.
            ++messagesShown_;
        }
        if (!parsed.ok)
            return 0;
        header_ = parsed.header;
        aviParsePosition_ = static_cast<int64_t>(parsed.movieStart);
        aviMovieStart_ = aviParsePosition_;
        // The frame table is built during the header read because Attach takes its frame count
        // from aviFrameCount_.
        if (int code = buildAviFrameTable(); code < 0) {
            showErrorText(sink_, format("Error: File pointer (%d)", code));
            ++messagesShown_;
            return 0;
        }
        break;
    }
    case kModeRaw: {
        sFrameHeader h;
        h.PictureWidth = static_cast<uint32_t>(rawWidth_);
        h.PictureHeight = static_cast<uint32_t>(rawHeight_);
        h.Gradation = 8;
        h.SourceKind = 3;
        // Width times height is formed in 64 bits, and the multiplication by the bit width is
        // checked first, e.g. 640 × 480 × 16 / 8 = 614400.
        const int64_t wh = static_cast<int64_t>(rawWidth_) * rawHeight_;
        const int64_t bits = rawBitWidth_;
        int64_t size = -1; // marks a frame size that does not fit 31 bits
        // A bit width of 0 skips the division and yields size 0, which Attach then reports as a
        // frame data size of 0.
        if (bits == 0 || std::llabs(wh) <= std::numeric_limits<int64_t>::max() / std::llabs(bits)) {
            const int64_t v = wh * bits / 8;
            if (v <= kIntMax && v >= std::numeric_limits<int32_t>::min())
                size = v;
        }
        h.FrameDataSize = static_cast<int32_t>(size);
        header_ = h;
        // Positions the file after the skipped header bytes, where frame 0 of a raw file begins.
        file_.seek(rawHeaderOffset_);
        break;
    }
    // Any other mode fails here, the pattern mode included; AttachPattern sets headerRead_ itself
    // instead.
    default:
        return 0;
    }
    headerRead_ = 1;
    return 1;
}

// Built at most once per reader; returns 0 on success, -2 when the table cannot be allocated, or
// the builder's negative code, in which case the previous table is kept.
int CTQXBulkDataInfo::buildAviFrameTable() {
    if (aviTableBuilt_)
        return 0;
    tqx::framesource::FileByteSource source(file_, fileSize_);
    const uint64_t start = static_cast<uint64_t>(aviMovieStart_);
    const int64_t counted = tqx::framesource::countAviFrameChunks(source, start);
    // Reaching the limit only warns; the table is still built from the chunks that fit.
    if (counted >= tqx::framesource::kMaxAviFrames) {
        showErrorText(sink_,
                      format("The AVI file has more than %" PRId64 " frames; only the first ones are played",
                             tqx::framesource::kMaxAviFrames),
                      tqx::generator::MessageIcon::Exclamation);
        ++messagesShown_;
    }
    std::vector<int64_t> table;
    try {
        // The same capacity (count plus 16) is reserved here and passed to the builder, so filling
        // the table never needs to allocate.
        table.reserve(static_cast<std::size_t>(counted) + 16);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    const int code =
        tqx::framesource::buildAviFrameTable(source, start, static_cast<std::size_t>(counted) + 16, table);
    if (code < 0)
        return code;
    // The table and count are only replaced after a successful build.
    aviFrameTable_ = std::move(table);
    aviFrameCount_ = static_cast<int>(aviFrameTable_.size());
    aviTableBuilt_ = true;
    return 0;
}

// AVI offsets come straight from the table with no bounds check, so index must already lie in [0,
// frameCount_). Other modes use arithmetic: raw offset 512, record 614400, index 2 gives 1229312.
int64_t CTQXBulkDataInfo::frameOffset(int index) const {
    if (mode_ == kModeAvi)
        return aviFrameTable_[static_cast<std::size_t>(index)];
    const int64_t base = mode_ == kModeRaw ? rawHeaderOffset_ : 0;
    return base + static_cast<int64_t>(index) * recordSize_;
}

int CTQXBulkDataInfo::readFrameAt(int index, bool sequential) {
    if (frameCount_ <= 0)
        return 0;
    // The index is recorded before reading, so a failed read still moves the current frame.
    currentIndex_ = index;
    if (mode_ == kModePattern) {
        pattern_->render(index, frameBuffer_.data());
        return 1;
    }
    const int64_t offset = frameOffset(index);
    if (offset < 0)
        return 0;
    std::error_code ec;
    auto frame =
        std::as_writable_bytes(std::span(frameBuffer_.data(), static_cast<std::size_t>(frameDataSize_)));
    if (mode_ == kModeAvi) {
        // AVI frames are read at their absolute offset; the file position is neither used nor
        // relied on.
        return file_.readAt(offset, frame, ec) >= 0 ? 1 : 0;
    }
    // Frame and raw files read straight on from where the previous frame ended; the position is only
    // set when that is not where this frame starts.
    if (!sequential || file_.position() != offset)
        file_.seek(offset);
    // A frame-file record's header is read into recordHeader_ first, which leaves the position at
    // the start of that record's pixel data.
    if (mode_ == kModeFrameFile && file_.read(std::as_writable_bytes(std::span(recordHeader_)), ec) < 0)
        return 0;
    // A short read still counts as success; the tail of the buffer keeps the previous frame's
    // bytes.
    return file_.read(frame, ec) >= 0 ? 1 : 0;
}

// Uses only positioned reads and rendering into dst, so the current frame, its buffer and the file
// position stay as they were.
int64_t CTQXBulkDataInfo::ReadFrameInto(int index, unsigned char* dst, std::size_t size) const {
    if (index < 0 || index >= frameCount_)
        return -1;
    if (mode_ == kModePattern) {
        const std::size_t frameBytes = pattern_->frameBytes();
        if (size >= frameBytes) {
            pattern_->render(index, dst);
            // The slot past the frame is zero-filled, as after a file's frame.
            std::memset(dst + frameBytes, 0, size - frameBytes);
            return static_cast<int64_t>(frameBytes);
        }
        // A slot smaller than a frame (never the engine's): render aside and cut.
        std::vector<unsigned char> frame(frameBytes);
        pattern_->render(index, frame.data());
        std::memcpy(dst, frame.data(), size);
        return static_cast<int64_t>(size);
    }
    int64_t offset = frameOffset(index);
    if (offset < 0)
        return -1;
    // Skips the record header to reach the pixel data.
    if (mode_ == kModeFrameFile)
        offset += static_cast<int64_t>(sizeof recordHeader_);
    // With a slot of 655360 and a frame of 614400, 614400 bytes are read and the remaining 40960
    // are zeroed.
    const std::size_t want = std::min(size, static_cast<std::size_t>(frameDataSize_));
    std::error_code ec;
    const int64_t n = file_.readAt(offset, std::as_writable_bytes(std::span(dst, want)), ec);
    if (n < 0)
        return -1;
    std::memset(dst + n, 0, size - static_cast<std::size_t>(n)); // a short last frame ends in zeros
    return n;
}

int CTQXBulkDataInfo::Rewind() {
    return readFrameAt(0, false);
}

int CTQXBulkDataInfo::SeekTo(int index) {
    if (frameCount_ <= 0)
        return 0;
    // Out-of-range indices are clamped: 10 with 5 frames reads frame 4, and -3 reads frame 0.
    return readFrameAt(std::clamp(index, 0, frameCount_ - 1), false);
}

int CTQXBulkDataInfo::SeekNext() {
    if (frameCount_ <= 0)
        return 0;
    // Passing sequential lets frame and raw files go on reading without a seek.
    if (currentIndex_ + 1 < frameCount_)
        return readFrameAt(currentIndex_ + 1, true);
    // At the last frame there is no wrap; the last frame is read again.
    return readFrameAt(frameCount_ - 1, false);
}

int CTQXBulkDataInfo::SeekPrev() {
    if (frameCount_ <= 0)
        return 0;
    // At frame 0 the first frame is read again.
    return readFrameAt(std::max(currentIndex_ - 1, 0), false);
}

int CTQXBulkDataInfo::SeekLast() {
    if (frameCount_ <= 0)
        return 0;
    return readFrameAt(frameCount_ - 1, false);
}
