// CTQXGeneratorViewBulkData: the display picture, the current frame converted to 4 bytes a pixel.
#pragma once

#include "frame_header.h"
#include "message_sink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class CGenOption;
class CTQXBulkData;

// The 40-byte bitmap information header of the picture.
struct sBitmapInfoHeader {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 24;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 1;
    int32_t biYPelsPerMeter = 1;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};
static_assert(sizeof(sBitmapInfoHeader) == 40);

// BitmapHeader as handed out: the header followed by the spare value.
struct sViewBitmapHeader {
    sBitmapInfoHeader header;
    uint32_t spare = 0;
};

// Thread contract: Build and the accessors hold the object's mutex. The buffer pointer stays valid
// until the next Build that changes the buffer size; a thread drawing while another may Build (the
// playback engine with view sync) draws inside WithPicture.
class CTQXGeneratorViewBulkData {
public:
    explicit CTQXGeneratorViewBulkData(
        tqx::generator::MessageSink& sink = tqx::generator::defaultMessageSink());
    virtual ~CTQXGeneratorViewBulkData();
    CTQXGeneratorViewBulkData(const CTQXGeneratorViewBulkData&) = delete;
    CTQXGeneratorViewBulkData& operator=(const CTQXGeneratorViewBulkData&) = delete;

    // Converts the frame source's current frame with the options' settings. 1 on success, 0 when there
    // is nothing to show (the previous picture stays) or the buffer cannot be allocated. The raw layout
    // applies when the frame comes from a raw file (CTQXBulkData::IsRawFrame), also inside a frame index.
    int Build(CTQXBulkData* source, const CGenOption* options);
    // The same from a header and frame bytes; size is how many bytes data holds. A header asking for
    // more bytes than that gives 0. Without a frame source, the options' FileKind 2 marks a raw frame.
    int Build(const sFrameHeader& firstHeader, const unsigned char* data, std::size_t size,
              const CGenOption& options);

    sViewBitmapHeader GetBitmapHeader() const;
    int GetPictureWidth() const;
    int GetPictureHeight() const;
    // 4 bytes a pixel: blue, green, red, spare (0).
    const unsigned char* GetBuffer() const;
    int GetBufferSize() const;

    // Runs fn(header, buffer, bufferSize) with the mutex held.
    template <class Fn> void WithPicture(Fn&& fn) const {
        std::lock_guard lock(mutex_);
        fn(static_cast<const sBitmapInfoHeader&>(header_),
           reinterpret_cast<const unsigned char*>(buffer_.get()), bufferSize_);
    }

private:
    int buildFrame(const sFrameHeader& firstHeader, const unsigned char* data, std::size_t size,
                   const CGenOption& options, bool rawFile);

    tqx::generator::MessageSink& sink_;
    mutable std::mutex mutex_;
    sBitmapInfoHeader header_{};
    uint32_t spare_ = 0;
    int bufferSize_ = 0;
    std::unique_ptr<uint32_t[]> buffer_;
};

namespace tqx::framesource {

struct ConversionKernels;

// The conversion settings Build takes from the options and the header.
struct ConvertSettings {
    int pictureType = 2;
    bool wordLayout = false; // MemoryAssign 8: every 8-bit sample in its own 16-bit word
    int endian = 0;          // 1 little endian (raw files only)
    int bitWidth = 16;       // raw files only
    uint32_t sourceKindWord = 0;
    uint64_t width = 0;
    uint64_t height = 0;
};

// Display buffer bytes for frame data of `dataSize` bytes and this picture type (may be <= 0).
int64_t displayBufferBytes(int pictureType, int64_t dataSize);

// Converts `size` frame bytes into `pixels` output pixels (stops at whichever ends first; bytes of a
// last partial step count as 0). Returns the number of pixels written.
std::size_t convertFrame(const ConvertSettings& settings, const unsigned char* data, std::size_t size,
                         uint32_t* out, std::size_t pixels);
// The same with a given kernel set (see availableKernels); the one above uses bestKernels.
std::size_t convertFrame(const ConvertSettings& settings, const unsigned char* data, std::size_t size,
                         uint32_t* out, std::size_t pixels, const ConversionKernels& kernels);

} // namespace tqx::framesource
