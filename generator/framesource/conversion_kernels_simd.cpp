// The SIMD kernel sets, one per target of the Highway library, chosen at run time.
//
// Every colour term is computed, not looked up: trunc(f x (i - 128)) for i = 0..255 is
// sign(x) x floor(f x |x|), and floor(f x a) for the a that occur (0..128 here, 0..255 for the RGB565
// forward terms) equals a + MulHigh(a, M) or MulHigh(a, M) for the 16-bit constants M below. The
// constants were chosen so that this holds for every a (kernelConstantsAreExact checks it at
// compile time), so the results are those of the integer tables to the byte.
#include "conversion_kernels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#undef HWY_TARGET_INCLUDE
// Highway compiles this file once per processor target through this macro.
#define HWY_TARGET_INCLUDE "conversion_kernels_simd.cpp" // NOLINT(cppcoreguidelines-macro-usage)
#include <hwy/foreach_target.h>                          // IWYU pragma: keep
#include <hwy/highway.h>

#ifndef TQX_CONVERSION_KERNEL_CONSTANTS
#define TQX_CONVERSION_KERNEL_CONSTANTS
namespace tqx::framesource::simd_constants {

// floor(f x a) = (withA ? a : 0) + (a x m) >> 16 for a = 0..maxA, f = numerator / denominator.
struct Term {
    uint16_t m;
    bool withA;
    int numerator, denominator, maxA;
};
// YCbCr to RGB: f = 1.402, 0.34414, 0.71414, 1.772 over |i - 128| <= 128.
inline constexpr Term kRFromCr{26343, true, 1402, 1000, 128};
inline constexpr Term kGFromCb{22551, false, 34414, 100000, 128};
inline constexpr Term kGFromCr{46735, false, 71414, 100000, 128};
inline constexpr Term kBFromCb{50590, true, 1772, 1000, 128};
// RGB to YCbCr of the decoded RGB565 components (0..255): 0.299, 0.587, 0.114, 0.169, 0.3316,
// 0.4186, 0.0813; the factor 0.5 is a shift.
inline constexpr Term kYFromR{19594, false, 299, 1000, 255};
inline constexpr Term kYFromG{38467, false, 587, 1000, 255};
inline constexpr Term kYFromB{7471, false, 114, 1000, 255};
inline constexpr Term kCbFromR{11073, false, 169, 1000, 255};
inline constexpr Term kCbFromG{21731, false, 3316, 10000, 255};
inline constexpr Term kCrFromG{27427, false, 4186, 10000, 255};
inline constexpr Term kCrFromB{5325, false, 813, 10000, 255};

constexpr bool exact(const Term& t) {
    for (int a = 0; a <= t.maxA; ++a) {
        const int approx = (t.withA ? a : 0) + static_cast<int>((static_cast<uint32_t>(a) * t.m) >> 16);
        if (approx != t.numerator * a / t.denominator)
            return false;
    }
    return true;
}
constexpr bool kernelConstantsAreExact() {
    for (const Term& t : {kRFromCr, kGFromCb, kGFromCr, kBFromCb, kYFromR, kYFromG, kYFromB, kCbFromR,
                          kCbFromG, kCrFromG, kCrFromB}) {
        if (!exact(t))
            return false;
    }
    return true;
}
static_assert(kernelConstantsAreExact());

} // namespace tqx::framesource::simd_constants
#endif

HWY_BEFORE_NAMESPACE();
namespace tqx::framesource::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
namespace k = tqx::framesource::simd_constants;

#if HWY_TARGET == HWY_SCALAR
// One lane and no casts between lane sizes: the scalar set serves this target.
const ConversionKernels* targetKernels() {
    return nullptr;
}
#else

using DU8 = hn::ScalableTag<uint8_t>;
using DU16 = hn::ScalableTag<uint16_t>;
using DI16 = hn::ScalableTag<int16_t>;
using DU32 = hn::ScalableTag<uint32_t>;
using VU16 = hn::Vec<DU16>;
using VI16 = hn::Vec<DI16>;

