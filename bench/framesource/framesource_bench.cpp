// Display conversion of 1080p frames (Build, and each conversion path) and sequential reading of a large
// frame file, in frames per second.
#include "bulk_data_list.h"
#include "conversion_kernels.h"
#include "frame_header.h"
#include "gen_option.h"
#include "view_bulk_data.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

std::filesystem::path scratchFolder() {
    // The function-local static runs mkdtemp once, on first use. mkdtemp replaces the XXXXXX in
    // place and creates the folder. Without the folder no file benchmark could run, so failure
    // aborts.
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tqx-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// The seed is fixed at 7, so every run and every benchmark converts the same bytes. Each byte is
// the low 8 bits of one mt19937 draw.
std::vector<unsigned char> noise(std::size_t size) {
    std::vector<unsigned char> bytes(size);
    std::mt19937 rng(7);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(rng());
    return bytes;
}

// Build of one 1920 x 1080 frame. args: picture type, bytes per pixel, raw file (bit width) or 0.
void BM_Build(benchmark::State& state) {
    const int pictureType = static_cast<int>(state.range(0));
    const int bytesPerPixel = static_cast<int>(state.range(1));
    const int rawBits = static_cast<int>(state.range(2));
    // The options start from a file in the scratch folder. The setters below then override the
    // picture type, memory assignment, file kind and raw format for this case.
    CGenOption options(scratchFolder() / "none.ini");
    options.Load();
    options.SetPictureType(pictureType);
    options.SetMemoryAssign(16);
    // File kind 2 and source kind 3 are used when a raw bit width is given; otherwise 1 and 2. A
    // non-raw case still passes 16 as the raw bit width.
    options.SetFileKind(rawBits ? 2 : 1);
    options.SetRawFormat(static_cast<int>(kWidth), static_cast<int>(kHeight), rawBits ? rawBits : 16, 1, 0);

    sFrameHeader header;
    header.PictureWidth = kWidth;
    header.PictureHeight = kHeight;
    header.SourceKind = rawBits ? 3 : 2;
    // Sets 1920 × 1080 × bytes per pixel. For example, 2 bytes gives 4 147 200 and 3 bytes gives 6
    // 220 800, both well inside int32_t.
    header.FrameDataSize = static_cast<int32_t>(kWidth * kHeight * static_cast<uint32_t>(bytesPerPixel));
    const auto frame = noise(static_cast<std::size_t>(header.FrameDataSize));
    CTQXGeneratorViewBulkData view;
    for (auto _ : state) {
        // A failed Build marks the benchmark as skipped. The loop still finishes its iterations.
        if (!view.Build(header, frame.data(), frame.size(), options))
            state.SkipWithError("Build failed");
        benchmark::DoNotOptimize(view.GetBuffer());
    }
    // kIsRate divides the iteration count by elapsed seconds, so the counter reads directly as
    // frames per second.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * header.FrameDataSize);
}

// Every picture type at its usual storage: 4:2:2 and RGB565 at 2 bytes a pixel, RGB24 at 3, raw
// samples of 10 to 16 bits in 16-bit words, 20-bit samples in 24 bits, 8-bit samples in bytes.
BENCHMARK(BM_Build)->Name("Build/YUY2")->Args({0, 2, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Name("Build/YVYU")->Args({1, 2, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Name("Build/UYVY")->Args({2, 2, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Name("Build/VYUY")->Args({3, 2, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Name("Build/RGB565")->Args({4, 2, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Name("Build/RGB24")->Args({12, 3, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Name("Build/raw8")->Args({5, 1, 8})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Name("Build/raw10")->Args({6, 2, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Name("Build/raw12")->Args({7, 2, 12})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Name("Build/raw14")->Args({10, 2, 14})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build)->Name("Build/raw16")->Args({11, 2, 16})->Unit(benchmark::kMillisecond);
// The 20-bit case passes 24 as its raw bit width, matching its 3-byte storage.
BENCHMARK(BM_Build)->Name("Build/raw20")->Args({13, 3, 24})->Unit(benchmark::kMillisecond);
// Picture type 14 is stored as 16-bit words, at 2 bytes a pixel.
BENCHMARK(BM_Build)->Name("Build/raw8NA")->Args({14, 2, 16})->Unit(benchmark::kMillisecond);

// One conversion path (scalar or one SIMD target) on a 1080p frame, to compare the paths.
void convertWith(benchmark::State& state, const tqx::framesource::ConversionKernels* kernels, int pictureType,
                 int bytesPerPixel) {
    tqx::framesource::ConvertSettings settings;
    settings.pictureType = pictureType;
    settings.width = kWidth;
    settings.height = kHeight;
    // Source kind 2 matches the non-raw source kind BM_Build gives its header.
    settings.sourceKindWord = 2;
    const std::size_t size = std::size_t{kWidth} * kHeight * static_cast<std::size_t>(bytesPerPixel);
    const auto frame = noise(size);
    // The output holds one 32-bit word per pixel: 2 073 600 entries for 1080p.
    std::vector<uint32_t> out(std::size_t{kWidth} * kHeight);
    for (auto _ : state) {
        // Its result is not checked. Only the time of the chosen kernel set matters here.
        tqx::framesource::convertFrame(settings, frame.data(), frame.size(), out.data(), out.size(),
                                       *kernels);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A frame file of 1080p YUY2 records (about 256 MiB), written once; it stays in the page cache.
const std::string& largeFrameFile() {
    // The file is written on the first call only. Each of the 64 records is a 40-byte header plus
    // 4 147 200 data bytes. That makes 265 423 360 bytes, about 253 MiB.
    static const std::string path = [] {
        const std::string p = (scratchFolder() / "large.frm").string();
        const std::size_t dataSize = std::size_t{kWidth} * kHeight * 2;
        std::vector<unsigned char> record(40 + dataSize);
        sFrameHeader h;
        h.PictureWidth = kWidth;
        h.PictureHeight = kHeight;
        h.FrameDataSize = static_cast<int32_t>(dataSize);
        tqx::framesource::encodeFrameHeader(h, record.data());
        const int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        for (int i = 0; i < 64; ++i) {
            // Each record's data is filled with its own index, so consecutive frames differ.
            std::fill(record.begin() + 40, record.end(), static_cast<unsigned char>(i));
            // A short write aborts, since a truncated file would skew every read benchmark.
            if (::write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size()))
                std::abort();
        }
        ::close(fd);
        return p;
    }();
    return path;
}

// Next through the whole file with the loop flag set, as the playback engine does.
void BM_SequentialNext(benchmark::State& state) {
    CTQXBulkDataList list;
    if (!list.Open(largeFrameFile().c_str())) {
        state.SkipWithError("open failed");
        return;
    }
    // SetLoop(1) is set before reading starts. The timed loop calls Next on every iteration
    // without checking for the end of the file.
    list.SetLoop(1);
    sFrameHeader h;
    // Fills h, whose FrameDataSize sizes the bytes-processed figure below.
    list.GetFirstHeader(h);
    for (auto _ : state) {
        list.Next();
        benchmark::DoNotOptimize(list.GetCurrentFrame());
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * h.FrameDataSize);
}
BENCHMARK(BM_SequentialNext)->Unit(benchmark::kMillisecond);

// The page cache's own speed for the same reads: pread of each frame into one buffer.
void BM_PreadBaseline(benchmark::State& state) {
    const int fd = ::open(largeFrameFile().c_str(), O_RDONLY);
    const std::size_t dataSize = std::size_t{kWidth} * kHeight * 2;
    std::vector<unsigned char> buffer(dataSize);
    unsigned char header[40];
    int64_t frame = 0;
    for (auto _ : state) {
        // Record offset is frame × 4 147 240. For example, frame 2 starts at 8 294 480. Its header
        // is read there, and its data 40 bytes later.
        const off_t offset = static_cast<off_t>(frame * static_cast<int64_t>(dataSize + 40));
        benchmark::DoNotOptimize(::pread(fd, header, 40, offset));
        benchmark::DoNotOptimize(::pread(fd, buffer.data(), dataSize, offset + 40));
        // Wraps after record 63, matching the 64 records the file holds.
        frame = (frame + 1) % 64;
    }
    ::close(fd);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Only data bytes are counted, not the 40-byte headers, so the figure compares directly with
    // BM_SequentialNext.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * dataSize));
}
BENCHMARK(BM_PreadBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    struct PathCase {
        const char* name;
        int pictureType, bytesPerPixel;
    };
    // The kernel sets are only known at run time. So these benchmarks are registered here, before
    // Initialize, rather than through BENCHMARK.
    for (const PathCase& c : {PathCase{"YUY2", 0, 2}, PathCase{"RGB565", 4, 2}, PathCase{"RGB24", 12, 3}}) {
        for (const tqx::framesource::ConversionKernels* kernels : tqx::framesource::availableKernels()) {
            // Names read like "Path/YUY2/" followed by the kernel set's name, one benchmark per
            // available kernel set.
            benchmark::RegisterBenchmark((std::string("Path/") + c.name + "/" + kernels->name).c_str(),
                                         convertWith, kernels, c.pictureType, c.bytesPerPixel)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The error_code overload reports failure without throwing. If no benchmark used the folder,
    // this call creates it and then removes it.
    std::error_code ec;
    std::filesystem::remove_all(scratchFolder(), ec);
    return 0;
}
