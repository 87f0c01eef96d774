// Fuzzes the display conversion: the first 12 bytes choose picture type, memory layout, file kind,
// raw bit width and byte order, picture size and source kind; the rest is the frame data.
#include "fuzz_sink.h"
#include "gen_option.h"
#include "view_bulk_data.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    std::vector<std::string> seeds;
    for (char type : {0, 2, 3, 4, 5, 6, 11, 12, 13, 14}) {
        std::string s = {type, 0, 1, 0x16, 3, 3, 4, 0, 4, 0, 2, 0};
        s += std::string(32, '\x80');
        seeds.push_back(s);
    }
    tqx::framesource::fuzz::seedCorpus(*argc, *argv, seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 12)
        return 0;
    static CGenOption options("/nonexistent/tqx-fuzz.ini");
    static CTQXGeneratorViewBulkData view;

    options.SetPictureType(data[0] % 20);
    options.SetMemoryAssign(data[1] & 1 ? 8 : 16);
    options.SetFileKind(data[2] & 1 ? 2 : 0);
    const int bitWidths[] = {8, 10, 12, 14, 16, 20, 24, 32, 0, 1, 3, 7, 40, 64, 255, -8};
    options.SetRawFormat(data[4] + 1, data[5] + 1, bitWidths[data[3] & 15], (data[3] >> 4) & 1, 0);

    sFrameHeader header;
    header.PictureWidth = static_cast<uint32_t>(data[6]) | (static_cast<uint32_t>(data[7]) << 8);
    header.PictureHeight = static_cast<uint32_t>(data[8]) | (static_cast<uint32_t>(data[9]) << 8);
    header.SourceKind = data[10] & 3;
    const std::size_t frameSize = size - 12;
    // Mostly the whole rest; sometimes a header that claims more or less than there is.
    header.FrameDataSize = static_cast<int32_t>(data[11] < 200 ? frameSize : frameSize + data[11] - 228);
    const uint8_t* frame = data + 12;
    if (view.Build(header, frame, frameSize, options)) {
        if (view.GetBufferSize() <= 0)
            __builtin_trap();
        volatile unsigned char last = view.GetBuffer()[view.GetBufferSize() - 1];
        (void)last;
    }
    return 0;
}