// Whole units to convert one by one before `out` reaches a vector boundary (so that no store of the
// vector loop splits a cache line), for kernels that write `pixelsPerUnit` pixels a unit.
HWY_INLINE std::size_t unitsBeforeAlignment(const uint32_t* out, std::size_t pixelsPerUnit,
                                            std::size_t units) {
    const std::size_t vectorBytes = hn::Lanes(DU8());
    const std::size_t misalignment = reinterpret_cast<uintptr_t>(out) & (vectorBytes - 1);
    const std::size_t unitBytes = 4 * pixelsPerUnit;
    if (misalignment == 0 || (vectorBytes - misalignment) % unitBytes != 0)
        return 0;
    return std::min((vectorBytes - misalignment) / unitBytes, units);
}

HWY_INLINE VU16 loadWords(const unsigned char* src) {
    return hn::BitCast(DU16(), hn::LoadU(DU8(), src));
}

HWY_INLINE uint16_t* words(uint32_t* out) {
    return reinterpret_cast<uint16_t*>(out);
}

HWY_INLINE VU16 swapBytes(VU16 v) {
    return hn::Or(hn::ShiftLeft<8>(v), hn::ShiftRight<8>(v));
}

// x with the sign of s (s is 0 or -1).
HWY_INLINE VI16 withSign(VU16 magnitude, VI16 s) {
    return hn::Sub(hn::Xor(hn::BitCast(DI16(), magnitude), s), s);
}

HWY_INLINE VI16 clampByte(VI16 v) {
    return hn::Min(hn::Max(v, hn::Zero(DI16())), hn::Set(DI16(), 255));
}

// Stores pixels from clamped blue, green and red words: each pixel as the words (b | g << 8, r).
HWY_INLINE void storePixels(VI16 b, VI16 g, VI16 r, uint32_t* out) {
    const DU16 du;
    const VU16 bg = hn::Or(hn::BitCast(du, clampByte(b)), hn::ShiftLeft<8>(hn::BitCast(du, clampByte(g))));
    hn::StoreInterleaved2(bg, hn::BitCast(du, clampByte(r)), du, words(out));
}

// Grey pixels (y, y, y, 0) from words holding y in their low byte.
HWY_INLINE void storeGreyWords(VU16 y, uint32_t* out) {
    const DU16 du;
    hn::StoreInterleaved2(hn::Or(y, hn::ShiftLeft<8>(y)), y, du, words(out));
}

// Byte shuffles within each 4-byte step (two 16-bit words): the first word in both, the second word
// in both, the two words swapped.
alignas(16) constexpr uint8_t kFirstWordTwice[16] = {0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13};
alignas(16) constexpr uint8_t kSecondWordTwice[16] = {2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15};
alignas(16) constexpr uint8_t kWordsSwapped[16] = {2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13};

template <class V> HWY_INLINE V shuffleBytes(V v, hn::Vec<DU8> pattern) {
    const hn::DFromV<V> d;
    return hn::BitCast(d, hn::TableLookupBytes(hn::BitCast(DU8(), v), pattern));
}

// The constants of the 4:2:2 loop.
struct YuvConstants {
    VU16 low, mulBR, mulG;
    VI16 bias;
    hn::Vec<DU8> firstTwice, secondTwice, swapped;
};

HWY_INLINE YuvConstants yuvConstants() {
    const DU8 d8;
    const DU16 du;
    const DU32 d32;
    // Per word: the first word of a step carries Cb (blue and green terms), the second Cr (red, green).
    return YuvConstants{hn::Set(du, 0xFF),
                        hn::BitCast(du, hn::Set(d32, k::kBFromCb.m | (uint32_t{k::kRFromCr.m} << 16))),
                        hn::BitCast(du, hn::Set(d32, k::kGFromCb.m | (uint32_t{k::kGFromCr.m} << 16))),
                        hn::Set(DI16(), 128),
                        hn::LoadDup128(d8, kFirstWordTwice),
                        hn::LoadDup128(d8, kSecondWordTwice),
                        hn::LoadDup128(d8, kWordsSwapped)};
}

