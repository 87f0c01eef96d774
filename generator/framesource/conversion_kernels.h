// The pixel kernels of the display conversion: one scalar set and one set per SIMD target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tqx::framesource {

// Where the samples of a 4-byte 4:2:2 step sit, seen as two little-endian 16-bit words.
enum class ChromaOrder : uint8_t {
    CbCr,     // Cb in the first word, Cr in the second
    CrCb,     // Cr in the first word, Cb in the second
    FromByte0 // Cb = Cr = byte 0 of the step
};
struct Yuv422Layout {
    bool lumaHigh = false; // luma in the high byte of each word (chroma then in the low byte)
    ChromaOrder chroma = ChromaOrder::CbCr;
};

// Every kernel converts whole units only and writes exactly the pixels it names; output pixels are
// blue, green, red, 0. All of them give exactly the results of the integer colour tables.
struct ConversionKernels {
    const char* name;
    // `steps` 4-byte 4:2:2 steps into 2 x steps pixels.
    void (*yuv422)(const unsigned char* src, std::size_t steps, Yuv422Layout layout, uint32_t* out);
    // `words` 16-bit words into as many grey pixels: ((swapBytes ? byte-swapped : little-endian word)
    // >> shift) & 0xFF, shift 0..8.
    void (*grey16)(const unsigned char* src, std::size_t words, bool swapBytes, unsigned shift,
                   uint32_t* out);
    // `bytes` bytes into as many grey pixels, the two bytes of each pair swapped when swapPairs is set.
    void (*grey8)(const unsigned char* src, std::size_t bytes, bool swapPairs, uint32_t* out);
    // `samples` 24-bit samples into grey pixels: (sample >> shift) & 0xFF, shift 2 or 12.
    void (*grey24)(const unsigned char* src, std::size_t samples, bool little, unsigned shift, uint32_t* out);
    // `samples` 32-bit samples into grey pixels: (sample >> shift) & 0xFF, shift 0..24.
    void (*grey32)(const unsigned char* src, std::size_t samples, bool little, unsigned shift, uint32_t* out);
    // `pixels` RGB565 pixels (low byte first), decoded, to YCbCr and back.
    void (*rgb565)(const unsigned char* src, std::size_t pixels, uint32_t* out);
    // `pixels` 3-byte pixels copied as blue, green, red.
    void (*rgb24)(const unsigned char* src, std::size_t pixels, uint32_t* out);
};

// The plain table loops; the reference every other set is held to.
const ConversionKernels& scalarKernels();

// Every kernel set this processor can run: the scalar one first, then one per compiled SIMD target.
const std::vector<const ConversionKernels*>& availableKernels();

// The set Build uses: the best SIMD target the processor runs, or the scalar set where the only
// targets are emulated ones.
const ConversionKernels& bestKernels();

namespace detail {
// One SIMD kernel set per compiled target the processor runs, best first; `emulated` marks targets
// without vector instructions of their own.
struct SimdKernels {
    const ConversionKernels* kernels;
    bool emulated;
};
std::vector<SimdKernels> simdKernels();
} // namespace detail

} // namespace tqx::framesource
