// Fuzzes the AVI parser and the readers of AVI, frame and raw files: the first byte picks the kind,
// the rest is the file. The file lives in memory (memfd) and is opened by path like any other.
#include "avi_parser.h"
#include "bulk_data_info.h"
#include "fuzz_sink.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Each seed begins with the selector byte, so 0x01 and 0x00 give mode 3 and mode 1, and 0x02 gives
// mode 4. The seeds vary the AVI handler and compression and include an empty frame chunk and a
// second RIFF list.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    using namespace tqx::framesource::fuzz;
    const std::string frame(8, 'x');
    // 40 bytes per record header, whose le32(8) matches the 8 frame bytes that follow it.
    const std::string frameHeader =
        le32(2) + le32(2) + std::string(12, '\0') + le32(8) + std::string(16, '\0');
    tqx::framesource::fuzz::seedCorpus(
        *argc, *argv,
        {
            "\x01" + smallAvi(2, 2, "YUY2", 0, {frame, "", frame}),
            "\x01" + smallAvi(2, 2, std::string(4, '\0'), 0x32595559, {frame}),
            "\x01" + smallAvi(2, 2, "MJPG", 0, {frame}),
            "\x01RIFF" + le32(0) + "AVI RIFF" + le32(0) + "AVIX" +
                listOf("movi", chunk("00db", frame) + chunk("ix00", std::string(24, '\0'))),
            "\x00" + frameHeader + frame + frameHeader + frame,
            "\x02" + std::string(600, 'r'),
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int selector = data[0];
    const uint8_t* file = data + 1;
    const std::size_t fileSize = size - 1;

    // The parser on its own, over memory.
    tqx::framesource::MemoryByteSource memory(std::span<const unsigned char>(file, fileSize));
    // The parser runs on every input, whatever the selector.
    const tqx::framesource::AviHeaderResult header = tqx::framesource::parseAviHeader(memory);
    if (header.ok) {
        const int64_t counted = tqx::framesource::countAviFrameChunks(memory, header.movieStart);
        std::vector<int64_t> table;
        // The table is limited to the counted chunks plus 16, and the trap fires if the builder
        // goes past that limit.
        tqx::framesource::buildAviFrameTable(memory, header.movieStart,
                                             static_cast<std::size_t>(counted) + 16, table);
        if (table.size() > static_cast<std::size_t>(counted) + 16)
            __builtin_trap();
    }

    // The reader over a real file descriptor.
    const int fd = memfd_create("fuzz", MFD_CLOEXEC);
    if (fd < 0)
        return 0;
    // An empty file skips the write but is still opened.
    if (fileSize && write(fd, file, fileSize) != static_cast<ssize_t>(fileSize)) {
        close(fd);
        return 0;
    }
    tqx::platform::ReadFile reader;
    // open returns zero on success. Opening through /proc/self/fd creates the reader's own open
    // file, so fd can be closed right after.
    const bool opened = !reader.open("/proc/self/fd/" + std::to_string(fd));
    close(fd);
    if (!opened)
        return 0;

    static tqx::framesource::fuzz::DropSink sink;
    CTQXBulkDataInfo info(sink);
    const int modes[] = {1, 3, 4};
    info.SetMode(modes[selector % 3]);
    // Example: selector 21 gives width 16+5=21, height 16, 8*(1+1)=16 bits, flag 1 and last field
    // (21>>1)&7=2.
    info.SetRawFormat(16 + (selector >> 2), 16, 8 * (1 + ((selector >> 4) & 3)), selector & 1,
                      (selector >> 1) & 7);
    const int64_t readerSize = reader.size();
    info.Attach(std::move(reader), readerSize);
    const int frames = info.GetFrameCount();
    if (frames > 0) {
        // A frame can never be larger than the whole file.
        if (static_cast<int64_t>(info.GetFrameDataSize()) > readerSize)
            __builtin_trap();
        // Moves past both ends before Rewind, then reads the last byte of the current frame so a
        // short buffer is caught.
        for (int i = 0; i < 4; ++i)
            info.SeekNext();
        info.SeekLast();
        info.SeekNext();
        info.SeekPrev();
        info.SeekTo(frames / 2);
        info.Rewind();
        volatile unsigned char sinkByte = info.GetFrameData()[info.GetFrameDataSize() - 1];
        (void)sinkByte;
    }
    return 0;
}