// One vector of steps: Lanes(DU16) / 2 steps into Lanes(DU16) pixels.
template <bool LumaHigh, ChromaOrder Order>
HWY_INLINE void yuvVector(const YuvConstants& c, const unsigned char* src, uint32_t* out) {
    const DU16 du;
    const DI16 di;
    const VU16 v = loadWords(src);
    const VU16 luma = LumaHigh ? hn::ShiftRight<8>(v) : hn::And(v, c.low);
    VU16 chroma = LumaHigh ? hn::And(v, c.low) : hn::ShiftRight<8>(v);
    if constexpr (Order == ChromaOrder::CrCb)
        chroma = shuffleBytes(chroma, c.swapped);
    else if constexpr (Order == ChromaOrder::FromByte0)
        chroma = shuffleBytes(hn::And(v, c.low), c.firstTwice);
    const VI16 x = hn::Sub(hn::BitCast(di, chroma), c.bias);
    const VI16 s = hn::ShiftRight<15>(x);
    const VU16 a = hn::BitCast(du, hn::Abs(x));
    const VI16 br = withSign(hn::Add(a, hn::MulHigh(a, c.mulBR)), s); // (BCb, RCr)
    const VI16 g = withSign(hn::MulHigh(a, c.mulG), s);               // -(GCb, GCr)
    const VI16 gSum = hn::Add(g, shuffleBytes(g, c.swapped));
    const VI16 y = hn::BitCast(di, luma);
    storePixels(hn::Add(y, shuffleBytes(br, c.firstTwice)), hn::Sub(y, gSum),
                hn::Add(y, shuffleBytes(br, c.secondTwice)), out);
}

template <bool LumaHigh, ChromaOrder Order>
HWY_NOINLINE void yuv422Layout(const unsigned char* src, std::size_t steps, uint32_t* out) {
    const YuvConstants c = yuvConstants();
    const std::size_t perVector = hn::Lanes(DU16()) / 2;
    std::size_t i = unitsBeforeAlignment(out, 2, steps);
    scalarKernels().yuv422(src, i, Yuv422Layout{LumaHigh, Order}, out);
    // Two vectors a round: two independent chains keep the memory pipeline busier.
    for (; i + 2 * perVector <= steps; i += 2 * perVector) {
        yuvVector<LumaHigh, Order>(c, src + 4 * i, out + 2 * i);
        yuvVector<LumaHigh, Order>(c, src + 4 * (i + perVector), out + 2 * (i + perVector));
    }
    for (; i + perVector <= steps; i += perVector)
        yuvVector<LumaHigh, Order>(c, src + 4 * i, out + 2 * i);
    scalarKernels().yuv422(src + 4 * i, steps - i, Yuv422Layout{LumaHigh, Order}, out + 2 * i);
}

void yuv422(const unsigned char* src, std::size_t steps, Yuv422Layout layout, uint32_t* out) {
    switch (layout.chroma) {
    case ChromaOrder::CbCr:
        return layout.lumaHigh ? yuv422Layout<true, ChromaOrder::CbCr>(src, steps, out)
                               : yuv422Layout<false, ChromaOrder::CbCr>(src, steps, out);
    case ChromaOrder::CrCb:
        return layout.lumaHigh ? yuv422Layout<true, ChromaOrder::CrCb>(src, steps, out)
                               : yuv422Layout<false, ChromaOrder::CrCb>(src, steps, out);
    case ChromaOrder::FromByte0:
        return layout.lumaHigh ? yuv422Layout<true, ChromaOrder::FromByte0>(src, steps, out)
                               : yuv422Layout<false, ChromaOrder::FromByte0>(src, steps, out);
    }
}

void grey16(const unsigned char* src, std::size_t count, bool swap, unsigned shift, uint32_t* out) {
    const DU16 du;
    const std::size_t n = hn::Lanes(du);
    const VU16 low = hn::Set(du, 0xFF);
    std::size_t i = unitsBeforeAlignment(out, 1, count);
    scalarKernels().grey16(src, i, swap, shift, out);
    for (; i + n <= count; i += n) {
        VU16 v = loadWords(src + 2 * i);
        if (swap)
            v = swapBytes(v);
        storeGreyWords(hn::And(hn::ShiftRightSame(v, static_cast<int>(shift)), low), out + i);
    }
    scalarKernels().grey16(src + 2 * i, count - i, swap, shift, out + i);
}

void grey8(const unsigned char* src, std::size_t bytes, bool swapPairs, uint32_t* out) {
    const DU16 du;
    const std::size_t n = 2 * hn::Lanes(du);
    const VU16 low = hn::Set(du, 0xFF);
    std::size_t i = 2 * unitsBeforeAlignment(out, 2, bytes / 2);
    scalarKernels().grey8(src, i, swapPairs, out);
    for (; i + n <= bytes; i += n) {
        VU16 v = loadWords(src + i);
        if (swapPairs)
            v = swapBytes(v);
        const VU16 first = hn::And(v, low);
        const VU16 second = hn::ShiftRight<8>(v);
        hn::StoreInterleaved4(hn::Or(first, hn::ShiftLeft<8>(first)), first,
                              hn::Or(second, hn::ShiftLeft<8>(second)), second, du, words(out + i));
    }
    scalarKernels().grey8(src + i, bytes - i, swapPairs, out + i);
}

// Bits Shift..Shift+7 of 24-bit samples: byte Shift/8 shifted down, the next byte shifted up.
template <bool Little, unsigned Shift>
HWY_NOINLINE void grey24Shift(const unsigned char* src, std::size_t samples, uint32_t* out) {
    const DU8 d8;
    const std::size_t n = hn::Lanes(d8);
    constexpr unsigned kByte = Shift / 8;
    constexpr int kBits = Shift % 8;
    std::size_t i = unitsBeforeAlignment(out, 1, samples);
    scalarKernels().grey24(src, i, Little, Shift, out);
    for (; i + n <= samples; i += n) {
        hn::Vec<DU8> b0, b1, b2;
        hn::LoadInterleaved3(d8, src + 3 * i, b0, b1, b2);
        // Bytes by significance: least significant first.
        const auto s0 = Little ? b0 : b2;
        const auto s1 = b1;
        const auto s2 = Little ? b2 : b0;
        const auto lowByte = kByte == 0 ? s0 : s1;
        const auto highByte = kByte == 0 ? s1 : s2;
        const auto y = hn::Or(hn::ShiftRight<kBits>(lowByte), hn::ShiftLeft<8 - kBits>(highByte));
        hn::StoreInterleaved4(y, y, y, hn::Zero(d8), d8, reinterpret_cast<uint8_t*>(out + i));
    }
    scalarKernels().grey24(src + 3 * i, samples - i, Little, Shift, out + i);
}

void grey24(const unsigned char* src, std::size_t samples, bool little, unsigned shift, uint32_t* out) {
    if (shift == 2)
        return little ? grey24Shift<true, 2>(src, samples, out) : grey24Shift<false, 2>(src, samples, out);
    if (shift == 12)
        return little ? grey24Shift<true, 12>(src, samples, out) : grey24Shift<false, 12>(src, samples, out);
    scalarKernels().grey24(src, samples, little, shift, out);
}

void grey32(const unsigned char* src, std::size_t samples, bool little, unsigned shift, uint32_t* out) {
    const DU32 d32;
    const std::size_t n = hn::Lanes(d32);
    const auto low = hn::Set(d32, 0xFFu);
    std::size_t i = unitsBeforeAlignment(out, 1, samples);
    scalarKernels().grey32(src, i, little, shift, out);
    for (; i + n <= samples; i += n) {
        auto w = hn::BitCast(d32, hn::LoadU(DU8(), src + 4 * i));
        if (!little) {
            w = hn::Or(hn::Or(hn::ShiftLeft<24>(w), hn::ShiftRight<24>(w)),
                       hn::Or(hn::And(hn::ShiftLeft<8>(w), hn::Set(d32, 0xFF0000u)),
                              hn::And(hn::ShiftRight<8>(w), hn::Set(d32, 0xFF00u))));
        }
        const auto y = hn::And(hn::ShiftRightSame(w, static_cast<int>(shift)), low);
        hn::StoreU(hn::Or(hn::Or(y, hn::ShiftLeft<8>(y)), hn::ShiftLeft<16>(y)), d32, out + i);
    }
    scalarKernels().grey32(src + 4 * i, samples - i, little, shift, out + i);
}

void rgb565(const unsigned char* src, std::size_t pixels, uint32_t* out) {
    const DU16 du;
    const DI16 di;
    const std::size_t n = hn::Lanes(du);
    auto term = [](VU16 a, const k::Term& t) HWY_ATTR { return hn::MulHigh(a, hn::Set(DU16(), t.m)); };
    const VU16 bias = hn::Set(du, 128);
    std::size_t i = unitsBeforeAlignment(out, 1, pixels);
    scalarKernels().rgb565(src, i, out);
    for (; i + n <= pixels; i += n) {
        const VU16 v = loadWords(src + 2 * i);
        const VU16 r = hn::And(hn::ShiftRight<8>(v), hn::Set(du, 0xF8));
        const VU16 g = hn::And(hn::ShiftRight<3>(v), hn::Set(du, 0xFC));
        const VU16 b = hn::And(hn::ShiftLeft<3>(v), hn::Set(du, 0xF8));
        // Y 0..254, Cb and Cr 3..252 for every RGB565 value: no clamp is needed on the way there.
        const VU16 luma = hn::Add(hn::Add(term(r, k::kYFromR), term(g, k::kYFromG)), term(b, k::kYFromB));
        const VU16 cb =
            hn::Sub(hn::Sub(hn::Add(bias, hn::ShiftRight<1>(b)), term(r, k::kCbFromR)), term(g, k::kCbFromG));
        const VU16 cr =
            hn::Sub(hn::Sub(hn::Add(bias, hn::ShiftRight<1>(r)), term(g, k::kCrFromG)), term(b, k::kCrFromB));

        const VI16 xb = hn::Sub(hn::BitCast(di, cb), hn::BitCast(di, bias));
        const VI16 xr = hn::Sub(hn::BitCast(di, cr), hn::BitCast(di, bias));
        const VI16 sb = hn::ShiftRight<15>(xb);
        const VI16 sr = hn::ShiftRight<15>(xr);
        const VU16 ab = hn::BitCast(du, hn::Abs(xb));
        const VU16 ar = hn::BitCast(du, hn::Abs(xr));
        const VI16 bTerm = withSign(hn::Add(ab, term(ab, k::kBFromCb)), sb);
        const VI16 rTerm = withSign(hn::Add(ar, term(ar, k::kRFromCr)), sr);
        const VI16 gTerm =
            hn::Neg(hn::Add(withSign(term(ab, k::kGFromCb), sb), withSign(term(ar, k::kGFromCr), sr)));
        const VI16 y = hn::BitCast(di, luma);
        storePixels(hn::Add(y, bTerm), hn::Add(y, gTerm), hn::Add(y, rTerm), out + i);
    }
    scalarKernels().rgb565(src + 2 * i, pixels - i, out + i);
}

void rgb24(const unsigned char* src, std::size_t pixels, uint32_t* out) {
    const DU8 d8;
    const std::size_t n = hn::Lanes(d8);
    std::size_t i = unitsBeforeAlignment(out, 1, pixels);
    scalarKernels().rgb24(src, i, out);
    for (; i + n <= pixels; i += n) {
        hn::Vec<DU8> b, g, r;
        hn::LoadInterleaved3(d8, src + 3 * i, b, g, r);
        hn::StoreInterleaved4(b, g, r, hn::Zero(d8), d8, reinterpret_cast<uint8_t*>(out + i));
    }
    scalarKernels().rgb24(src + 3 * i, pixels - i, out + i);
}

const ConversionKernels* targetKernels() {
    static const ConversionKernels kernels{
        hwy::TargetName(HWY_TARGET), yuv422, grey16, grey8, grey24, grey32, rgb565, rgb24};
    return &kernels;
}
#endif

} // namespace tqx::framesource::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tqx::framesource {

HWY_EXPORT(targetKernels);

namespace detail {

std::vector<SimdKernels> simdKernels() {
    // Each target's set is reached through the library's dispatch with the supported targets
    // narrowed to that one target, done once; the dispatch is then left to choose freely again.
    static const std::vector<SimdKernels> list = [] {
        std::vector<SimdKernels> l;
        for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
            hwy::SetSupportedTargetsForTest(target);
            if (const ConversionKernels* kernels = HWY_DYNAMIC_DISPATCH(targetKernels)())
                l.push_back({kernels, target == HWY_EMU128});
        }
        hwy::SetSupportedTargetsForTest(0);
        return l;
    }();
    return list;
}

} // namespace detail
} // namespace tqx::framesource
#endif
